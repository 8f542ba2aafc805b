/*
 * Event objects: CreateEventA, SetEvent, ResetEvent.
 *
 * The signalling rules live in Waitable; this file only creates events and
 * checks their handles.
 * Unsupported: named events (a non-null name fails with ERROR_NOT_SUPPORTED),
 * since the stand-in shares no objects between processes.
 * Depends on: kernel_object.h, last_error.h.
 */
#include <new>

#include "platform/kernel/kernel_object.h"
#include "platform/kernel/last_error.h"

using kelvo::platform::fail;
using kelvo::platform::find_kernel_object;
using kelvo::platform::KernelObject;
using kelvo::platform::KernelObjectKind;

extern "C" {

// Creates an unnamed event, manual- or auto-reset, set or clear.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
    if (name) return fail(ERROR_NOT_SUPPORTED, HANDLE{nullptr});
    HANDLE handle = nullptr;
    try {
        handle = kelvo::platform::kernel_handles().add(
            std::make_shared<KernelObject>(KernelObjectKind::event, manual_reset != FALSE, initial_state != FALSE));
    } catch (const std::bad_alloc&) {
        handle = nullptr;
    }
    if (!handle) return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{nullptr});
    return handle;
}

BOOL WINAPI SetEvent(HANDLE event) {
    auto target = find_kernel_object<KernelObject>(event, KernelObjectKind::event);
    if (!target) return fail(ERROR_INVALID_HANDLE, FALSE);
    target->signal.set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
    auto target = find_kernel_object<KernelObject>(event, KernelObjectKind::event);
    if (!target) return fail(ERROR_INVALID_HANDLE, FALSE);
    target->signal.reset();
    return TRUE;
}

}  // extern "C"
