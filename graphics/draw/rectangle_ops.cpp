// The rectangle and clearing operations of both tables. A rectangle's corners
// are both included: the DCs are in the advanced graphics mode, in which
// Rectangle covers its right column and bottom row, and the fills without an
// outline give the far corners one past. A rectangle of one row or column is
// all outline: it is drawn as the line it is, as implementations of the
// platform differ on a Rectangle of no width or height in the advanced mode.
#include <algorithm>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/draw/surface.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/window_lifecycle.h"

namespace {

// The rectangle with corners (x1, y1) and (x2, y2) both included, as FillRect
// takes it. NOTE: a far edge at INT_MAX stays there; no target reaches it.
RECT inclusive_rect(int x1, int y1, int x2, int y2) {
    const int right = std::max(x1, x2);
    const int bottom = std::max(y1, y2);
    return {std::min(x1, x2), std::min(y1, y2), right < 0x7FFFFFFF ? right + 1 : right,
            bottom < 0x7FFFFFFF ? bottom + 1 : bottom};
}

// The colour as a pixel word of a 32-bit surface: 0x00RRGGBB.
std::uint32_t surface_word(COLORREF color) {
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace

void SurfaceDrawOps::draw_rectangle_on(HDC dc, int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2) {
        draw_line_on(dc, x1, y1, x2, y2);
        return;
    }
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x1, y1, x2, y2);
    SelectObject(dc, brush);
}

void SurfaceDrawOps::fill_rectangle_on(HDC dc, int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2) {
        draw_line_on(dc, x1, y1, x2, y2);
        return;
    }
    Rectangle(dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::paint_rectangle_on(HDC dc, int x1, int y1, int x2, int y2) {
    // NOTE: with no pen, a rectangle's fill stops short of its right column
    // and bottom row: the far corners go one past. A rectangle rather than
    // FillRect, so that the draw mode holds.
    const RECT area = inclusive_rect(x1, y1, x2, y2);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, pen);
}

void SurfaceDrawOps::clear_rectangle_on(HDC dc, int x1, int y1, int x2, int y2) {
    HBRUSH background = CreateSolidBrush(graphics_context.current_surface->background_color);
    if (!background) return;
    const RECT area = inclusive_rect(x1, y1, x2, y2);
    FillRect(dc, &area, background);
    DeleteObject(background);
}

void SurfaceDrawOps::clear_pixels(Surface& surface) {
    if (!surface.pixels) return;
    // The platform may still hold drawing for the bitmap; it lands first.
    GdiFlush();
    std::fill(surface.pixels, surface.pixels + static_cast<std::size_t>(surface.width) * surface.height,
              surface_word(surface.background_color));
}

void SurfaceDrawOps::draw_rectangle(int x1, int y1, int x2, int y2) {
    draw_rectangle_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::fill_rectangle(int x1, int y1, int x2, int y2) {
    fill_rectangle_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::paint_rectangle(int x1, int y1, int x2, int y2) {
    paint_rectangle_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::clear_rectangle(int x1, int y1, int x2, int y2) {
    clear_rectangle_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::clear_target() { clear_pixels(*graphics_context.current_surface); }

void ScreenDrawOps::draw_rectangle(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { draw_rectangle_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::fill_rectangle(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { fill_rectangle_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::paint_rectangle(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { paint_rectangle_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::clear_rectangle(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { clear_rectangle_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::clear_target() {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    clear_pixels(*context.current_surface);
    // The window shows the whole surface again: one copy, not a second fill.
    if (!context.batch_drawing && context.window_dc) flush_window_surface();
}
