/*
 * A queue of work for one event thread, with a file descriptor that becomes
 * readable while work is waiting, so the thread can sleep in poll() on it
 * together with its other descriptors (the X connection).
 *
 * Any thread posts; the event thread takes. run_and_wait() is the blocking
 * form: it runs the work on the event thread (or inline when already there)
 * and returns when it is done, or at once with false when the queue is
 * closed or is closed before the work ran (the work is then dropped unrun),
 * so a caller never waits for a thread that has stopped.
 * Limits: Linux (eventfd).
 * Depends on: <sys/eventfd.h>, the C++ standard library.
 */
#ifndef KELVO_PLATFORM_DISPLAY_TASK_QUEUE_H
#define KELVO_PLATFORM_DISPLAY_TASK_QUEUE_H

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::display {

class TaskQueue {
public:
    using Task = std::function<void()>;

    TaskQueue();
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // False when the wake-up descriptor could not be made; the queue is unusable then.
    bool valid() const { return wake_fd_ >= 0; }
    // Readable while work is waiting.
    int wake_fd() const { return wake_fd_; }

    // Names the thread that takes the work (for run_and_wait's inline case).
    void bind_to_current_thread();
    bool on_queue_thread() const;

    // Adds work; false (work dropped) once the queue is closed.
    bool post(Task task);
    // Makes the descriptor readable without adding work (the thread has something else to look at).
    void wake();
    // Runs `task` on the queue's thread and waits for it; false when it did not run.
    bool run_and_wait(const std::function<void()>& task);

    // Event thread: the waiting work, oldest first; clears the wake-up.
    std::vector<Task> take();
    // Refuses further work and drops what waits (waiters of run_and_wait return false).
    void close();

private:
    void clear_wake_up();

    int wake_fd_ = -1;
    std::atomic<std::thread::id> thread_id_{};
    std::mutex mutex_;
    std::deque<Task> tasks_;  // guarded by mutex_
    bool closed_ = false;     // guarded by mutex_
};

}  // namespace kelvo::display

#endif
