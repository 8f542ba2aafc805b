/*
 * The console window: a window of the stand-in that stands for the
 * terminal's own window and takes what programs send a console window.
 *
 * It lives on a thread of its own (as a console window belongs to no thread
 * of the program): key messages posted to it become console input (see
 * console_input.h); WM_CLOSE sent to it ends the process as closing a
 * console ends its program, with the terminal put back as it was and exit
 * status 0. Showing, hiding, moving it and asking where it is act on the
 * terminal's X11 window when that is known (the top-level window that holds
 * it), and on a tracked rectangle and visibility otherwise.
 * Thread safety: every call may come from any thread.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_CONSOLE_CONSOLE_WINDOW_H
#define KELVO_PLATFORM_CONSOLE_CONSOLE_WINDOW_H

#include <cstdint>

#include "windef.h"

namespace kelvo::console {

// Starts the console window's thread and returns its window: on the terminal
// window with X11 id `terminal_window` (0: none known), else at
// `tracked_outer`, visible. It counts as visible when the terminal's window is
// mapped, or when `being_shown` (a terminal just started maps its window a
// little later). Null (last error set) when it cannot be made.
HWND open_console_window(std::uint64_t terminal_window, const RECT& tracked_outer, bool being_shown);

// Ends the console window (and its thread), showing the terminal's window
// again if it was hidden through it. Waits until the window is gone.
void close_console_window(HWND window);

// Shows the terminal's window again if it was hidden through the console
// window, and waits until the window system has done it. For the process's end.
void restore_terminal_window();

// Whether the terminal's window is hidden through the console window now.
bool terminal_window_hidden();

}  // namespace kelvo::console

#endif
