/*
 * Hosted windows: windows of the calling thread (a class, a procedure,
 * messages, show state and place, like any other) whose presence on the
 * screen belongs to someone else. A surface of the caller's making carries
 * showing, hiding and moving wherever that is; the console window, which
 * stands for the terminal's own window, is one.
 * Depends on: window_surface.h, windef.h.
 */
#ifndef KELVO_PLATFORM_USER_HOSTED_WINDOW_H
#define KELVO_PLATFORM_USER_HOSTED_WINDOW_H

#include <functional>
#include <memory>

#include "platform/user/window_surface.h"
#include "windef.h"

namespace kelvo::user {

using HostedSurfaceMaker = std::function<std::shared_ptr<WindowSurface>(HWND window)>;

// A frameless top-level window of `class_name` at `outer` (screen coordinates),
// visible or not as given (no WM_SHOWWINDOW and no painting for that), shown
// through the surface that `make_surface` returns. Null (last error set) on
// failure, also when `make_surface` returns null.
HWND create_hosted_window(LPCSTR class_name, LPCSTR title, const RECT& outer, bool visible,
                          const HostedSurfaceMaker& make_surface);

}  // namespace kelvo::user

#endif
