/*
 * TaskQueue (see task_queue.h).
 *
 * The eventfd is written when the queue goes from empty to non-empty and
 * drained by take() before it empties the queue under the lock, so work
 * posted while take() runs either is taken now or leaves the descriptor
 * readable for the next poll(): no lost wake-up.
 * Depends on: task_queue.h, <sys/eventfd.h>, <unistd.h>.
 */
#include "platform/display/task_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <memory>

namespace kelvo::display {
namespace {

// The state one run_and_wait caller sleeps on. `finished` is set when the
// posted work has run or has been dropped unrun (its last copy destroyed).
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;
};

// Held by the posted work; signals the waiter when the work goes away, run or not.
class CompletionSignal {
public:
    explicit CompletionSignal(std::shared_ptr<Completion> completion) : completion_(std::move(completion)) {}
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;
    ~CompletionSignal() {
        std::lock_guard<std::mutex> guard(completion_->mutex);
        completion_->finished = true;
        completion_->done.notify_all();
    }
    void mark_ran() {
        std::lock_guard<std::mutex> guard(completion_->mutex);
        completion_->ran = true;
    }

private:
    std::shared_ptr<Completion> completion_;
};

}  // namespace

TaskQueue::TaskQueue() : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TaskQueue::~TaskQueue() {
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TaskQueue::bind_to_current_thread() {
    thread_id_.store(std::this_thread::get_id());
}

bool TaskQueue::on_queue_thread() const {
    return thread_id_.load() == std::this_thread::get_id();
}

bool TaskQueue::post(Task task) {
    bool was_empty;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (closed_ || wake_fd_ < 0) return false;
        was_empty = tasks_.empty();
        tasks_.push_back(std::move(task));
    }
    if (was_empty) wake();
    return true;
}

void TaskQueue::wake() {
    if (wake_fd_ < 0) return;
    const std::uint64_t one = 1;
    // NOTE: an eventfd write fails only when the counter would overflow,
    // and then the descriptor is readable anyway.
    while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool TaskQueue::run_and_wait(const std::function<void()>& task) {
    if (on_queue_thread()) {
        task();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    auto signal = std::make_shared<CompletionSignal>(completion);
    // The work holds the only lasting reference to `signal`: when the queue
    // runs and discards it, or drops it unrun, the waiter wakes.
    const bool posted = post([signal, &task] {
        task();
        signal->mark_ran();
    });
    signal.reset();
    if (!posted) return false;
    std::unique_lock<std::mutex> lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
    return completion->ran;
}

void TaskQueue::clear_wake_up() {
    std::uint64_t count;
    while (::read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

std::vector<TaskQueue::Task> TaskQueue::take() {
    clear_wake_up();
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Task> taken(std::make_move_iterator(tasks_.begin()), std::make_move_iterator(tasks_.end()));
    tasks_.clear();
    return taken;
}

void TaskQueue::close() {
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }
    // Destroyed outside the lock: dropping work wakes its waiters.
}

}  // namespace kelvo::display
