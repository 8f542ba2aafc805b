/*
 * The failure path shared by every family of the stand-in.
 *
 * A call that refuses its input sets the calling thread's last error and
 * returns the failure value the platform documents for it (FALSE, NULL, 0,
 * WAIT_FAILED, ...). `fail` does both in one expression, so a refusal reads
 *     return kelvo::platform::fail(ERROR_INVALID_HANDLE, FALSE);
 * The per-thread slot itself lives in last_error.cpp behind SetLastError.
 * Depends on: winbase.h (SetLastError).
 */
#ifndef KELVO_PLATFORM_KERNEL_LAST_ERROR_H
#define KELVO_PLATFORM_KERNEL_LAST_ERROR_H

#include "winbase.h"

namespace kelvo::platform {

// Sets the thread's last error and returns `value`, the call's failure value.
template <class R>
inline R fail(DWORD error, R value) {
    SetLastError(error);
    return value;
}

// For calls that return nothing (void) but still report a failure.
inline void fail(DWORD error) {
    SetLastError(error);
}

}  // namespace kelvo::platform

#endif
