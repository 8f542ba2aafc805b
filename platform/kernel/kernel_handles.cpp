/*
 * The kernel handle table and the calls that work on any kernel handle:
 * CloseHandle and WaitForSingleObject.
 *
 * A wait holds its own reference to the object, so a CloseHandle from another
 * thread in the middle of the wait makes the handle stale at once but keeps
 * the object alive until the wait ends (it then ends only by its time-out or a
 * signal from a thread that still holds the object, e.g. the thread itself).
 * Limits: WAIT_ABANDONED never occurs (there are no mutex objects).
 * Depends on: kernel_object.h, last_error.h.
 */
#include "platform/kernel/kernel_object.h"
#include "platform/kernel/last_error.h"

namespace kelvo::platform {

HandleTable<KernelObject>& kernel_handles() {
    // NOTE: deliberately leaked: detached threads may still close or wait on handles during process exit.
    static auto* table = new HandleTable<KernelObject>(kKernelHandleTag);
    return *table;
}

}  // namespace kelvo::platform

using kelvo::platform::fail;
using kelvo::platform::kernel_handles;

extern "C" {

// Makes the handle stale; the object goes once no wait or running thread still holds it.
BOOL WINAPI CloseHandle(HANDLE object) {
    if (!kernel_handles().remove(object)) return fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
}

// Sleeps until the object is signalled or the time-out passes.
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    std::shared_ptr<kelvo::platform::KernelObject> target = kernel_handles().get(object);
    if (!target) return fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
    return target->signal.wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

}  // extern "C"
