// The polygon operations of both tables: single polygons, several polylines
// and several polygons in one call. The figures are checked here before the
// platform sees them (counts of at least two, a total an int holds, a rule
// the platform knows), so that a bad call draws nothing on either target.
#include <climits>
#include <new>
#include <vector>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/host/graphics_context.h"

namespace {

// Runs before any DC is touched, so SetPolyFillMode is never handed a mode other than these two.
bool known_rule(int fill_rule) { return fill_rule == ALTERNATE || fill_rule == WINDING; }

// True when `counts` describes figure_count figures of two points or more
// whose points an int can count.
bool figures_valid(const POINT* points, const int* counts, int figure_count) {
    // Rejecting a figure_count below 1 here also guarantees that counts[0] exists when polygons_on
    // reads it.
    if (!points || !counts || figure_count < 1) return false;
    // Wider than int so that the sum can pass INT_MAX before it is tested: counts of 2147483647
    // and 2 give 2147483649, which is then refused instead of overflowing.
    long long total = 0;
    for (int i = 0; i < figure_count; ++i) {
        if (counts[i] < 2) return false;
        total += counts[i];
        if (total > INT_MAX) return false;
    }
    return true;
}

}  // namespace

// Expects arguments that figures_valid has accepted. A true `pen` or `brush` keeps what the DC has
// selected; a false one swaps in the stock null object for the duration of the call. The DC must
// leave as it came, since its pen, brush and fill mode serve later drawing too.
void SurfaceDrawOps::polygons_on(HDC dc, const POINT* points, const int* counts, int figure_count, int fill_rule,
                                 bool pen, bool brush) {
    HGDIOBJ old_pen = pen ? nullptr : SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = brush ? nullptr : SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int old_rule = SetPolyFillMode(dc, fill_rule);
    if (figure_count == 1) {
        Polygon(dc, points, counts[0]);
    } else {
        PolyPolygon(dc, points, counts, figure_count);
    }
    // Zero from SetPolyFillMode means the call failed, so there is no earlier mode to put back.
    if (old_rule) SetPolyFillMode(dc, old_rule);
    if (old_brush) SelectObject(dc, old_brush);
    if (old_pen) SelectObject(dc, old_pen);
}

// PolyPolyline takes its counts as DWORD where PolyPolygon takes int, hence the copy. The cast is
// harmless because figures_valid has already ruled out negative counts. If the copy cannot be
// allocated, nothing is drawn.
void SurfaceDrawOps::draw_polylines_on(HDC dc, const POINT* points, const int* counts, int figure_count) {
    std::vector<DWORD> sizes;
    try {
        sizes.assign(counts, counts + figure_count);
    } catch (const std::bad_alloc&) {
        return;
    }
    PolyPolyline(dc, points, sizes.data(), static_cast<DWORD>(figure_count));
}

void SurfaceDrawOps::polygon_figures(const POINT* points, const int* counts, int figure_count, int fill_rule,
                                     bool pen, bool brush) {
    if (!known_rule(fill_rule) || !figures_valid(points, counts, figure_count)) return;
    polygons_on(graphics_context.target_dc, points, counts, figure_count, fill_rule, pen, brush);
}

// The checks run once, before draw_on_screen takes the lock; the lambda then runs for the target
// DC and, outside batch drawing, again for the window's DC.
void ScreenDrawOps::polygon_figures(const POINT* points, const int* counts, int figure_count, int fill_rule, bool pen,
                                    bool brush) {
    if (!known_rule(fill_rule) || !figures_valid(points, counts, figure_count)) return;
    draw_on_screen([&](HDC dc) { polygons_on(dc, points, counts, figure_count, fill_rule, pen, brush); });
}

// The address of `count` serves as a one-element counts array. ALTERNATE is only there to pass the
// rule check: with a null brush no interior is filled.
void SurfaceDrawOps::draw_polygon(const POINT* points, int count) {
    polygon_figures(points, &count, 1, ALTERNATE, true, false);
}

void SurfaceDrawOps::fill_polygon(const POINT* points, int count, int fill_rule) {
    polygon_figures(points, &count, 1, fill_rule, true, true);
}

void SurfaceDrawOps::paint_polygon(const POINT* points, int count, int fill_rule) {
    polygon_figures(points, &count, 1, fill_rule, false, true);
}

void SurfaceDrawOps::draw_polygons(const POINT* points, const int* counts, int figure_count) {
    polygon_figures(points, counts, figure_count, ALTERNATE, true, false);
}

void SurfaceDrawOps::fill_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule) {
    polygon_figures(points, counts, figure_count, fill_rule, true, true);
}

void SurfaceDrawOps::paint_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule) {
    polygon_figures(points, counts, figure_count, fill_rule, false, true);
}

// Polylines have no interior, so only the figures are checked and the DC's current pen does the
// drawing.
void SurfaceDrawOps::draw_polylines(const POINT* points, const int* counts, int figure_count) {
    if (!figures_valid(points, counts, figure_count)) return;
    draw_polylines_on(graphics_context.target_dc, points, counts, figure_count);
}

void ScreenDrawOps::draw_polylines(const POINT* points, const int* counts, int figure_count) {
    if (!figures_valid(points, counts, figure_count)) return;
    draw_on_screen([&](HDC dc) { draw_polylines_on(dc, points, counts, figure_count); });
}
