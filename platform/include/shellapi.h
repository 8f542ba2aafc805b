/*
 * shellapi.h: the shell services of the stand-in: icons stored in executables.
 * A POSIX executable holds no icons, so there is never one to extract.
 */
#ifndef KELVO_PLATFORM_SHELLAPI_H
#define KELVO_PLATFORM_SHELLAPI_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

HICON WINAPI ExtractIconA(HINSTANCE instance, LPCSTR file_name, UINT index);

#ifdef __cplusplus
}
#endif

#endif
