/*
 * PostMessageA, SendMessageA, PostQuitMessage and DispatchMessageA.
 *
 * Posting to a window queues the message to the thread that owns it; posting
 * with no window queues it to the calling thread (as PostThreadMessage to
 * itself). Sending to a window of the calling thread calls its procedure
 * directly. Sending to another thread's window queues the message there and
 * sleeps until that thread has processed it (in GetMessageA, or while it
 * waits in a SendMessageA of its own); meanwhile the sender processes
 * messages sent to it, so two threads sending to each other do not deadlock.
 * When the window goes or its thread ends before the message is processed,
 * the sender wakes with 0.
 * A key press posted on by the thread that took it as input carries the
 * character its display reported along, for the receiving thread's
 * TranslateMessage (or the console) to use.
 * Unsupported: broadcasting (HWND_BROADCAST is refused as an invalid window).
 * Depends on: window.h, thread_queue.h, input_state.h, kernel/last_error.h.
 */
#include "platform/kernel/last_error.h"
#include "platform/user/input_state.h"
#include "platform/user/key_character.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window.h"
#include "winbase.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// Sends to another thread's window and waits for the answer, serving messages sent to this thread meanwhile.
LRESULT send_and_wait(const Window& window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::shared_ptr<ThreadQueue> self = current_queue();
    auto sent = std::make_shared<SentMessage>();
    sent->window = window.handle;
    sent->message = message;
    sent->wparam = wparam;
    sent->lparam = lparam;
    sent->sender = self;
    if (!queue_sent(*window.owner, sent)) return 0;

    std::unique_lock<std::mutex> lock(self->mutex);
    while (!sent->done) {
        if (process_one_sent(*self, lock)) continue;
        self->wake.wait(lock);
    }
    return sent->result;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    using namespace kelvo::user;
    const MSG msg{handle, message, wparam, lparam, message_time(), cursor_position()};
    if (!handle) return post_to(*current_queue(), msg) ? TRUE : FALSE;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    const bool key_press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const int character = key_press ? reported_key_character(message, wparam, lparam) : kNoCharacter;
    if (!post_to(*window->owner, msg, character)) return kelvo::platform::fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return 0;
    if (window->owned_by_caller()) return call_procedure(*window, message, wparam, lparam);
    return send_and_wait(*window, message, wparam, lparam);
}

void WINAPI PostQuitMessage(int exit_code) {
    using namespace kelvo::user;
    std::shared_ptr<ThreadQueue> queue = current_queue();
    {
        std::lock_guard<std::mutex> guard(queue->mutex);
        queue->quit_pending = true;
        queue->quit_code = exit_code;
    }
    queue->wake.notify_all();
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    using namespace kelvo::user;
    if (!msg) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, LRESULT{0});
    if (!msg->hwnd) return 0;
    std::shared_ptr<Window> window = find_window(msg->hwnd);
    if (!window) return 0;
    return call_procedure(*window, msg->message, msg->wParam, msg->lParam);
}

}  // extern "C"
