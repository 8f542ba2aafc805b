// The flags of graphics mode and the choice of draw target.
#ifndef KELVO_GRAPHICS_HOST_GRAPHICS_MODE_H
#define KELVO_GRAPHICS_HOST_GRAPHICS_MODE_H

#include <cstdint>

#include "graphics/platform.h"

class Surface;

// The bits of graph_open's flags; the others are ignored.
enum GraphicsFlags : int {
    // A console stays visible (or is allocated when there is none); the window opens where the system puts it.
    GRAPH_CONSOLE_VISIBLE = 1,
    // The window has no close box.
    GRAPH_CLOSE_DISABLED = 2,
    // The window has no minimise box.
    GRAPH_MINIMIZE_DISABLED = 4,
};

// Makes `target` the draw target, or the screen when it is null. A surface
// without a bitmap (of a zero or refused size) may be the target: drawing on
// it reaches nothing.
void select_draw_target(Surface* target);
// The pixel words of `surface`, or of the window surface when it is null;
// null while that surface has no bitmap (the window surface before the first window).
std::uint32_t* surface_pixels(Surface* surface);

#endif
