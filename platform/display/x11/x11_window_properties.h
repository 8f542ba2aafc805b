/*
 * Top-level windows as window managers see them: the properties a new window
 * carries, and where a window and its frame are.
 *
 * A new window says what it is through ICCCM and EWMH properties: fixed size
 * (WM_NORMAL_HINTS with min = max), the position it asked for with
 * north-west gravity (so a window manager puts the frame's top-left corner
 * there), WM_DELETE_WINDOW (a close request comes as a message instead of a
 * killed connection), its title as _NET_WM_NAME (UTF-8) and WM_NAME
 * (Latin-1), and its decorations and functions in _MOTIF_WM_HINTS (no
 * resize or maximise; close and minimise as asked).
 * The frame is what _NET_FRAME_EXTENTS says; where a window manager sets no
 * such property, it is measured from the window the manager reparented ours
 * into; with no window manager, there is none (only a border, if any).
 * Threads: display thread only (these make Xlib calls).
 * Depends on: display.h, x11_atoms.h, Xlib.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_WINDOW_PROPERTIES_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_WINDOW_PROPERTIES_H

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/display/x11/x11_atoms.h"

namespace kelvo::display::x11 {

// Sets everything a new top-level window tells the window manager.
void set_new_window_properties(Display* connection, ::Window window, const Atoms& atoms,
                               const WindowOptions& options);
// The fixed-size hints for a client size (and the asked-for position, if any).
void set_size_hints(Display* connection, ::Window window, Size client_size, std::optional<Point> position);
void set_title_properties(Display* connection, ::Window window, const Atoms& atoms, std::string_view title);

// The title as UTF-8 (bytes that are not UTF-8 are read as Latin-1) and as Latin-1 ('?' for the rest).
std::string title_as_utf8(std::string_view title);
std::string title_as_latin1(std::string_view title);

// The top-level client window that `window` belongs to: the nearest ancestor
// (or itself) a window manager manages (it has WM_STATE), else the ancestor
// just below the root. None when `window` does not exist or is the root.
::Window top_level_client(Display* connection, ::Window root, ::Window window, const Atoms& atoms);

// The frame around a top-level client window; empty when the window has gone.
std::optional<FrameExtents> frame_extents_of(Display* connection, ::Window root, ::Window window,
                                             const Atoms& atoms);

// Where a top-level client window is; empty when the window has gone.
std::optional<Placement> placement_of_window(Display* connection, ::Window root, ::Window window,
                                             const Atoms& atoms);

}  // namespace kelvo::display::x11

#endif
