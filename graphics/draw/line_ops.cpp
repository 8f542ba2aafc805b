// The line operations of both tables. The current point is the surface's
// record (current_x, current_y) alone: a figure that starts from it puts it
// into the DC first, so the window's DC and the window surface's never drift
// apart, whatever batch drawing left out.
#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/draw/surface.h"
#include "graphics/draw/wrapping.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

namespace {

POINT current_point_of(const Surface& surface) { return {surface.current_x, surface.current_y}; }

void set_current_point(Surface& surface, int x, int y) {
    surface.current_x = x;
    surface.current_y = y;
}

}  // namespace

void SurfaceDrawOps::line_to_on(HDC dc, POINT current, int x, int y) {
    // The one segment LineTo from `current` would draw, in one call.
    const POINT ends[] = {current, {x, y}};
    Polyline(dc, ends, 2);
}

void SurfaceDrawOps::draw_line_on(HDC dc, int x1, int y1, int x2, int y2) {
    const LineStyle& line = graphics_context.current_surface->line_style;
    if (line.thickness > 1) {
        // A wide pen's end cap covers the end point.
        const POINT ends[] = {{x1, y1}, {x2, y2}};
        Polyline(dc, ends, 2);
        return;
    }
    // NOTE: a line leaves out its end point; one pixel's step on from it
    // draws that point alone, in the pen's pattern where it has one: a
    // pattern starts afresh with each LineTo, so a styled pen takes three
    // calls where a solid one draws the same in one.
    const LONG beyond = x2 < 0x7FFFFFFF ? x2 + 1 : x2 - 1;
    if ((line.style & PS_STYLE_MASK) == PS_SOLID) {
        const POINT path[] = {{x1, y1}, {x2, y2}, {beyond, y2}};
        Polyline(dc, path, 3);
        return;
    }
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    LineTo(dc, beyond, y2);
}

void SurfaceDrawOps::draw_polyline_on(HDC dc, const POINT* points, int count) { Polyline(dc, points, count); }

void SurfaceDrawOps::move_to(int x, int y) { set_current_point(*graphics_context.current_surface, x, y); }

POINT SurfaceDrawOps::read_current_point() { return current_point_of(*graphics_context.current_surface); }

void SurfaceDrawOps::line_to(int x, int y) {
    Surface& surface = *graphics_context.current_surface;
    line_to_on(graphics_context.target_dc, current_point_of(surface), x, y);
    set_current_point(surface, x, y);
}

void SurfaceDrawOps::draw_line(int x1, int y1, int x2, int y2) {
    draw_line_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::draw_polyline(const POINT* points, int count) {
    if (!points || count < 2) return;
    draw_polyline_on(graphics_context.target_dc, points, count);
}

void ScreenDrawOps::line_to(int x, int y) {
    ContextLock guard;
    Surface& surface = *graphics_context.current_surface;
    const POINT current = current_point_of(surface);
    draw_on_screen([&](HDC dc) { line_to_on(dc, current, x, y); });
    set_current_point(surface, x, y);
}

void ScreenDrawOps::draw_line(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { draw_line_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::draw_polyline(const POINT* points, int count) {
    if (!points || count < 2) return;
    draw_on_screen([&](HDC dc) { draw_polyline_on(dc, points, count); });
}
