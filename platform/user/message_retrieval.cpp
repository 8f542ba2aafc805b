/*
 * GetMessageA: the calling thread's message loop step.
 *
 * The order is the platform's: messages sent from other threads are
 * processed first (their procedures called here, not returned); then the
 * first matching posted message; then WM_QUIT when PostQuitMessage asked for
 * it and no posted message is left before it; then input; then WM_PAINT for
 * the first window of the thread (in creation order) that is seen and has an
 * update region. WM_PAINT is not queued: it is made anew on every call until
 * the window is validated.
 * Filters: a window filter takes that window's messages only ((HWND)-1: only
 * messages posted with no window); a range min..max (both 0: everything)
 * takes only messages inside it. WM_QUIT ignores the window filter.
 * With nothing to take, the thread sleeps on its queue's condition variable
 * until something arrives; drawing not yet shown is flushed before that.
 * Depends on: window.h, thread_queue.h, input_state.h, window_surface.h, kernel/last_error.h.
 */
#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/user/input_state.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct Filter {
    HWND window;
    UINT min;
    UINT max;

    bool takes_message(UINT message) const { return (min == 0 && max == 0) || (message >= min && message <= max); }
    bool takes_window(HWND target) const {
        if (!window) return true;
        if (window == kThreadMessagesOnly) return target == nullptr;
        return target == window;
    }
    bool takes(const MSG& msg) const { return takes_window(msg.hwnd) && takes_message(msg.message); }
};

// Moves the first matching message of a deque into `out`.
template <class Deque, class GetMsg>
bool take_first(Deque& deque, const Filter& filter, GetMsg get_msg, typename Deque::value_type& out) {
    auto it = std::find_if(deque.begin(), deque.end(), [&](const auto& item) { return filter.takes(get_msg(item)); });
    if (it == deque.end()) return false;
    out = std::move(*it);
    deque.erase(it);
    return true;
}

// The window of the queue that should be painted now, or null; the queue's mutex is held.
HWND window_to_paint_locked(const ThreadQueue& queue, const Filter& filter) {
    if (!filter.takes_message(WM_PAINT)) return nullptr;
    for (const auto& window : queue.windows) {
        if (window->visible && !window->minimized && !rect_empty(window->update) && filter.takes_window(window->handle))
            return window->handle;
    }
    return nullptr;
}

// Pushes every window's pending drawing to the display before the thread sleeps.
void flush_windows(ThreadQueue& queue) {
    std::vector<std::shared_ptr<Window>> windows;
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        windows = queue.windows;
    }
    for (const auto& window : windows) window->surface->flush();
}

// Follows a key message into the thread's view of the keyboard.
void note_key(KeyboardView& keyboard, const InputMessage& input) {
    if (!input.key) return;
    keyboard.last_key = RetrievedKey{input.msg, input.character};
    if (input.key == VK_CAPITAL && input.key_down && !keyboard.down[VK_CAPITAL]) keyboard.caps_lock = !keyboard.caps_lock;
    keyboard.down[input.key] = input.key_down;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    if (!msg) return fail(ERROR_INVALID_PARAMETER, -1);
    if (window && window != kThreadMessagesOnly && !find_window(window)) return -1;
    const Filter filter{window, filter_min, filter_max};
    std::shared_ptr<ThreadQueue> queue = current_queue();
    flush_windows(*queue);

    std::unique_lock<std::mutex> lock(queue->mutex);
    for (;;) {
        if (process_one_sent(*queue, lock)) {
            // The procedure may have drawn; show it before this thread can fall asleep.
            lock.unlock();
            flush_windows(*queue);
            lock.lock();
            continue;
        }
        PostedMessage posted;
        if (take_first(queue->posted, filter, [](const PostedMessage& m) { return m.msg; }, posted)) {
            *msg = posted.msg;
            if (posted.character >= 0) queue->keyboard.last_key = RetrievedKey{posted.msg, posted.character};
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (queue->quit_pending && filter.takes_message(WM_QUIT)) {
            queue->quit_pending = false;
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quit_code), 0, message_time(), cursor_position()};
            return FALSE;
        }
        InputMessage input;
        if (take_first(queue->input, filter, [](const InputMessage& m) { return m.msg; }, input)) {
            note_key(queue->keyboard, input);
            *msg = input.msg;
            return TRUE;
        }
        if (HWND target = window_to_paint_locked(*queue, filter)) {
            *msg = MSG{target, WM_PAINT, 0, 0, message_time(), cursor_position()};
            return TRUE;
        }
        queue->wake.wait(lock);
    }
}

}  // extern "C"
