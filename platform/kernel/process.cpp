/*
 * GetCurrentProcess (see process.h for the pseudo-handle it returns).
 * Depends on: process.h.
 */
#include "platform/kernel/process.h"

extern "C" {

HANDLE WINAPI GetCurrentProcess(void) { return kelvo::platform::current_process_handle(); }

}  // extern "C"
