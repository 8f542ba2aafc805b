/*
 * The flushing thread (see damage_flusher.h).
 * Depends on: damage_flusher.h.
 */
#include "platform/user/damage_flusher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvo::user {
namespace {

// How long drawing may gather before it is pushed: short enough to look immediate.
constexpr std::chrono::milliseconds kGatherTime{4};

class Flusher {
public:
    void schedule(std::weak_ptr<WindowSurface> surface) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            waiting_.push_back(std::move(surface));
            if (!started_) {
                try {
                    std::thread([this] { run(); }).detach();
                    started_ = true;
                } catch (const std::system_error&) {
                    // No thread for now: the next schedule tries again.
                }
            }
        }
        wake_.notify_one();
    }

private:
    [[noreturn]] void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !waiting_.empty(); });
            lock.unlock();
            std::this_thread::sleep_for(kGatherTime);
            lock.lock();
            std::vector<std::weak_ptr<WindowSurface>> due;
            due.swap(waiting_);
            lock.unlock();
            for (const auto& weak : due) {
                if (std::shared_ptr<WindowSurface> surface = weak.lock()) surface->flush();
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::weak_ptr<WindowSurface>> waiting_;  // guarded by mutex_
    bool started_ = false;                               // guarded by mutex_
};

}  // namespace

void schedule_flush(std::weak_ptr<WindowSurface> surface) {
    static auto* flusher = new Flusher;  // never destroyed: its thread is never joined
    flusher->schedule(std::move(surface));
}

}  // namespace kelvo::user
