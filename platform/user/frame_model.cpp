/*
 * The frame model and AdjustWindowRectEx.
 *
 * The display frames every top-level window alike (it has no frameless or
 * thin-border windows), so the frame does not depend on the style: it is the
 * frame the display was last seen to put around a window (measured when the
 * display opens, then followed as windows are placed). Without a display the
 * frame is empty.
 * A rectangle too large to take the frame wraps round, as the platform's
 * 32-bit arithmetic does, rather than overflowing.
 * Unsupported: a menu bar (menu = TRUE fails with ERROR_NOT_SUPPORTED), since
 * the stand-in has no menus.
 * Depends on: frame_model.h, display_link.h, winuser.h, kernel/last_error.h.
 */
#include "platform/user/frame_model.h"

#include <cstdint>

#include "platform/kernel/last_error.h"
#include "platform/user/display_link.h"
#include "winuser.h"

namespace kelvo::user {

FrameExtents frame_extents(DWORD, DWORD) { return display_frame(); }

}  // namespace kelvo::user

namespace {

// a + b in 32-bit two's complement, wrapping round where it does not fit.
LONG wrapping_add(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

extern "C" {

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
    using kelvo::platform::fail;
    if (!rect) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (menu) return fail(ERROR_NOT_SUPPORTED, FALSE);
    const kelvo::user::FrameExtents frame = kelvo::user::frame_extents(style, ex_style);
    rect->left = wrapping_add(rect->left, -frame.left);
    rect->top = wrapping_add(rect->top, -frame.top);
    rect->right = wrapping_add(rect->right, frame.right);
    rect->bottom = wrapping_add(rect->bottom, frame.bottom);
    return TRUE;
}

}  // extern "C"
