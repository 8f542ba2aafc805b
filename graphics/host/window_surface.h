// The one surface that backs the graphics window: the window's contents, the
// window handle and DC, the hand-over event of the window thread, the console
// bookkeeping of graphics mode, and the mouse queue.
#ifndef KELVO_GRAPHICS_HOST_WINDOW_SURFACE_H
#define KELVO_GRAPHICS_HOST_WINDOW_SURFACE_H

#include <cstdio>

#include "graphics/draw/surface.h"
#include "graphics/host/mouse_queue.h"
#include "graphics/platform.h"

class WindowSurface : public Surface {
public:
    WindowSurface();

    // The surface reset, then the same default state for the window's DC; under the context lock.
    void reset() override;
    // Gives up an open window as graph_close does, then releases the event and the surface.
    ~WindowSurface() override;
    // Resizes the surface under the context lock, then the window (its outer size, as the platform takes it).
    void resize(int width, int height) override;

    // The read side of the mouse queue; at most one thread reads at a time.
    bool mouse_event_pending();
    MouseEvent read_mouse_event();
    bool poll_mouse_event(MouseEvent& out);
    void flush_mouse_events();

    // Whether a console window existed when the latest graph_open began.
    bool console_existed = false;
    // Auto-reset: the window thread's "window exists" signal, later the mouse wake-up.
    HANDLE ready_event = nullptr;
    MouseQueue mouse_queue;
    // The standard streams as reopened on a console that graph_open allocated.
    std::FILE* console_out = nullptr;
    std::FILE* console_in = nullptr;
    // The graphics window; set by its thread, cleared by graph_close, both under the context lock.
    HWND hwnd = nullptr;
    HDC window_dc = nullptr;
    // The thread that made the window and serves it, kept so that graph_close
    // can wait for its end. Set by graph_open and cleared by graph_close, under the context lock.
    HANDLE window_thread = nullptr;
    DWORD window_thread_id = 0;
    // Set while a graph_close is giving up the window, so that a second one
    // (the other thread, or the exit handler) leaves it alone. Guarded by the context lock.
    bool closing = false;
};

#endif
