/*
 * The update region and the paint cycle: InvalidateRect, ValidateRect,
 * UpdateWindow, BeginPaint and EndPaint.
 *
 * The update region is kept as the one rectangle that bounds everything
 * invalidated (a union rectangle), so a window may repaint a little more than
 * strictly needed. Validating part of it removes that part only when what is
 * left is still a rectangle (the part covers the whole, or a whole band along
 * one edge); otherwise the region stays as it was, which at worst repaints
 * more. BeginPaint validates the whole region, sends WM_ERASEBKGND when an
 * erase is due (fErase tells whether the procedure left it undone), and hands
 * out a DC clipped to the painted rectangle.
 * Unsupported (ERROR_NOT_SUPPORTED): a NULL window, which on the platform
 * means every window of the desktop.
 * Depends on: window.h, window_surface.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

RECT intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return rect_empty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT bounding_union(const RECT& a, const RECT& b) {
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What is left of `region` once `cut` is taken out, as long as that is a rectangle; else `region`.
RECT subtract(const RECT& region, const RECT& cut) {
    if (rect_empty(intersection(region, cut))) return region;
    const bool spans_x = cut.left <= region.left && cut.right >= region.right;
    const bool spans_y = cut.top <= region.top && cut.bottom >= region.bottom;
    RECT left = region;
    if (spans_x && spans_y) return RECT{0, 0, 0, 0};
    if (spans_x && cut.top <= region.top) left.top = cut.bottom;
    else if (spans_x && cut.bottom >= region.bottom) left.bottom = cut.top;
    else if (spans_y && cut.left <= region.left) left.left = cut.right;
    else if (spans_y && cut.right >= region.right) left.right = cut.left;
    return left;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    using namespace kelvo::user;
    if (!handle) return kelvo::platform::fail(ERROR_NOT_SUPPORTED, FALSE);
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        const RECT client = client_rect_locked(*window);
        const RECT area = rect ? intersection(*rect, client) : client;
        if (rect_empty(area)) return TRUE;
        window->update = bounding_union(window->update, area);
        if (erase) window->erase_due = true;
    }
    window->owner->wake.notify_all();
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND handle, const RECT* rect) {
    using namespace kelvo::user;
    if (!handle) return kelvo::platform::fail(ERROR_NOT_SUPPORTED, FALSE);
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    window->update = rect ? subtract(window->update, *rect) : RECT{0, 0, 0, 0};
    if (rect_empty(window->update)) {
        window->update = RECT{0, 0, 0, 0};
        window->erase_due = false;
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    bool due;
    {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        due = window->visible && !window->minimized && !rect_empty(window->update);
    }
    if (due) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return nullptr;
    if (!paint) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, HDC{nullptr});
    RECT area;
    bool erase;
    {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        const RECT client = client_rect_locked(*window);
        area = intersection(window->update, client);
        erase = window->erase_due;
        window->update = RECT{0, 0, 0, 0};
        window->erase_due = false;
    }
    HDC dc = window->surface->get_dc(&area);
    if (!dc) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = dc;
    paint->rcPaint = area;
    if (erase) paint->fErase = SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    using namespace kelvo::user;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (!paint) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    window->surface->release_dc(paint->hdc);
    return TRUE;
}

}  // extern "C"
