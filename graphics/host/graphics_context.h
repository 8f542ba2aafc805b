// The process-wide graphics context: the one object that owns the graphics
// state. It is constructed during program start-up, before the program's entry
// runs, and destroyed when the process ends normally.
#ifndef KELVO_GRAPHICS_HOST_GRAPHICS_CONTEXT_H
#define KELVO_GRAPHICS_HOST_GRAPHICS_CONTEXT_H

#include "graphics/platform.h"

struct GraphicsContext {
    GraphicsContext();
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Guards the DCs, the draw target and the window surface's pixels; re-entrant.
    CRITICAL_SECTION lock;
    // The graphics window's DC while the screen is the draw target, else null.
    HDC window_dc = nullptr;
    // The memory DC of the current draw target.
    HDC target_dc = nullptr;
    // Used for pixel-exact copies between DCs.
    XFORM identity_transform = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

extern GraphicsContext graphics_context;

#endif
