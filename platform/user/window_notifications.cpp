/*
 * The close box and focus changes: deliver_close and deliver_focus (see input.h).
 *
 * NOTE: for the close box the platform sends WM_SYSCOMMAND (SC_CLOSE), whose
 * default handling sends WM_CLOSE; the stand-in has no system menu, so it
 * sends WM_CLOSE itself.
 * Each is queued as a sent message that nobody waits for, so the display's
 * thread never blocks on the window's thread.
 * Depends on: input.h, window.h, thread_queue.h.
 */
#include "platform/user/input.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// Queues `message` to be processed by the window's thread, with no reply awaited.
bool notify(const std::shared_ptr<Window>& window, UINT message) {
    auto sent = std::make_shared<SentMessage>();
    sent->window = window->handle;
    sent->message = message;
    return queue_sent(*window->owner, sent);
}

}  // namespace

bool deliver_close(HWND handle) {
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window) return false;
    if (window->window_class->style & CS_NOCLOSE) return true;
    return notify(window, WM_CLOSE);
}

bool deliver_focus(HWND handle, bool focused) {
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window) return false;
    return notify(window, focused ? WM_SETFOCUS : WM_KILLFOCUS);
}

}  // namespace kelvo::user
