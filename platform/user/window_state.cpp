/*
 * ShowWindow, IsWindowVisible, GetWindowTextA and GetWindowThreadProcessId.
 *
 * Show states: hidden, shown, and minimized. A minimized window counts as
 * visible (IsWindowVisible is TRUE, as on the platform) but is iconified on
 * the display and gets no WM_PAINT until it is restored. Whenever a window
 * comes to be seen (shown, or restored from minimized), its whole client area
 * becomes invalid with the background due for erasing, so WM_ERASEBKGND and
 * WM_PAINT follow. A change of visibility sends WM_SHOWWINDOW.
 * Activation is not modelled: the *NOACTIVATE and *NA commands behave like
 * their activating twins. Unsupported: SW_SHOWMAXIMIZED (ERROR_NOT_SUPPORTED).
 * GetWindowTextA reads the title directly (no WM_GETTEXT goes to the procedure).
 * Depends on: window.h, window_show.h, window_surface.h, kernel/last_error.h, <unistd.h> (getpid).
 */
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/user/window.h"
#include "platform/user/window_show.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

enum class ShowRequest { hide, show, restore, minimize, unsupported, invalid };

ShowRequest classify(int command) {
    switch (command) {
        case SW_HIDE: return ShowRequest::hide;
        case SW_SHOW:
        case SW_SHOWNA: return ShowRequest::show;
        case SW_SHOWNORMAL:
        case SW_SHOWNOACTIVATE:
        case SW_RESTORE: return ShowRequest::restore;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: return ShowRequest::minimize;
        case SW_SHOWMAXIMIZED: return ShowRequest::unsupported;
        default: return ShowRequest::invalid;
    }
}

// Applies a show request; returns whether the window was visible before.
// Sends WM_SHOWWINDOW and tells the display when visibility changes.
bool apply_show(Window& window, ShowRequest request) {
    bool was_visible, now_visible, minimized;
    {
        std::lock_guard<std::mutex> guard(window.owner->mutex);
        was_visible = window.visible;
        const bool was_seen = window.visible && !window.minimized;
        switch (request) {
            case ShowRequest::hide: window.visible = false; break;
            case ShowRequest::show: window.visible = true; break;
            case ShowRequest::restore:
                window.visible = true;
                window.minimized = false;
                break;
            case ShowRequest::minimize:
                window.visible = true;
                window.minimized = true;
                break;
            default: break;
        }
        now_visible = window.visible;
        minimized = window.minimized;
        if (!was_seen && window.visible && !window.minimized) invalidate_all_locked(window);
    }
    window.owner->wake.notify_all();
    window.surface->show(now_visible, minimized);
    if (was_visible != now_visible) SendMessageA(window.handle, WM_SHOWWINDOW, now_visible ? TRUE : FALSE, 0);
    return was_visible;
}

}  // namespace

// The SetWindowPos flags' share of showing and hiding.
void apply_show_flags(Window& window, UINT flags) {
    if (flags & SWP_SHOWWINDOW) apply_show(window, ShowRequest::show);
    if (flags & SWP_HIDEWINDOW) apply_show(window, ShowRequest::hide);
}

}  // namespace kelvo::user

extern "C" {

BOOL WINAPI ShowWindow(HWND handle, int command) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    const ShowRequest request = classify(command);
    if (request == ShowRequest::invalid) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (request == ShowRequest::unsupported) return fail(ERROR_NOT_SUPPORTED, FALSE);
    return apply_show(*window, request) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window) return FALSE;
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    return window->visible ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR text, int size) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return 0;
    if (!text || size <= 0) return fail(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    const std::size_t length = std::min(window->title.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(text, window->title.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

DWORD WINAPI GetWindowThreadProcessId(HWND handle, LPDWORD process_id) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return 0;
    if (process_id) *process_id = static_cast<DWORD>(getpid());
    return window->owner->thread_id;
}

}  // extern "C"
