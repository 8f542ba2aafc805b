/*
 * Per-thread queues: creation on first use, retirement when the thread ends,
 * and the small steps shared by posting, sending and retrieving.
 *
 * NOTE: the queue reaches its thread's end through a thread_local holder's
 * destructor; for the main thread that runs inside exit(), before objects
 * with static storage go, which is why nothing here relies on those. The
 * exit handlers that run after it (the graphics layer's closes its window)
 * may still send messages: each such call gets a retired queue of its own.
 * Depends on: thread_queue.h, window.h, winbase.h (GetCurrentThreadId, GetTickCount64).
 */
#include "platform/user/thread_queue.h"

#include <algorithm>
#include <atomic>

#include "platform/user/window.h"
#include "winbase.h"

namespace kelvo::user {
namespace {

// Set once the thread's holder is gone. A flag of a type with no destructor
// stays readable after the thread's other thread_local objects are destroyed.
thread_local bool holder_gone = false;

std::atomic<ULONGLONG> thread_end_with_windows{0};

// Retires the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder() {
        if (!queue) return;
        std::vector<std::shared_ptr<SentMessage>> unanswered;
        std::vector<std::shared_ptr<Window>> orphans;
        {
            std::lock_guard<std::mutex> guard(queue->mutex);
            queue->alive = false;
            unanswered.assign(queue->sent.begin(), queue->sent.end());
            queue->sent.clear();
            queue->posted.clear();
            queue->input.clear();
            orphans = queue->windows;
        }
        for (auto& message : unanswered) complete_sent(*message, 0);
        if (!orphans.empty()) thread_end_with_windows.store(GetTickCount64());
        for (auto& window : orphans) retire_window(window);
        holder_gone = true;
    }
};

thread_local QueueHolder holder;

}  // namespace

ULONGLONG last_thread_end_with_windows() { return thread_end_with_windows.load(); }

std::shared_ptr<ThreadQueue> current_queue() {
    // The holder is destroyed: a call late in the thread's end (an exit
    // handler sending to a window) waits on a queue of its own that takes no posts.
    if (holder_gone) {
        auto late = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        late->alive = false;
        return late;
    }
    if (!holder.queue) holder.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    return holder.queue;
}

bool post_to(ThreadQueue& queue, const MSG& msg, int character) {
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        if (!queue.alive) return false;
        queue.posted.push_back(PostedMessage{msg, character});
    }
    queue.wake.notify_all();
    return true;
}

void post_first(ThreadQueue& queue, const MSG& msg) {
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        if (!queue.alive) return;
        queue.posted.push_front(PostedMessage{msg, -1});
    }
    queue.wake.notify_all();
}

void queue_input(ThreadQueue& queue, const InputMessage& input) {
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        if (!queue.alive) return;
        queue.input.push_back(input);
    }
    queue.wake.notify_all();
}

bool queue_sent(ThreadQueue& queue, const std::shared_ptr<SentMessage>& message) {
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        if (!queue.alive) return false;
        queue.sent.push_back(message);
    }
    queue.wake.notify_all();
    return true;
}

void complete_sent(SentMessage& message, LRESULT result) {
    if (!message.sender) return;
    {
        std::lock_guard<std::mutex> guard(message.sender->mutex);
        message.result = result;
        message.done = true;
    }
    message.sender->wake.notify_all();
}

void process_sent(SentMessage& message) {
    LRESULT result = 0;
    // The window may have gone since the message was queued; then the answer is 0.
    std::shared_ptr<Window> window = window_table().get(message.window);
    if (window) result = call_procedure(*window, message.message, message.wparam, message.lparam);
    complete_sent(message, result);
}

bool process_one_sent(ThreadQueue& queue, std::unique_lock<std::mutex>& lock) {
    if (queue.sent.empty()) return false;
    std::shared_ptr<SentMessage> message = std::move(queue.sent.front());
    queue.sent.pop_front();
    lock.unlock();
    process_sent(*message);
    lock.lock();
    return true;
}

std::vector<std::shared_ptr<SentMessage>> take_sent_for_locked(ThreadQueue& queue, HWND window) {
    std::vector<std::shared_ptr<SentMessage>> taken;
    auto keep = std::stable_partition(queue.sent.begin(), queue.sent.end(),
                                      [window](const auto& message) { return message->window != window; });
    taken.assign(keep, queue.sent.end());
    queue.sent.erase(keep, queue.sent.end());
    return taken;
}

DWORD message_time() { return GetTickCount(); }

}  // namespace kelvo::user
