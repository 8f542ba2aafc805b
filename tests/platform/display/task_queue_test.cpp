/*
 * The event threads' task queue: work runs on the queue's thread, waiting
 * callers are released when the queue closes, nothing is accepted after.
 */
#include "platform/display/task_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelvo::display {
namespace {

// Runs a queue's work on its own thread until stopped.
class QueueThread {
public:
    explicit QueueThread(TaskQueue& queue)
        : queue_(queue), thread_([this] {
              queue_.bind_to_current_thread();
              bound_ = true;
              while (!stop_) {
                  pollfd wake{queue_.wake_fd(), POLLIN, 0};
                  poll(&wake, 1, 20);
                  for (auto& task : queue_.take()) task();
              }
          }) {
        while (!bound_) std::this_thread::yield();
    }
    ~QueueThread() {
        stop_ = true;
        thread_.join();
    }
    std::thread::id id() const { return thread_.get_id(); }

private:
    TaskQueue& queue_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> bound_{false};
    std::thread thread_;
};

TEST(TaskQueueTest, RunAndWaitRunsOnTheQueueThreadAndInlineThere) {
    TaskQueue queue;
    ASSERT_TRUE(queue.valid());
    QueueThread worker(queue);
    std::thread::id ran_on;
    bool nested_ran = false;
    ASSERT_TRUE(queue.run_and_wait([&] {
        ran_on = std::this_thread::get_id();
        // From the queue thread itself: inline, or it would wait for itself.
        nested_ran = queue.run_and_wait([] {});
    }));
    EXPECT_EQ(ran_on, worker.id());
    EXPECT_TRUE(nested_ran);
}

TEST(TaskQueueTest, ClosingReleasesAWaiterWhoseWorkNeverRan) {
    TaskQueue queue;  // nobody takes its work
    std::atomic<bool> returned{false};
    bool result = true;
    std::thread waiter([&] {
        result = queue.run_and_wait([] { ADD_FAILURE() << "dropped work ran"; });
        returned = true;
    });
    // Wait until the work is queued, then close.
    for (int i = 0; i < 2000; ++i) {
        pollfd wake{queue.wake_fd(), POLLIN, 0};
        if (poll(&wake, 1, 5) == 1) break;
    }
    queue.close();
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result);
    EXPECT_FALSE(queue.post([] {}));
    EXPECT_FALSE(queue.run_and_wait([] {}));
}

}  // namespace
}  // namespace kelvo::display
