/*
 * GetWindowRect, GetClientRect, SetWindowPos, ScreenToClient and ClientToScreen.
 *
 * Sizes given to SetWindowPos are outer sizes (frame included), as on the
 * platform. A change of size invalidates the whole client area (background
 * due for erasing) and sends WM_SIZE; a move sends WM_MOVE with the client
 * area's new screen position. Z-order is not modelled: SWP_NOZORDER, or
 * insert_after NULL (HWND_TOP), are accepted; any other insert_after fails
 * with ERROR_NOT_SUPPORTED. Activation is not modelled (SWP_NOACTIVATE is
 * accepted and changes nothing). Other flags fail with ERROR_INVALID_FLAGS.
 * A client area beyond the display's limit (8192 pixels), or a position
 * beyond +-30000, is refused with ERROR_INVALID_PARAMETER. A window that
 * someone else may move (see WindowSurface::current_outer) is asked where it
 * is first.
 * Depends on: window.h, window_show.h, window_surface.h, display/display.h (limits), kernel/last_error.h.
 */
#include <algorithm>

#include "platform/display/display.h"
#include "platform/kernel/last_error.h"
#include "platform/user/window.h"
#include "platform/user/window_show.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

constexpr UINT kKnownPositionFlags =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_HIDEWINDOW;
constexpr int kMaxCoordinate = display::kMaxCoordinate;
constexpr WPARAM kSizeRestored = 0;

// Moves a point between screen and client coordinates (direction +1: to screen, -1: to client).
BOOL shift_point(HWND handle, LPPOINT point, int direction) {
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (!point) return platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    const POINT origin = client_origin_locked(*window);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}

// Takes in where the window is now, for a window that others may move.
void refresh_outer(Window& window) {
    const std::optional<RECT> now = window.surface->current_outer();
    if (!now) return;
    std::lock_guard<std::mutex> guard(window.owner->mutex);
    window.outer = *now;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (!rect) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    refresh_outer(*window);
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    *rect = window->outer;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (!rect) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    *rect = client_rect_locked(*window);
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND handle, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (flags & ~kKnownPositionFlags) return fail(ERROR_INVALID_FLAGS, FALSE);
    if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(flags & SWP_NOZORDER) && insert_after) return fail(ERROR_NOT_SUPPORTED, FALSE);
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!(flags & SWP_NOMOVE) &&
        (x < -kMaxCoordinate || x > kMaxCoordinate || y < -kMaxCoordinate || y > kMaxCoordinate))
        return fail(ERROR_INVALID_PARAMETER, FALSE);

    refresh_outer(*window);
    bool moved = false, resized = false;
    RECT outer{}, client{};
    POINT origin{};
    {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        RECT next = window->outer;
        if (!(flags & SWP_NOMOVE)) {
            next = RECT{x, y, x + (next.right - next.left), y + (next.bottom - next.top)};
        }
        if (!(flags & SWP_NOSIZE)) {
            next.right = next.left + width;
            next.bottom = next.top + height;
        }
        const RECT next_client = client_rect_for(next, window->frame);
        if (next_client.right > kelvo::display::kMaxClientExtent || next_client.bottom > kelvo::display::kMaxClientExtent)
            return fail(ERROR_INVALID_PARAMETER, FALSE);
        moved = next.left != window->outer.left || next.top != window->outer.top;
        resized = (next.right - next.left) != (window->outer.right - window->outer.left) ||
                  (next.bottom - next.top) != (window->outer.bottom - window->outer.top);
        window->outer = next;
        if (resized) invalidate_all_locked(*window);
        if (moved || resized) ++window->placements_underway;
        outer = next;
        client = client_rect_locked(*window);
        origin = client_origin_locked(*window);
    }
    if (moved || resized) {
        window->owner->wake.notify_all();
        const std::uint64_t number = window->surface->place(outer, client.right, client.bottom);
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        window->placement_asked = std::max(window->placement_asked, number);
        --window->placements_underway;
    }
    if (moved) SendMessageA(handle, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
    if (resized) SendMessageA(handle, WM_SIZE, kSizeRestored, MAKELONG(client.right, client.bottom));
    apply_show_flags(*window, flags);
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND handle, LPPOINT point) {
    return kelvo::user::shift_point(handle, point, -1);
}

BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point) {
    return kelvo::user::shift_point(handle, point, +1);
}

}  // extern "C"
