/*
 * The user-interface family's one display: opened on first need, never
 * closed (threads may use it while the process ends), with the table that
 * takes a display window back to its HWND and the frame the display puts
 * around windows.
 * Thread safety: every call may come from any thread.
 * Depends on: display/display.h, frame_model.h, windef.h.
 */
#ifndef KELVO_PLATFORM_USER_DISPLAY_LINK_H
#define KELVO_PLATFORM_USER_DISPLAY_LINK_H

#include <vector>

#include "platform/display/display.h"
#include "platform/user/frame_model.h"
#include "windef.h"

namespace kelvo::user {

// The display (X11 or headless, as the environment chooses); null (last error set) when none can be had.
display::Backend* display_backend();

// The display if it has been opened, else null (never opens it).
display::Backend* opened_display_backend();

void link_display_window(display::WindowHandle display_window, HWND window);
void unlink_display_window(display::WindowHandle display_window);
// The window a display window shows, or null.
HWND window_of(display::WindowHandle display_window);
// The display window that shows a window, or null (for tests and tools; it searches).
display::WindowHandle display_window_of(HWND window);

// Every window the display shows now.
std::vector<HWND> display_windows();

// The frame the display was last seen to put around a window.
FrameExtents display_frame();
void note_display_frame(const FrameExtents& frame);

}  // namespace kelvo::user

#endif
