// The rounded-rectangle operations of both tables. As with rectangles, both
// corners are included (the DCs are in the advanced graphics mode) and a
// figure of one row or column is the line it is. Without an outline the
// interior is the platform's: it stops where the outline would begin (unlike
// paint_rectangle's, it is not widened to the box: a box one larger would
// round its corners on another curve).
#include <algorithm>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/host/graphics_context.h"

void SurfaceDrawOps::round_rectangle_on(HDC dc, int x1, int y1, int x2, int y2, int corner_width, int corner_height,
                                        bool pen, bool brush) {
    if (x1 == x2 || y1 == y2) {
        if (pen) draw_line_on(dc, x1, y1, x2, y2);
        return;
    }
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int right = std::max(x1, x2);
    const int bottom = std::max(y1, y2);
    // A negative corner size means nothing more than a square corner.
    corner_width = std::max(corner_width, 0);
    corner_height = std::max(corner_height, 0);
    HGDIOBJ old_pen = pen ? nullptr : SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = brush ? nullptr : SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, left, top, right, bottom, corner_width, corner_height);
    if (old_brush) SelectObject(dc, old_brush);
    if (old_pen) SelectObject(dc, old_pen);
}

void SurfaceDrawOps::round_rectangle_figure(int x1, int y1, int x2, int y2, int corner_width, int corner_height,
                                            bool pen, bool brush) {
    round_rectangle_on(graphics_context.target_dc, x1, y1, x2, y2, corner_width, corner_height, pen, brush);
}

void ScreenDrawOps::round_rectangle_figure(int x1, int y1, int x2, int y2, int corner_width, int corner_height,
                                           bool pen, bool brush) {
    draw_on_screen([&](HDC dc) { round_rectangle_on(dc, x1, y1, x2, y2, corner_width, corner_height, pen, brush); });
}

void SurfaceDrawOps::draw_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    round_rectangle_figure(x1, y1, x2, y2, corner_width, corner_height, true, false);
}

void SurfaceDrawOps::fill_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    round_rectangle_figure(x1, y1, x2, y2, corner_width, corner_height, true, true);
}

void SurfaceDrawOps::paint_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    round_rectangle_figure(x1, y1, x2, y2, corner_width, corner_height, false, true);
}
