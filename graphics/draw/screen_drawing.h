// The screen drawing step every screen operation shares; see
// ScreenDrawOps::draw_on_screen.
#ifndef KELVO_GRAPHICS_DRAW_SCREEN_DRAWING_H
#define KELVO_GRAPHICS_DRAW_SCREEN_DRAWING_H

#include "graphics/draw/draw_ops.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

template <class Draw>
void ScreenDrawOps::draw_on_screen(Draw&& draw) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    draw(context.target_dc);
    if (!context.batch_drawing) draw(context.window_dc);
}

#endif
