// The process-wide graphics context: the one object that owns the graphics
// state. It is constructed during program start-up, before the program's entry
// runs, and given up by an exit handler when the process ends normally.
#ifndef KELVO_GRAPHICS_HOST_GRAPHICS_CONTEXT_H
#define KELVO_GRAPHICS_HOST_GRAPHICS_CONTEXT_H

#include "graphics/draw/draw_ops.h"
#include "graphics/host/window_surface.h"
#include "graphics/platform.h"

struct GraphicsContext {
    GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Guards window_dc, target_dc, current_surface, current_ops and
    // batch_drawing, every public drawing call as a whole (so that screen
    // drawing from several threads is safe), and every use of the window's DC
    // and of the window surface's memory DC and pixels while the window thread
    // may paint. Re-entrant; never held while waiting for the window thread.
    CRITICAL_SECTION lock;
    // The graphics window's DC while the screen is the draw target, else null.
    HDC window_dc = nullptr;
    // The memory DC of current_surface.
    HDC target_dc = nullptr;
    WindowSurface window_surface;
    // While set, screen drawing goes to the window surface only; a flush shows it.
    bool batch_drawing = false;
    Surface* current_surface = nullptr;
    SurfaceDrawOps surface_ops;
    ScreenDrawOps screen_ops;
    // The table through which every public drawing call dispatches; never null.
    DrawOps* current_ops = nullptr;
    // Used for pixel-exact copies between DCs.
    XFORM identity_transform = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    // The process's console window as last seen by graph_open or graph_close.
    HWND console_window = nullptr;
    // Set by the window surface's constructor; how the window thread reaches it.
    WindowSurface* window_surface_ptr;
    // True while a mouse read waits for the next mouse message. Window thread only.
    bool mouse_wake_armed = false;
    // Set while the window thread destroys its window for a graph_close made
    // on another thread: the program goes on. Window thread only.
    bool window_closing_quietly = false;
    // The thread that constructed the context: the drawing thread.
    DWORD constructing_thread = 0;
};

extern GraphicsContext& graphics_context;

#endif
