// The Bézier operation of both tables: cubic curves through 1 + 3n points,
// checked here so that a bad count draws nothing on either target.
#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/host/graphics_context.h"

namespace {

bool curves_valid(const POINT* points, int count) { return points && count >= 4 && (count - 1) % 3 == 0; }

}  // namespace

void SurfaceDrawOps::draw_bezier_on(HDC dc, const POINT* points, int count) {
    PolyBezier(dc, points, static_cast<DWORD>(count));
}

void SurfaceDrawOps::draw_bezier(const POINT* points, int count) {
    if (!curves_valid(points, count)) return;
    draw_bezier_on(graphics_context.target_dc, points, count);
}

void ScreenDrawOps::draw_bezier(const POINT* points, int count) {
    if (!curves_valid(points, count)) return;
    draw_on_screen([&](HDC dc) { draw_bezier_on(dc, points, count); });
}
