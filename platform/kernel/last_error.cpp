/*
 * GetLastError / SetLastError: one error slot per thread.
 *
 * The slot is a thread_local, so it needs no lock and each thread (including
 * threads the stand-in did not create) starts at ERROR_SUCCESS.
 * Depends on: winbase.h.
 */
#include "winbase.h"

namespace kelvo::platform {
namespace {

thread_local DWORD thread_last_error = ERROR_SUCCESS;

}  // namespace
}  // namespace kelvo::platform

extern "C" {

DWORD WINAPI GetLastError(void) {
    return kelvo::platform::thread_last_error;
}

void WINAPI SetLastError(DWORD error) {
    kelvo::platform::thread_last_error = error;
}

}  // extern "C"
