/*
 * Arcs: the ellipse outline's pixels within a sweep, and where a radial meets
 * the ellipse.
 *
 * The outline of a row is what draw_ellipse draws for a 1-pixel pen: the
 * row's run of the region less its interior, the interior being the run cut
 * by a pixel at each end and to the next row out (ellipse.cpp core_width).
 * Sweeps are decided exactly by cross products of doubled coordinates; the
 * order along the sweep comes from each pixel's direction (a pseudo-angle
 * that grows with the angle), which only has to tell neighbouring pixels
 * apart.
 * Depends on arc.h, ellipse_rows.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/ellipse_rows.h"
#include "platform/gdi/raster/line_geometry.h"
#include "platform/gdi/raster/mix.h"

namespace kelvo::gdi {

namespace {

struct Vector {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// A radial seen the way its sweep turns counterclockwise: y up for a
// counterclockwise sweep on the screen, y down (a mirror image) for a clockwise one.
Vector turned(const ArcSweep& sweep, std::int64_t x2, std::int64_t y2) {
    return {x2, sweep.turn == Turn::counterclockwise ? -y2 : y2};
}

Vector nonzero(Vector v) { return v.x == 0 && v.y == 0 ? Vector{1, 0} : v; }

std::int64_t cross(Vector a, Vector b) { return a.x * b.y - a.y * b.x; }
std::int64_t dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y; }

// The direction of (x, y) as a number from 0 up to 4 that grows with its
// angle (a quarter turn to each unit, exact at the axes): the order of
// directions without a trigonometric call. The zero vector counts as 0.
double diamond_angle(double x, double y) {
    if (x == 0 && y == 0) return 0;
    if (y >= 0) return x >= 0 ? y / (x + y) : 1 - x / (y - x);
    return x < 0 ? 2 - y / (-x - y) : 3 + x / (x - y);
}

// How far round the sweep the direction (x2, y2) lies, from 0 up to 4 (a whole turn).
double sweep_angle(const ArcSweep& sweep, std::int64_t x2, std::int64_t y2) {
    const Vector s = nonzero(turned(sweep, sweep.start.x2, sweep.start.y2));
    const Vector p = turned(sweep, x2, y2);
    double angle = diamond_angle(static_cast<double>(p.x), static_cast<double>(p.y)) -
                   diamond_angle(static_cast<double>(s.x), static_cast<double>(s.y));
    if (angle < 0) angle += 4;
    if (angle >= 4) angle -= 4;
    return angle;
}

// The |Y| range of the rows first..last around a doubled centre.
void mirror_range(std::int64_t first, std::int64_t last, std::int64_t centre2, std::int64_t& low, std::int64_t& high) {
    const std::int64_t from = 2 * first - centre2;
    const std::int64_t to = 2 * last - centre2;
    high = std::max(std::abs(from), std::abs(to));
    low = from <= 0 && to >= 0 ? centre2 & 1 : std::min(std::abs(from), std::abs(to));
}

}  // namespace

bool within_sweep(const ArcSweep& sweep, std::int64_t x2, std::int64_t y2) {
    const Vector s = nonzero(turned(sweep, sweep.start.x2, sweep.start.y2));
    const Vector e = nonzero(turned(sweep, sweep.end.x2, sweep.end.y2));
    const Vector p = turned(sweep, x2, y2);
    const std::int64_t turn = cross(s, e);
    if (turn == 0 && dot(s, e) > 0) return true;  // one direction: the whole ellipse
    const bool after_start = cross(s, p) >= 0;
    const bool before_end = cross(p, e) >= 0;
    if (turn > 0) return after_start && before_end;
    if (turn < 0) return after_start || before_end;
    return after_start;  // a half turn
}

namespace {

// How a quadrant's open interior (directions with x of sign sx and y of sign
// sy) lies in a sweep: wholly, not at all, or cut by a radial within it.
enum class QuadrantPart { outside, inside, cut };

QuadrantPart quadrant_part(const ArcSweep& sweep, int sx, int sy) {
    const auto strictly_within = [&](const Radial& radial) {
        const Vector r = nonzero({radial.x2, radial.y2});
        return (r.x > 0 ? 1 : r.x < 0 ? -1 : 0) == sx && (r.y > 0 ? 1 : r.y < 0 ? -1 : 0) == sy;
    };
    // NOTE: with neither radial inside it, the whole open quadrant lies on one side of the sweep's bounds.
    if (strictly_within(sweep.start) || strictly_within(sweep.end)) return QuadrantPart::cut;
    return within_sweep(sweep, sx, sy) ? QuadrantPart::inside : QuadrantPart::outside;
}

}  // namespace

std::vector<DevicePoint> arc_pixels(const Box& box, const ArcSweep& sweep, const ClipBounds& clip) {
    std::vector<DevicePoint> pixels;
    if (box.left > box.right || box.top > box.bottom || clip.empty()) return pixels;
    if (box.left == box.right && box.top == box.bottom) return pixels;  // as draw_ellipse: nothing
    const std::int64_t centre_x2 = static_cast<std::int64_t>(box.left) + box.right;
    const std::int64_t centre_y2 = static_cast<std::int64_t>(box.top) + box.bottom;
    // By run (left, right) and by half (above the centre, below).
    const QuadrantPart parts[2][2] = {{quadrant_part(sweep, -1, -1), quadrant_part(sweep, -1, 1)},
                                      {quadrant_part(sweep, 1, -1), quadrant_part(sweep, 1, 1)}};
    std::int64_t first_row = std::max<std::int64_t>(box.top, clip.top);
    std::int64_t last_row = std::min<std::int64_t>(box.bottom, clip.bottom - 1);
    // NOTE: a sweep that misses both open quadrants of a half misses the axis
    // between them too (a sweep of that one direction would be the whole
    // ellipse), so that half's rows hold none of its pixels.
    const auto floor_half = [](std::int64_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    if (parts[0][0] == QuadrantPart::outside && parts[1][0] == QuadrantPart::outside) {
        first_row = std::max(first_row, floor_half(centre_y2 + 1));  // rows with 2y >= centre
    }
    if (parts[0][1] == QuadrantPart::outside && parts[1][1] == QuadrantPart::outside) {
        last_row = std::min(last_row, floor_half(centre_y2));  // rows with 2y <= centre
    }
    if (first_row > last_row) return pixels;
    std::int64_t low = 0;
    std::int64_t high = 0;
    mirror_range(first_row, last_row, centre_y2, low, high);
    const EllipseRows region(box.left, box.top, box.right, box.bottom, low, high);
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        const std::int64_t k = std::abs(2 * y - centre_y2);
        const std::int64_t here = region.half_width(k);
        if (here < 0) continue;
        const std::int64_t core = std::min(here - 2, region.half_width(k + 2));
        // The row's outline: one run, or two around the interior, in doubled X.
        const std::int64_t runs[2][2] = {{-here, core >= 0 ? -core - 2 : here}, {core + 2, here}};
        const std::int64_t dy2 = 2 * y - centre_y2;
        for (int r = 0; r < (core >= 0 ? 2 : 1); ++r) {
            const std::int64_t x0 = std::max<std::int64_t>((centre_x2 + runs[r][0]) / 2, clip.left);
            const std::int64_t x1 = std::min<std::int64_t>((centre_x2 + runs[r][1]) / 2, clip.right - 1);
            // Two runs lie either side of the centre column; off the centre
            // row, each lies within one quadrant.
            QuadrantPart part = QuadrantPart::cut;
            if (core >= 0 && dy2 != 0) part = parts[r][dy2 > 0 ? 1 : 0];
            if (part == QuadrantPart::outside) continue;
            for (std::int64_t x = x0; x <= x1; ++x) {
                if (part == QuadrantPart::inside || within_sweep(sweep, 2 * x - centre_x2, dy2)) {
                    pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
                }
            }
        }
    }
    std::vector<std::pair<double, DevicePoint>> ordered;
    ordered.reserve(pixels.size());
    for (const DevicePoint& p : pixels) {
        ordered.push_back({sweep_angle(sweep, 2 * p.x - centre_x2, 2 * p.y - centre_y2), p});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ordered.size(); ++i) pixels[i] = ordered[i].second;
    return pixels;
}

std::uint64_t draw_pixel_run(const Canvas& canvas, const std::vector<DevicePoint>& pixels, const LinePen& pen,
                             std::uint64_t phase) {
    const ClipBounds clip = usable_clip(canvas);
    const std::uint64_t period = pattern_period(pen);
    phase = period == 0 ? 0 : phase % period;
    for (const DevicePoint& p : pixels) {
        bool on = true;
        if (period != 0) {
            std::uint64_t left = 0;
            on = pattern_run_at(pen, phase, left) % 2 == 0;
            phase = (phase + 1) % period;
        }
        if (p.x < clip.left || p.x >= clip.right || p.y < clip.top || p.y >= clip.bottom) continue;
        std::uint32_t& word = canvas_row(canvas, p.y)[p.x];
        if (on) {
            word = mixed(pen.rop2, pen.pixel, word);
        } else if (pen.fill_gaps) {
            word = mixed(pen.rop2, pen.gap_pixel, word);
        }
    }
    return phase;
}

DevicePoint radial_meets_ellipse(const Box& box, Radial radial) {
    const double centre_x = (static_cast<double>(box.left) + box.right) / 2;
    const double centre_y = (static_cast<double>(box.top) + box.bottom) / 2;
    const double a = (static_cast<double>(box.right) - box.left) / 2;
    const double b = (static_cast<double>(box.bottom) - box.top) / 2;
    double dx = static_cast<double>(radial.x2);
    double dy = static_cast<double>(radial.y2);
    if (dx == 0 && dy == 0) dx = 1;
    // The point t (dx, dy) on the ellipse: (t dx / a)^2 + (t dy / b)^2 = 1.
    const double u = a > 0 ? dx / a : (dx != 0 ? HUGE_VAL : 0);
    const double v = b > 0 ? dy / b : (dy != 0 ? HUGE_VAL : 0);
    const double norm = std::hypot(u, v);
    const double t = std::isfinite(norm) && norm > 0 ? 1 / norm : 0;
    return {static_cast<int>(std::floor(centre_x + t * dx + 0.5)), static_cast<int>(std::floor(centre_y + t * dy + 0.5))};
}

}  // namespace kelvo::gdi
