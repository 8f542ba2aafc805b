/*
 * ExtractIconA: a POSIX executable holds no icons, so there is never one to
 * extract. As on the platform for a file without icons, the result is NULL
 * and that is not an error: the last error is left alone.
 * Depends on: shellapi.h.
 */
#include "shellapi.h"

extern "C" {

HICON WINAPI ExtractIconA(HINSTANCE, LPCSTR, UINT) { return nullptr; }

}  // extern "C"
