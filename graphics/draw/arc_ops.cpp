// The arc, pie and chord operations of both tables. The platform takes an
// arc as two radial points, from the ellipse's centre through where the arc
// starts and ends, and a direction held in the DC; the angles become points
// far out along those radials (so that rounding them to pixels moves the
// angle by under a millionth of a radian) and the sweep's sign the direction,
// which is put back afterwards. The box's corners are both included, as for
// ellipses: the DCs are in the advanced graphics mode.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/host/graphics_context.h"

namespace {

// How far out along a radial its point lies.
constexpr double kReach = 1 << 20;

enum class Extent { nothing, part, whole };

Extent extent_of(double start, double sweep) {
    if (!std::isfinite(start) || !std::isfinite(sweep) || sweep == 0) return Extent::nothing;
    return std::fabs(sweep) >= 360 ? Extent::whole : Extent::part;
}

// The point kReach out from (cx, cy) at `degrees`, y pointing down.
POINT radial_point(double cx, double cy, double degrees) {
    const double radians = std::fmod(degrees, 360.0) * (std::numbers::pi / 180);
    const auto to_int = [](double value) {
        return static_cast<LONG>(std::lround(std::clamp(value, -2147483648.0, 2147483647.0)));
    };
    return {to_int(cx + kReach * std::cos(radians)), to_int(cy - kReach * std::sin(radians))};
}

}  // namespace

void SurfaceDrawOps::arc_on(HDC dc, ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep,
                            bool pen, bool brush) {
    const Extent extent = extent_of(start, sweep);
    if (extent == Extent::nothing) return;
    if (extent == Extent::whole) {
        // The whole way round, every shape is the ellipse.
        if (!pen) {
            paint_ellipse_on(dc, x1, y1, x2, y2);
        } else if (brush && shape != ArcShape::arc) {
            fill_ellipse_on(dc, x1, y1, x2, y2);
        } else {
            draw_ellipse_on(dc, x1, y1, x2, y2);
        }
        return;
    }
    const double cx = (static_cast<double>(x1) + x2) / 2;
    const double cy = (static_cast<double>(y1) + y2) / 2;
    const POINT from = radial_point(cx, cy, start);
    const POINT to = radial_point(cx, cy, start + sweep);
    // The same point twice would be the whole ellipse to the platform; here
    // it is a sweep too small to show.
    if (from.x == to.x && from.y == to.y) return;

    HGDIOBJ old_pen = pen ? nullptr : SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = brush ? nullptr : SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int old_direction = SetArcDirection(dc, sweep > 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
    switch (shape) {
        case ArcShape::arc: Arc(dc, x1, y1, x2, y2, from.x, from.y, to.x, to.y); break;
        case ArcShape::pie: Pie(dc, x1, y1, x2, y2, from.x, from.y, to.x, to.y); break;
        case ArcShape::chord: Chord(dc, x1, y1, x2, y2, from.x, from.y, to.x, to.y); break;
    }
    if (old_direction) SetArcDirection(dc, old_direction);
    if (old_brush) SelectObject(dc, old_brush);
    if (old_pen) SelectObject(dc, old_pen);
}

void SurfaceDrawOps::arc_figure(ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep, bool pen,
                                bool brush) {
    arc_on(graphics_context.target_dc, shape, x1, y1, x2, y2, start, sweep, pen, brush);
}

void ScreenDrawOps::arc_figure(ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep, bool pen,
                               bool brush) {
    draw_on_screen([&](HDC dc) { arc_on(dc, shape, x1, y1, x2, y2, start, sweep, pen, brush); });
}

void SurfaceDrawOps::draw_arc(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::arc, x1, y1, x2, y2, start, sweep, true, false);
}

void SurfaceDrawOps::draw_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::pie, x1, y1, x2, y2, start, sweep, true, false);
}

void SurfaceDrawOps::fill_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::pie, x1, y1, x2, y2, start, sweep, true, true);
}

void SurfaceDrawOps::paint_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::pie, x1, y1, x2, y2, start, sweep, false, true);
}

void SurfaceDrawOps::draw_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::chord, x1, y1, x2, y2, start, sweep, true, false);
}

void SurfaceDrawOps::fill_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::chord, x1, y1, x2, y2, start, sweep, true, true);
}

void SurfaceDrawOps::paint_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    arc_figure(ArcShape::chord, x1, y1, x2, y2, start, sweep, false, true);
}
