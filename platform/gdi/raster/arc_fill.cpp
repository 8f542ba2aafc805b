/*
 * fill_cut: the interiors of pies and chords, row by row.
 *
 * Each visible row of the ellipse's region (ellipse_rows.h; a box at most two
 * pixels across is the box less its right column and bottom row, as
 * draw_ellipse covers it without a pen) is cut down to the columns where the
 * half-planes of arc_cut.h hold, found by one division per half-plane, so a
 * row costs the same however wide it is.
 * Depends on arc.h, arc_cut.h, ellipse_rows.h, span_painter.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/arc_cut.h"
#include "platform/gdi/raster/ellipse_rows.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

// Paints a pie or chord as horizontal runs. cut_planes reduces the shape to at most two
// half-planes once per call; fill_cut then walks the visible rows, takes each row's extent from
// EllipseRows and cuts it to the columns plane_columns derives. Positions are doubled so that a
// centre between two pixels stays an integer. The cut itself is exact integer work; floating point
// only picks a chord's side, through arc_middle.
constexpr double kPi = 3.14159265358979323846;

std::int64_t floor_div(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    // Division drops the fraction toward zero, so a mixed-sign quotient with a remainder is one
    // too high: -7 / 2 gives -3 and becomes -4.
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// The columns x of row y (doubled: y2) where the half-plane holds, as first..last (first > last: none).
void plane_columns(const HalfPlane& plane, std::int64_t y2, std::int64_t& first, std::int64_t& last) {
    // Stands for no bound: beyond the device's columns, yet small enough that fill_cut can add one
    // to it without overflow.
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    const std::int64_t scale = 2 * plane.a;  // a X = 2 a x
    // The plane now reads scale * x >= rest. With rest 5, a scale of 2 gives x >= 3 and a scale of
    // -2 gives x <= -3.
    const std::int64_t rest = -(plane.b * y2 + plane.c);
    first = -kFar;
    last = kFar;
    if (scale > 0) {
        first = -floor_div(-rest, scale);  // ceil(rest / scale)
    } else if (scale < 0) {
        last = floor_div(-rest, -scale);
    } else if (rest > 0) {
        // With no x term the row is wholly in or wholly out; here 0 >= rest fails, so the range is
        // left reversed.
        first = kFar;
        last = -kFar;
    }
}

Radial nonzero(Radial r) { return r.x2 == 0 && r.y2 == 0 ? Radial{1, 0} : r; }

// Where the arc's middle lies, in doubled coordinates, far out along its bisector.
void arc_middle(const Box& box, const ArcSweep& sweep, double& x2, double& y2) {
    // Flipping y for a counterclockwise turn makes the angle grow along the sweep either way, so
    // one formula serves both.
    const double flip = sweep.turn == Turn::counterclockwise ? -1 : 1;
    const Radial s = nonzero(sweep.start);
    const Radial e = nonzero(sweep.end);
    const double start = std::atan2(flip * static_cast<double>(s.y2), static_cast<double>(s.x2));
    double turn = std::atan2(flip * static_cast<double>(e.y2), static_cast<double>(e.x2)) - start;
    // Equal directions give 0 and become a whole turn; an end angle below the start wraps, so -90
    // degrees becomes 270.
    if (turn <= 0) turn += 2 * kPi;
    const double middle = start + turn / 2;
    const double reach = 4.0 * (std::abs(static_cast<double>(box.right) - box.left) +
                                std::abs(static_cast<double>(box.bottom) - box.top) + 2);
    x2 = static_cast<double>(box.left) + box.right + reach * std::cos(middle);
    y2 = static_cast<double>(box.top) + box.bottom + flip * reach * std::sin(middle);
}

}  // namespace

CutPlanes cut_planes(const Box& box, const CutShape& shape) {
    CutPlanes planes;
    const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right;
    const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom;
    const ArcSweep& sweep = shape.sweep;
    const std::int64_t flip = sweep.turn == Turn::counterclockwise ? -1 : 1;
    if (shape.cut == Cut::pie) {
        const Radial s = nonzero(sweep.start);
        const Radial e = nonzero(sweep.end);
        // In the sweep's own turning (y flipped), cross(s, p) >= 0 and cross(p, e) >= 0.
        planes.first = {-flip * s.y2, flip * s.x2, flip * (s.y2 * cx2 - s.x2 * cy2)};
        // The constants shift the test from the box centre to the origin. Radials below 2^30 and a
        // doubled centre within 2^28 keep these products within 64 bits.
        planes.second = {flip * e.y2, -flip * e.x2, -flip * (e.y2 * cx2 - e.x2 * cy2)};
        // The cross product's sign tells the sweep from a half turn. Counterclockwise from (1, 0)
        // to (0, -1) gives 1, a quarter turn kept by Y <= cy2 and X >= cx2 together; with the ends
        // swapped it gives -1, and either plane suffices.
        const std::int64_t turn = s.x2 * (flip * e.y2) - (flip * s.y2) * e.x2;
        const std::int64_t along = s.x2 * e.x2 + s.y2 * e.y2;
        if (turn == 0 && along > 0) {
            planes.keep = CutPlanes::Keep::everything;
        } else if (turn > 0) {
            planes.keep = CutPlanes::Keep::both;
        } else if (turn < 0) {
            planes.keep = CutPlanes::Keep::either;
        } else {
            planes.keep = CutPlanes::Keep::first;
        }
        return planes;
    }
    const std::int64_t fx = 2 * static_cast<std::int64_t>(shape.chord_from.x);
    const std::int64_t fy = 2 * static_cast<std::int64_t>(shape.chord_from.y);
    const std::int64_t dx = 2 * (static_cast<std::int64_t>(shape.chord_to.x) - shape.chord_from.x);
    const std::int64_t dy = 2 * (static_cast<std::int64_t>(shape.chord_to.y) - shape.chord_from.y);
    if (dx == 0 && dy == 0) return planes;
    // Zero on the line through both ends, so negating it below swaps the sides and still keeps the
    // chord's own pixels.
    HalfPlane side{-dy, dx, dy * fx - dx * fy};
    double mx = 0;
    double my = 0;
    arc_middle(box, sweep, mx, my);
    if (static_cast<double>(side.a) * mx + static_cast<double>(side.b) * my + static_cast<double>(side.c) < 0) {
        side = {-side.a, -side.b, -side.c};
    }
    planes.keep = CutPlanes::Keep::first;
    planes.first = side;
    return planes;
}

void fill_cut(const Canvas& canvas, const Box& box, const CutShape& shape, const Paint& paint) {
    const SpanPainter fill(canvas, paint, /*repeat_tiles=*/true);
    const ClipBounds& clip = fill.clip();
    if (!fill.active() || clip.empty() || box.left > box.right || box.top > box.bottom) return;
    if (box.left == box.right && box.top == box.bottom) return;
    const bool thin = static_cast<std::int64_t>(box.right) - box.left <= 1 ||
                      static_cast<std::int64_t>(box.bottom) - box.top <= 1;
    const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right;
    const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom;
    const std::int64_t first_row = std::max<std::int64_t>(box.top, clip.top);
    const std::int64_t last_row =
        std::min<std::int64_t>(thin ? static_cast<std::int64_t>(box.bottom) - 1 : box.bottom, clip.bottom - 1);
    if (first_row > last_row) return;
    const std::int64_t from = 2 * first_row - cy2;
    const std::int64_t to = 2 * last_row - cy2;
    const std::int64_t high = std::max(std::abs(from), std::abs(to));
    // When the visible rows straddle the centre, the smallest doubled distance is the parity of
    // cy2: box rows 0 to 9 have cy2 9, and row 4 lies at 8 - 9 = -1. Otherwise the nearer end row
    // sets it.
    const std::int64_t low = from <= 0 && to >= 0 ? cy2 & 1 : std::min(std::abs(from), std::abs(to));
    const EllipseRows region(box.left, box.top, box.right, box.bottom, low, high);
    const CutPlanes planes = cut_planes(box, shape);
    const auto paint_run = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
        const ClippedRun run = clip_run(clip, x0, x1);
        if (!run.empty()) fill.paint(static_cast<int>(y), run);
    };
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        std::int64_t x0 = box.left;
        std::int64_t x1 = static_cast<std::int64_t>(box.right) - 1;
        if (!thin) {
            const std::int64_t h = region.half_width(std::abs(2 * y - cy2));
            if (h < 0) continue;
            // h is a doubled half width: with cx2 9 and h 5 the row spans columns 2 to 7.
            x0 = (cx2 - h) / 2;
            x1 = (cx2 + h) / 2;
        }
        const std::int64_t y2 = 2 * y;
        std::int64_t a0 = x0;
        std::int64_t a1 = x1;
        std::int64_t b0 = 0;
        std::int64_t b1 = -1;
        switch (planes.keep) {
        case CutPlanes::Keep::everything: break;
        case CutPlanes::Keep::first: plane_columns(planes.first, y2, a0, a1); break;
        case CutPlanes::Keep::both: {
            plane_columns(planes.first, y2, a0, a1);
            std::int64_t s0 = 0;
            std::int64_t s1 = 0;
            plane_columns(planes.second, y2, s0, s1);
            a0 = std::max(a0, s0);
            a1 = std::min(a1, s1);
            break;
        }
        // The wedge missing from such a pie can split a row in two. Runs 3..5 and 6..9 merge into
        // 3..9, while 3..5 and 8..9 stay apart; merging keeps shared pixels from being painted
        // twice.
        case CutPlanes::Keep::either:
            plane_columns(planes.first, y2, a0, a1);
            plane_columns(planes.second, y2, b0, b1);
            if (a0 <= a1 && b0 <= b1 && b0 <= a1 + 1 && a0 <= b1 + 1) {
                a0 = std::min(a0, b0);  // the two overlap or touch: one run
                a1 = std::max(a1, b1);
                b1 = b0 - 1;
            }
            break;
        }
        // Plane ranges can reach out to 2^40 or miss the row entirely, so they are cut to the
        // ellipse here; paint_run then applies the clip.
        if (std::max(a0, x0) <= std::min(a1, x1)) paint_run(y, std::max(a0, x0), std::min(a1, x1));
        if (std::max(b0, x0) <= std::min(b1, x1)) paint_run(y, std::max(b0, x0), std::min(b1, x1));
    }
}

}  // namespace kelvo::gdi
