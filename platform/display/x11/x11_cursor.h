/*
 * The arrow pointer for the backend's windows.
 * Depends on: Xlib.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_CURSOR_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_CURSOR_H

#include <X11/Xlib.h>

namespace kelvo::display::x11 {

// The left-pointing arrow of the X cursor font (black, white outline).
Cursor create_arrow_cursor(Display* connection);

}  // namespace kelvo::display::x11

#endif
