/*
 * The table of live windows and the helpers every window call shares:
 * lookup, calling the procedure, client geometry, and removing a window.
 * Depends on: window.h, window_surface.h, kernel/last_error.h.
 */
#include "platform/user/window.h"

#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/user/window_surface.h"
#include "winbase.h"

namespace kelvo::user {

bool Window::owned_by_caller() const { return owner->thread_id == GetCurrentThreadId(); }

platform::HandleTable<Window>& window_table() {
    // Never destroyed: threads still running at exit may look windows up.
    static auto* table = new platform::HandleTable<Window>(platform::kWindowHandleTag);
    return *table;
}

std::shared_ptr<Window> find_window(HWND handle) {
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window) platform::fail(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

LRESULT call_procedure(const Window& window, UINT message, WPARAM wparam, LPARAM lparam) {
    return window.window_class->procedure(window.handle, message, wparam, lparam);
}

RECT client_rect_for(const RECT& outer, const FrameExtents& frame) {
    const LONG width = std::max<LONG>(0, outer.right - outer.left - frame.left - frame.right);
    const LONG height = std::max<LONG>(0, outer.bottom - outer.top - frame.top - frame.bottom);
    return RECT{0, 0, width, height};
}

POINT client_origin_locked(const Window& window) {
    return POINT{window.outer.left + window.frame.left, window.outer.top + window.frame.top};
}

void invalidate_all_locked(Window& window) {
    window.update = client_rect_locked(window);
    window.erase_due = !rect_empty(window.update);
}

void retire_window(const std::shared_ptr<Window>& window) {
    // Out of the table first, so nothing new can be addressed to it.
    if (!window_table().remove(window->handle)) return;
    std::vector<std::shared_ptr<SentMessage>> unanswered;
    ThreadQueue& queue = *window->owner;
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        window->visible = false;
        window->update = RECT{0, 0, 0, 0};
        std::erase(queue.windows, window);
        unanswered = take_sent_for_locked(queue, window->handle);
        std::erase_if(queue.posted, [&](const PostedMessage& m) { return m.msg.hwnd == window->handle; });
        std::erase_if(queue.input, [&](const InputMessage& m) { return m.msg.hwnd == window->handle; });
    }
    for (auto& message : unanswered) complete_sent(*message, 0);
    if (window->surface) window->surface->close();
    release_class_for_window(*window->window_class);
}

}  // namespace kelvo::user
