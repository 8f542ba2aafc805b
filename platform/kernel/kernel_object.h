/*
 * Kernel objects: what a kernel HANDLE (an event or a thread) stands for.
 *
 * All of them live in one HandleTable tagged kKernelHandleTag, so CloseHandle
 * and WaitForSingleObject treat them alike, and a handle of another family or
 * a made-up value is refused without being dereferenced. Each object carries
 * a Waitable; a thread's is signalled once the thread has ended.
 * The table is created on first use and never destroyed, so threads that are
 * still running while the process exits can keep using it.
 * Depends on: handle_table.h, waitable.h, winbase.h.
 */
#ifndef KELVO_PLATFORM_KERNEL_KERNEL_OBJECT_H
#define KELVO_PLATFORM_KERNEL_KERNEL_OBJECT_H

#include <memory>

#include "platform/common/handle_table.h"
#include "platform/kernel/waitable.h"
#include "winbase.h"

namespace kelvo::platform {

enum class KernelObjectKind { event, thread };

class KernelObject {
public:
    KernelObject(KernelObjectKind object_kind, bool manual_reset, bool initially_signalled)
        : kind(object_kind), signal(manual_reset, initially_signalled) {}
    virtual ~KernelObject() = default;

    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    const KernelObjectKind kind;
    Waitable signal;
};

// The process-wide table of kernel handles.
HandleTable<KernelObject>& kernel_handles();

// The object behind `handle` if it is a live kernel handle of the given kind, else null.
template <class T>
std::shared_ptr<T> find_kernel_object(HANDLE handle, KernelObjectKind kind) {
    std::shared_ptr<KernelObject> object = kernel_handles().get(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(std::move(object));
}

}  // namespace kelvo::platform

#endif
