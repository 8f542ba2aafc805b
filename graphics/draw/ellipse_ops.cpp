// The ellipse-in-a-box operations of both tables. The box's corners are both
// included: the DCs are in the advanced graphics mode, in which Ellipse covers
// the box's right column and bottom row.
#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

void SurfaceDrawOps::draw_ellipse_on(HDC dc, int x1, int y1, int x2, int y2) {
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    fill_ellipse_on(dc, x1, y1, x2, y2);
    SelectObject(dc, brush);
}

void SurfaceDrawOps::fill_ellipse_on(HDC dc, int x1, int y1, int x2, int y2) {
    // An ellipse of one row or column is the line it is (see draw_rectangle_on).
    if (x1 == x2 || y1 == y2) {
        draw_line_on(dc, x1, y1, x2, y2);
        return;
    }
    Ellipse(dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::paint_ellipse_on(HDC dc, int x1, int y1, int x2, int y2) {
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, x1, y1, x2, y2);
    SelectObject(dc, pen);
}

void SurfaceDrawOps::draw_ellipse(int x1, int y1, int x2, int y2) {
    draw_ellipse_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::fill_ellipse(int x1, int y1, int x2, int y2) {
    fill_ellipse_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void SurfaceDrawOps::paint_ellipse(int x1, int y1, int x2, int y2) {
    paint_ellipse_on(graphics_context.target_dc, x1, y1, x2, y2);
}

void ScreenDrawOps::draw_ellipse(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { draw_ellipse_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::fill_ellipse(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { fill_ellipse_on(dc, x1, y1, x2, y2); });
}

void ScreenDrawOps::paint_ellipse(int x1, int y1, int x2, int y2) {
    draw_on_screen([&](HDC dc) { paint_ellipse_on(dc, x1, y1, x2, y2); });
}
