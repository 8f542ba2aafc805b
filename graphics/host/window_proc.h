// The graphics window's procedure: repaints from the window surface, passes
// keys on to the console, queues mouse messages, closes graphics mode when the
// user closes the window, and ends the program when the window is destroyed.
#ifndef KELVO_GRAPHICS_HOST_WINDOW_PROC_H
#define KELVO_GRAPHICS_HOST_WINDOW_PROC_H

#include "graphics/platform.h"

LRESULT CALLBACK graph_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

#endif
