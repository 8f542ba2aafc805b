// The flood fill operations of both tables. On the screen the region is found
// in the window surface alone and the window is then shown the surface: the
// window's own pixels may lag behind it (a repaint pending), and a region
// found there could differ.
#include "graphics/draw/draw_ops.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/window_lifecycle.h"

bool SurfaceDrawOps::flood_fill_on(HDC dc, int x, int y, COLORREF border) {
    return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER) != FALSE;
}

bool SurfaceDrawOps::flood_fill_matching_on(HDC dc, int x, int y) {
    const COLORREF found = GetPixel(dc, x, y);
    return found != CLR_INVALID && ExtFloodFill(dc, x, y, found, FLOODFILLSURFACE) != FALSE;
}

void SurfaceDrawOps::flood_fill(int x, int y, COLORREF border) { flood_fill_on(graphics_context.target_dc, x, y, border); }

void SurfaceDrawOps::flood_fill_matching(int x, int y) { flood_fill_matching_on(graphics_context.target_dc, x, y); }

void ScreenDrawOps::flood_fill(int x, int y, COLORREF border) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    if (flood_fill_on(context.target_dc, x, y, border) && !context.batch_drawing && context.window_dc) {
        flush_window_surface();
    }
}

void ScreenDrawOps::flood_fill_matching(int x, int y) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    if (flood_fill_matching_on(context.target_dc, x, y) && !context.batch_drawing && context.window_dc) {
        flush_window_surface();
    }
}
