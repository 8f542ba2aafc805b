// Opening and closing the graphics window, and copying the window surface onto
// it: the work behind graph_open, graph_close and flush_screen, which the
// screen table, the window procedure and the exit handler share.
#ifndef KELVO_GRAPHICS_HOST_WINDOW_LIFECYCLE_H
#define KELVO_GRAPHICS_HOST_WINDOW_LIFECYCLE_H

#include "graphics/platform.h"

// Enters graphics mode with a window whose client area is width x height and returns it (null on failure).
HWND open_graphics_mode(int width, int height, int flags);
// Leaves graphics mode: the graph_close steps, on whichever thread runs them.
void close_graphics_mode();
// Copies the whole window surface onto the window, pixel for pixel.
void flush_window_surface();

#endif
