/*
 * Arcs and their pies and chords: the fast fill_cut against
 * fill_cut_reference on seeded random cases (boxes on and off the canvas,
 * sweeps either way, of a whole turn, a half turn and more, chords, solid and
 * masked tiled paint, narrowed clips, bottom-up canvases); and arc_pixels
 * held to what Ellipse draws: every arc pixel is one of the ellipse's 1-pixel
 * outline, each once, within the sweep, and a whole turn is all of them;
 * flatten_arc's polyline for wide pens kept to the ellipse and the sweep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/arc_path.h"
#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

// Checks a fast arc fill against a reference fill, arc pixels against the outline from
// draw_ellipse, and flattened arcs against the measured distance to the true ellipse. random_box
// and random_sweep supply the seeded cases, and describe turns a case into text for failure
// messages. Points go to within_sweep as doubled offsets from the box's centre, so a centre on a
// half pixel stays a whole number. Cases in a test share one generator, so adding or reordering a
// draw changes the cases after it.
std::string describe(const Box& box, const ArcSweep& sweep) {
    return "box " + std::to_string(box.left) + "," + std::to_string(box.top) + ".." + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + " radials " + std::to_string(sweep.start.x2) + "," +
           std::to_string(sweep.start.y2) + " to " + std::to_string(sweep.end.x2) + "," + std::to_string(sweep.end.y2) +
           (sweep.turn == Turn::clockwise ? " clockwise" : " counterclockwise");
}

// Sizes go up to 60, or 400 for about one box in four, and may be 0. The ranges keep the box's
// centre within about 10 pixels of the canvas: with a width of 90 and w of 60, left runs from -40
// to 70 and the centre from -10 to 100.
Box random_box(std::mt19937& random, int width, int height) {
    std::uniform_int_distribution<int> size(0, random() % 4 == 0 ? 400 : 60);
    const int w = size(random);
    const int h = size(random);
    std::uniform_int_distribution<int> left(-w / 2 - 10, width - w / 2 + 10);
    std::uniform_int_distribution<int> top(-h / 2 - 10, height - h / 2 + 10);
    const int l = left(random);
    const int t = top(random);
    return {l, t, l + w, t + h};
}

// Random radials would seldom line up exactly, so about two cases in five force it: three times
// the start points the same way, and the negated start the opposite way. Both components of a
// radial may come out 0, which gives it no direction; a caller that needs one has to replace it.
ArcSweep random_sweep(std::mt19937& random) {
    std::uniform_int_distribution<int> radial(-300, 300);
    ArcSweep sweep;
    sweep.start = {radial(random), radial(random)};
    switch (random() % 5) {
    case 0: sweep.end = {sweep.start.x2 * 3, sweep.start.y2 * 3}; break;   // a whole turn
    case 1: sweep.end = {-sweep.start.x2, -sweep.start.y2}; break;         // a half turn
    default: sweep.end = {radial(random), radial(random)}; break;
    }
    sweep.turn = random() % 2 == 0 ? Turn::counterclockwise : Turn::clockwise;
    return sweep;
}

TEST(ArcFill, FastFillMatchesTheReferenceOnSeededCases) {
    std::mt19937 random(20261217);
    // The four values differ, so reading the tile at a wrong offset changes the result.
    const std::uint32_t tile[4] = {0x11, 0x22, 0x33, 0x44};
    const std::uint8_t mask[4] = {1, 0, 0, 1};
    for (int i = 0; i < 400; ++i) {
        const int width = 20 + static_cast<int>(random() % 100);
        const int height = 20 + static_cast<int>(random() % 80);
        const bool bottom_up = random() % 4 == 0;
        TestCanvas fast(width, height, bottom_up);
        TestCanvas reference(width, height, bottom_up);
        if (random() % 3 == 0) {
            // The cast comes before the subtraction because random() is unsigned and would wrap
            // below zero. Left and top run from -5 to 4, so a clip may start outside the canvas.
            const int left = static_cast<int>(random() % 10) - 5;
            const int top = static_cast<int>(random() % 10) - 5;
            fast.clip(left, top, width - 7, height + 5);
            reference.clip(left, top, width - 7, height + 5);
        }
        const Box box = random_box(random, width, height);
        CutShape shape;
        shape.cut = random() % 2 == 0 ? Cut::pie : Cut::chord;
        shape.sweep = random_sweep(random);
        // The chord closes the shape, so it runs from where the sweep ends back to where it
        // starts.
        shape.chord_from = radial_meets_ellipse(box, shape.sweep.end);
        shape.chord_to = radial_meets_ellipse(box, shape.sweep.start);
        Paint paint;
        paint.kind = random() % 3 == 0 ? Paint::Kind::tile : Paint::Kind::solid;
        paint.pixel = testing::kFill;
        paint.tile = tile;
        paint.mask = random() % 2 == 0 ? mask : nullptr;
        paint.tile_width = 2;
        paint.tile_height = 2;
        paint.origin_x = static_cast<int>(random() % 5);
        fill_cut(fast.canvas(), box, shape, paint);
        fill_cut_reference(reference.canvas(), box, shape, paint);
        ASSERT_EQ(fast.logical(), reference.logical())
            << "case " << i << (shape.cut == Cut::pie ? " pie " : " chord ") << describe(box, shape.sweep);
    }
}

// The pixels a 1-pixel pen draws for Ellipse over `box`, on a canvas of the given size.
std::set<std::pair<int, int>> ellipse_outline(const Box& box, int width, int height) {
    TestCanvas canvas(width, height);
    Stroke stroke;
    stroke.visible = true;
    stroke.pixel = testing::kPen;
    draw_ellipse(canvas.canvas(), box, stroke, Paint{});
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (canvas.at(x, y) == testing::kPen) pixels.insert({x, y});
        }
    }
    return pixels;
}

// Compares two sets in both directions: the arc's pixels must be in the outline and the sweep, and
// the outline's pixels within the sweep must be on the arc. Boxes may reach off the canvas, so
// arc_pixels gets the same bounds as the canvas that ellipse_outline draws on.
TEST(ArcPixels, AreTheEllipsesOwnOutlinePixelsWithinTheSweep) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const int width = 90;
        const int height = 70;
        const Box box = random_box(random, width, height);
        const ArcSweep sweep = random_sweep(random);
        const std::vector<DevicePoint> arc = arc_pixels(box, sweep, ClipBounds{0, 0, width, height});
        const std::set<std::pair<int, int>> outline = ellipse_outline(box, width, height);
        std::set<std::pair<int, int>> seen;
        // Twice the centre: a box from 0 to 5 has its centre at 2.5 and cx2 is 5, so pixel 4 gives
        // 2 * 4 - 5 = 3, one and a half pixels to the right. The 64-bit sum can't overflow for
        // large coordinates.
        const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right;
        const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom;
        for (const DevicePoint& p : arc) {
            ASSERT_TRUE(outline.count({p.x, p.y})) << "case " << i << " " << describe(box, sweep) << " pixel " << p.x
                                                   << "," << p.y << " is not the ellipse's";
            // insert reports false for a pixel already seen. Under an XOR pen a repeated pixel
            // would cancel itself out.
            ASSERT_TRUE(seen.insert({p.x, p.y}).second) << "case " << i << " pixel drawn twice";
            ASSERT_TRUE(within_sweep(sweep, 2 * p.x - cx2, 2 * p.y - cy2)) << "case " << i << " " << describe(box, sweep);
        }
        // Every outline pixel within the sweep is on the arc.
        for (const auto& [x, y] : outline) {
            if (within_sweep(sweep, 2 * x - cx2, 2 * y - cy2)) {
                ASSERT_TRUE(seen.count({x, y})) << "case " << i << " " << describe(box, sweep) << " misses " << x << ","
                                                << y;
            }
        }
    }
}

TEST(ArcPixels, RunInOrderAlongTheSweep) {
    // A quarter of a circle, counterclockwise on the screen from the right to the top, and back clockwise.
    const Box box{0, 0, 40, 40};
    // y grows downwards on the screen, so (0, -100) points up.
    ArcSweep sweep{{100, 0}, {0, -100}, Turn::counterclockwise};
    const std::vector<DevicePoint> up = arc_pixels(box, sweep, ClipBounds{0, 0, 41, 41});
    ASSERT_GT(up.size(), 20u);
    EXPECT_EQ(up.front().x, 40);
    EXPECT_EQ(up.back().y, 0);
    for (std::size_t i = 1; i < up.size(); ++i) {
        // Neighbours along the outline touch, sides or corners.
        EXPECT_LE(std::abs(up[i].x - up[i - 1].x), 1) << i;
        EXPECT_LE(std::abs(up[i].y - up[i - 1].y), 1) << i;
    }
    // Swapping the ends alone would select the other three quarters. Turning the other way as well
    // gives the same quarter walked backwards, so the reversed list must match pixel for pixel.
    std::swap(sweep.start, sweep.end);
    sweep.turn = Turn::clockwise;
    std::vector<DevicePoint> down = arc_pixels(box, sweep, ClipBounds{0, 0, 41, 41});
    std::reverse(down.begin(), down.end());
    ASSERT_EQ(down.size(), up.size());
    for (std::size_t i = 0; i < up.size(); ++i) EXPECT_TRUE(up[i].x == down[i].x && up[i].y == down[i].y) << i;
}

// The rows at (10, 0) and (0, -10) lie on the quarter's radials. (5, -5) is inside the
// counterclockwise quarter but outside the clockwise one with the same radials. Radials in one
// direction, (3, 4) and (6, 8), make a whole turn, which takes in any point.
TEST(ArcPixels, WithinSweepDecidesTheRadialsThemselvesAsInside) {
    struct Row {
        ArcSweep sweep;
        std::int64_t x2, y2;
        bool inside;
    };
    const ArcSweep quarter{{10, 0}, {0, -10}, Turn::counterclockwise};  // right to top on the screen
    const ArcSweep quarter_clockwise{{10, 0}, {0, -10}, Turn::clockwise};  // right, down, left, to top
    const ArcSweep whole{{3, 4}, {6, 8}, Turn::clockwise};
    const ArcSweep half{{10, 0}, {-10, 0}, Turn::counterclockwise};
    const Row rows[] = {
        {quarter, 5, -5, true},           {quarter, 5, 5, false},  {quarter, 10, 0, true},
        {quarter, 0, -10, true},          {quarter, -5, -5, false}, {quarter_clockwise, 5, 5, true},
        {quarter_clockwise, 5, -5, false}, {whole, -7, 1, true},    {half, 0, -3, true},
        {half, 0, 3, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(within_sweep(row.sweep, row.x2, row.y2), row.inside) << describe(Box{}, row.sweep) << " at " << row.x2
                                                                       << "," << row.y2;
    }
}

// The distance from (x, y) to the line through the centre along `radial`, in pixels.
double off_radial(const Radial& radial, double x, double y) {
    // The cross product divided by the radial's length: for (3, 4) and the point (4, 3) that is |3
    // * 3 - 4 * 4| / 5 = 1.4. The line runs both ways from the centre, so a point on the opposite
    // side can also give 0.
    const double length = std::hypot(static_cast<double>(radial.x2), static_cast<double>(radial.y2));
    return length == 0 ? std::fabs(y) : std::fabs(radial.x2 * y - radial.y2 * x) / length;
}

// The distance from (x, y) to the ellipse of radii a and b round the origin,
// found by sampling its angle ever more finely round the nearest sample.
double distance_to_ellipse(double x, double y, double a, double b) {
    constexpr double kTurn = 6.283185307179586;
    double best_t = 0;
    double best = HUGE_VAL;
    double from = 0;
    double span = kTurn;
    // The first pass steps by 1/200 of a turn. Each later span is a fiftieth of the one before,
    // four of its steps wide and centred on the best sample, so the sixth pass steps by about
    // 1e-10 radians. Samples lie on the ellipse, so apart from floating-point error the result
    // can't be below the true distance.
    for (int pass = 0; pass < 6; ++pass) {
        for (int k = 0; k <= 200; ++k) {
            const double t = from + span * k / 200;
            const double d = std::hypot(x - a * std::cos(t), y - b * std::sin(t));
            if (d < best) {
                best = d;
                best_t = t;
            }
        }
        span /= 50;
        from = best_t - span / 2;
    }
    return best;
}

TEST(ArcPath, FollowsTheEllipseWithinTheSweepFromEndToEnd) {
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        Box box = random_box(random, 200, 200);
        ArcSweep sweep = random_sweep(random);
        // A radial of (0, 0) has no direction to measure against, so it becomes one to the right.
        if (sweep.start.x2 == 0 && sweep.start.y2 == 0) sweep.start = {1, 0};
        if (sweep.end.x2 == 0 && sweep.end.y2 == 0) sweep.end = {1, 0};
        std::vector<DevicePoint> points;
        flatten_arc(box, sweep, points);
        ASSERT_FALSE(points.empty()) << describe(box, sweep);
        const double cx = (box.left + box.right) / 2.0;
        const double cy = (box.top + box.bottom) / 2.0;
        const double a = (box.right - box.left) / 2.0;
        const double b = (box.bottom - box.top) / 2.0;
        // The radials point the same way when their cross product is 0 and their dot product
        // positive: (3, 4) and (9, 12) give 36 - 36 = 0 and 75. A half turn also has a cross
        // product of 0, but a negative dot product.
        const bool whole = sweep.start.x2 * sweep.end.y2 == sweep.start.y2 * sweep.end.x2 &&
                           sweep.start.x2 * sweep.end.x2 + sweep.start.y2 * sweep.end.y2 > 0;
        if (whole) {
            EXPECT_TRUE(points.front().x == points.back().x && points.front().y == points.back().y)
                << "case " << i << " " << describe(box, sweep) << ": the whole ellipse closes";
        }
        const double step = 2 * std::sqrt(std::max(a, b)) + 2;  // a chord a quarter pixel off the curve, and rounding
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double x = points[k].x - cx;
            const double y = points[k].y - cy;
            // Rounding a point of the curve to whole pixels moves it by at most 0.71, so 1.0
            // leaves a margin. Ellipses with a radius under 3 skip this check but not the two
            // below.
            if (a >= 3 && b >= 3) {
                ASSERT_LE(distance_to_ellipse(x, y, a, b), 1.0)
                    << "case " << i << " " << describe(box, sweep) << " point " << k;
            }
            if (k > 0) {
                ASSERT_LE(std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y), step)
                    << "case " << i << " " << describe(box, sweep) << " point " << k;
            }
            // Within the sweep, but for rounding next to its radials.
            if (off_radial(sweep.start, x, y) > 1 && off_radial(sweep.end, x, y) > 1) {
                ASSERT_TRUE(within_sweep(sweep, 2 * points[k].x - (box.left + box.right),
                                         2 * points[k].y - (box.top + box.bottom)))
                    << "case " << i << " " << describe(box, sweep) << " point " << k;
            }
        }
        if (a >= 3 && b >= 3 && !whole) {
            // The ends lie on their radials, on their side of the centre.
            const DevicePoint& first = points.front();
            const DevicePoint& last = points.back();
            EXPECT_LE(off_radial(sweep.start, first.x - cx, first.y - cy), 1.0) << "case " << i << " " << describe(box, sweep);
            // off_radial measures to the whole line, so the sign of the dot product confirms that
            // the point is on the radial's own side of the centre.
            EXPECT_GE(sweep.start.x2 * (first.x - cx) + sweep.start.y2 * (first.y - cy), 0) << "case " << i;
            EXPECT_LE(off_radial(sweep.end, last.x - cx, last.y - cy), 1.0) << "case " << i << " " << describe(box, sweep);
            EXPECT_GE(sweep.end.x2 * (last.x - cx) + sweep.end.y2 * (last.y - cy), 0) << "case " << i;
        }
    }
}

TEST(ArcPath, DegenerateBoxesGiveFewPointsOnTheirSegment) {
    // The boxes are a point, a horizontal segment, a vertical one, and one reaching 2^27 pixels
    // each way from its centre.
    const struct {
        Box box;
        ArcSweep sweep;
    } cases[] = {
        {{5, 5, 5, 5}, {{2, 0}, {0, 2}, Turn::counterclockwise}},
        {{0, 7, 30, 7}, {{2, 1}, {2, 1}, Turn::clockwise}},
        {{4, 0, 4, 50}, {{-1, -3}, {1, 5}, Turn::counterclockwise}},
        {{-134217728, -134217728, 134217728, 134217728}, {{1, 0}, {1, 0}, Turn::counterclockwise}},
    };
    for (const auto& c : cases) {
        std::vector<DevicePoint> points;
        flatten_arc(c.box, c.sweep, points);
        ASSERT_FALSE(points.empty()) << describe(c.box, c.sweep);
        // The limit is 131073 points, so even the largest box must give a polyline of bounded
        // length.
        EXPECT_LE(points.size(), (1u << 17) + 1) << describe(c.box, c.sweep);
        for (const DevicePoint& p : points) {
            // Both limits are included. The box from (0, 7) to (30, 7) has no height, so y can
            // only be 7 and the points have to lie on the segment.
            ASSERT_TRUE(p.x >= c.box.left && p.x <= c.box.right && p.y >= c.box.top && p.y <= c.box.bottom)
                << describe(c.box, c.sweep) << " point " << p.x << "," << p.y;
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
