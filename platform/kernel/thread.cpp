/*
 * Threads: CreateThread, GetExitCodeThread, GetCurrentThreadId.
 *
 * Each thread runs detached from the start; the thread handle is a kernel
 * object whose Waitable is signalled once the routine has returned and the
 * thread's thread_local objects (its message queue among them) are gone, so
 * a wait on it sees the thread's work all done, as on the platform. The running
 * thread holds its own reference to that object, so CloseHandle (before or
 * after the thread ends) only lets go of the handle's reference, and the last
 * of the two frees it. Nothing ever joins, so threads still running when the
 * process exits neither hang the exit nor touch destroyed state (the tables
 * they use are never destroyed).
 * Thread ids come from a process-wide counter: nonzero and unique among all
 * threads the process ever asked for one (until 2^32 - 1 of them have).
 * Threads the stand-in did not start get theirs on their first call.
 * The stack size is honoured when it exceeds the host's default; a smaller
 * one gets the default, as the platform reserves at least its default too.
 * Unsupported: CREATE_SUSPENDED (ERROR_NOT_SUPPORTED); any other creation
 * flag is refused with ERROR_INVALID_PARAMETER. A null start routine is
 * refused with ERROR_INVALID_PARAMETER rather than crashing the new thread.
 * There is no ExitThread: a thread ends by returning from its routine.
 * Depends on: kernel_object.h, last_error.h, POSIX threads.
 */
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/kernel/kernel_object.h"
#include "platform/kernel/last_error.h"

namespace kelvo::platform {
namespace {

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(DWORD thread_id)
        : KernelObject(KernelObjectKind::thread, /*manual_reset=*/true, /*initially_signalled=*/false), id(thread_id) {}

    const DWORD id;
    std::atomic<DWORD> exit_code{STILL_ACTIVE};
};

// What the new thread needs; it owns this block and deletes it.
struct ThreadStart {
    std::shared_ptr<ThreadObject> thread;
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

std::atomic<DWORD> next_thread_id{1};
thread_local DWORD current_thread_id = 0;

// A fresh thread id, skipping 0 when the counter wraps.
DWORD allocate_thread_id() {
    DWORD id;
    do {
        id = next_thread_id.fetch_add(1, std::memory_order_relaxed);
    } while (id == 0);
    return id;
}

// Signals a started thread's object as the thread ends. Its thread_local is
// made before the routine runs, so it goes after every one the routine made.
struct EndSignal {
    std::shared_ptr<ThreadObject> thread;
    ~EndSignal() {
        if (thread) thread->signal.set();
    }
};

thread_local EndSignal end_signal;

// The body of every thread CreateThread starts.
void* run_thread(void* raw_start) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw_start));
    current_thread_id = start->thread->id;
    end_signal.thread = start->thread;
    const DWORD code = start->routine(start->parameter);
    start->thread->exit_code.store(code, std::memory_order_release);
    return nullptr;  // `start` goes here; end_signal keeps the object until the thread is gone.
}

// Prepares detached-thread attributes with at least `stack_size` bytes of stack; false if impossible.
bool make_thread_attributes(pthread_attr_t& attributes, SIZE_T stack_size) {
    if (pthread_attr_init(&attributes) != 0) return false;
    bool ok = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
    size_t default_size = 0;
    if (ok && pthread_attr_getstacksize(&attributes, &default_size) == 0 && stack_size > default_size) {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        ok = stack_size <= SIZE_MAX - page &&
             pthread_attr_setstacksize(&attributes, (stack_size + page - 1) / page * page) == 0;
    }
    if (!ok) pthread_attr_destroy(&attributes);
    return ok;
}

}  // namespace
}  // namespace kelvo::platform

using kelvo::platform::fail;

extern "C" {

// Starts `start(parameter)` on a new detached thread and returns a handle that is signalled when it ends.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES /*attributes*/, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD creation_flags, LPDWORD thread_id) {
    using namespace kelvo::platform;
    if (creation_flags & CREATE_SUSPENDED) return fail(ERROR_NOT_SUPPORTED, HANDLE{nullptr});
    if (creation_flags != 0 || !start) return fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});

    std::unique_ptr<ThreadStart> start_block;
    HANDLE handle = nullptr;
    try {
        auto thread = std::make_shared<ThreadObject>(allocate_thread_id());
        start_block.reset(new ThreadStart{thread, start, parameter});
        handle = kernel_handles().add(std::move(thread));
    } catch (const std::bad_alloc&) {
        handle = nullptr;
    }
    if (!handle) return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{nullptr});
    const DWORD id = start_block->thread->id;

    pthread_attr_t attributes;
    if (!make_thread_attributes(attributes, stack_size)) {
        kernel_handles().remove(handle);
        return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{nullptr});
    }
    pthread_t native;
    const int created = pthread_create(&native, &attributes, run_thread, start_block.get());
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        kernel_handles().remove(handle);
        return fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{nullptr});
    }
    start_block.release();  // the new thread owns it now
    if (thread_id) *thread_id = id;
    return handle;
}

// The routine's result once the thread has ended, STILL_ACTIVE before.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
    using namespace kelvo::platform;
    auto target = find_kernel_object<ThreadObject>(thread, KernelObjectKind::thread);
    if (!target) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!exit_code) return fail(ERROR_INVALID_PARAMETER, FALSE);
    *exit_code = target->exit_code.load(std::memory_order_acquire);
    return TRUE;
}

// The calling thread's id, handed out on first use for threads the stand-in did not start.
DWORD WINAPI GetCurrentThreadId(void) {
    using namespace kelvo::platform;
    if (current_thread_id == 0) current_thread_id = allocate_thread_id();
    return current_thread_id;
}

}  // extern "C"
