// The window thread: it creates the graphics window, hands it over to
// graph_open and runs the window's message loop until the window is
// destroyed; then it gives up the window class and its icon, and ends.
#ifndef KELVO_GRAPHICS_HOST_WINDOW_THREAD_H
#define KELVO_GRAPHICS_HOST_WINDOW_THREAD_H

#include <cstdint>

#include "graphics/platform.h"

// What graph_open hands to the window thread, by address. The thread touches
// it only before it signals the window surface's ready_event.
struct WindowThreadParams {
    // The outer top-left corner in screen coordinates; -1 lets the system choose.
    std::int32_t x;
    std::int32_t y;
    bool close_disabled;
    bool minimize_disabled;
};

DWORD WINAPI graph_window_thread(LPVOID params);

// Cuts the executable's path in place to its file name without directory and
// extension, and returns where that title starts. Only the file name is cut:
// a '.' in a directory name, or a name without an extension, leaves it whole.
char* window_title_from_path(char* path);

#endif
