// The graphics window's procedure: repaints from the window surface, passes
// keys on to the console, queues mouse messages, closes graphics mode when the
// user closes the window, and ends the program when the window is destroyed
// (unless graph_close on another thread destroys it).
#ifndef KELVO_GRAPHICS_HOST_WINDOW_PROC_H
#define KELVO_GRAPHICS_HOST_WINDOW_PROC_H

#include "graphics/platform.h"

// The private message with which graph_close, made on another thread, asks
// the window thread to destroy the window and end without ending the program.
constexpr UINT WM_GRAPH_CLOSE = WM_USER + 2;

LRESULT CALLBACK graph_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

#endif
