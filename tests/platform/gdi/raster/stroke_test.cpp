/*
 * The stroker's outline and dash walk, read back through the winding number
 * of the outline at chosen points (no scan conversion involved): where caps,
 * joins and dashes begin and end, that every polygon turns the same way, and
 * that the pattern runs on across segments.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/raster/stroke.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

// The number of polygons of the outline that hold (x, y) inside.
int winding_at(const StrokeOutline& outline, double x, double y) {
    int total = 0;
    std::size_t first = 0;
    for (int count : outline.counts) {
        int winding = 0;
        for (int i = 0; i < count; ++i) {
            const StrokePoint& a = outline.points[first + i];
            const StrokePoint& b = outline.points[first + (i + 1) % count];
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && side > 0) ++winding;
            if (a.y > y && b.y <= y && side < 0) --winding;
        }
        total += winding != 0 ? 1 : 0;
        first += static_cast<std::size_t>(count);
    }
    return total;
}

StrokeOutline outline_of(const std::vector<StrokePoint>& points, const StrokeStyle& style, bool closed = false) {
    StrokeOutline outline;
    outline_stroke(StrokePath{points.data(), points.size(), closed}, style, outline);
    return outline;
}

struct Probe {
    const char* what;
    std::vector<StrokePoint> path;
    StrokeCap cap;
    StrokeJoin join;
    double miter_limit;
    StrokePoint at;
    bool covered;
};

TEST(Stroke, CapsAndJoinsReachWhereTheyShould) {
    const std::vector<StrokePoint> flat_line{{0, 0}, {10, 0}};
    // A right-angle turn at (10, 0): the outer corner is towards +x, -y.
    const std::vector<StrokePoint> corner{{0, 0}, {10, 0}, {10, 10}};
    // A sharp turn (about 11 degrees) at (10, 0): its miter, 10.2 times the
    // width, runs out towards +x along the bisector, a little towards -y.
    const std::vector<StrokePoint> sharp{{0, 0}, {10, 0}, {0, 2}};
    const Probe probes[] = {
        {"band's edge", flat_line, StrokeCap::flat, StrokeJoin::round, 10, {5, 1.9}, true},
        {"beyond the band", flat_line, StrokeCap::flat, StrokeJoin::round, 10, {5, 2.1}, false},
        {"flat end", flat_line, StrokeCap::flat, StrokeJoin::round, 10, {10.1, 0}, false},
        {"square end", flat_line, StrokeCap::square, StrokeJoin::round, 10, {11.9, 1.9}, true},
        {"square end's limit", flat_line, StrokeCap::square, StrokeJoin::round, 10, {12.1, 0}, false},
        {"round end", flat_line, StrokeCap::round, StrokeJoin::round, 10, {11.9, 0}, true},
        {"round end's corner", flat_line, StrokeCap::round, StrokeJoin::round, 10, {11.5, 1.5}, false},
        {"round start", flat_line, StrokeCap::round, StrokeJoin::round, 10, {-1.4, 1.4}, true},
        {"round join", corner, StrokeCap::flat, StrokeJoin::round, 10, {11.4, -1.4}, true},
        {"bevel join", corner, StrokeCap::flat, StrokeJoin::bevel, 10, {10.9, -0.9}, true},
        {"bevel join's cut", corner, StrokeCap::flat, StrokeJoin::bevel, 10, {11.1, -1.1}, false},
        {"miter join", corner, StrokeCap::flat, StrokeJoin::miter, 10, {11.9, -1.9}, true},
        {"sharp miter within limit", sharp, StrokeCap::flat, StrokeJoin::miter, 20, {19.95, -0.99}, true},
        {"sharp miter beyond limit", sharp, StrokeCap::flat, StrokeJoin::miter, 10, {13, -0.3}, false},
        {"inner side of a turn", corner, StrokeCap::flat, StrokeJoin::miter, 10, {8.5, 1.5}, true},
    };
    for (const Probe& probe : probes) {
        StrokeStyle style;
        style.width = 4;
        style.cap = probe.cap;
        style.join = probe.join;
        style.miter_limit = probe.miter_limit;
        const StrokeOutline outline = outline_of(probe.path, style);
        EXPECT_EQ(winding_at(outline, probe.at.x, probe.at.y) > 0, probe.covered) << probe.what;
    }
}

TEST(Stroke, EveryPolygonTurnsTheSameWay) {
    const double dashes[] = {7, 3};
    StrokeStyle style;
    style.width = 6;
    style.cap = StrokeCap::square;
    style.join = StrokeJoin::miter;
    style.dashes = dashes;
    style.dash_count = 2;
    const StrokeOutline outline = outline_of({{0, 0}, {40, 3}, {5, 30}, {50, 50}, {50, 0}}, style, true);
    ASSERT_FALSE(outline.counts.empty());
    std::size_t first = 0;
    for (int count : outline.counts) {
        double area = 0;
        for (int i = 0; i < count; ++i) {
            const StrokePoint& a = outline.points[first + i];
            const StrokePoint& b = outline.points[first + (i + 1) % count];
            area += a.x * b.y - b.x * a.y;
        }
        EXPECT_GT(area, 0);
        first += static_cast<std::size_t>(count);
    }
}

TEST(Stroke, DashesRunOnAcrossSegments) {
    // 6 on, 4 off along 10 + 10: the second dash starts 10 in, at the
    // corner, and the third just where the path ends, a dot.
    const std::vector<StrokePoint> path{{0, 0}, {10, 0}, {10, 10}};
    const double dashes[] = {6, 4};
    std::vector<StrokePiece> pieces;
    dash_path(StrokePath{path.data(), path.size(), false}, dashes, 2, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(pieces[2].points.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[2].points[0].y, 10);
    ASSERT_EQ(pieces[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[0].points[1].x, 6);
    ASSERT_EQ(pieces[1].points.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[1].points[0].x, 10);
    EXPECT_DOUBLE_EQ(pieces[1].points[0].y, 0);
    EXPECT_DOUBLE_EQ(pieces[1].points[1].y, 6);
}

TEST(Stroke, DashesFarFromTheViewArePassedOverWithThePatternKeptInStep) {
    // A path 400000 pixels each way through a 100 x 100 view, back and forth:
    // near the view the pieces are those of the whole pattern, and there are
    // only as many as the view shows. Patterns of 2 and of 3 runs (the odd one
    // swaps on and off each time round).
    const StrokeBox near{0, 0, 100, 100};
    const std::vector<std::vector<double>> patterns{{3, 2}, {2.5, 1, 0.75}, {0, 7}};
    // Starts a pattern of 4.25 apart: an odd and an even number of whole patterns passed over.
    for (const double start : {-200000.3, -200004.55})
    for (const std::vector<double>& dashes : patterns) {
        const std::vector<StrokePoint> path{{start, 5}, {200000.7, 5}, {200000.7, 60}, {start, 60}};
        const int count = static_cast<int>(dashes.size());
        std::vector<StrokePiece> every;
        std::vector<StrokePiece> passed;
        dash_path(StrokePath{path.data(), path.size(), false}, dashes.data(), count, every);
        dash_path(StrokePath{path.data(), path.size(), false}, dashes.data(), count, passed, &near);
        const auto in_view = [](const StrokePiece& piece) {
            return std::all_of(piece.points.begin(), piece.points.end(),
                               [](const StrokePoint& p) { return p.x > 2 && p.x < 98; });
        };
        std::vector<const StrokePiece*> shown;
        for (const StrokePiece& piece : every) {
            if (in_view(piece)) shown.push_back(&piece);
        }
        std::vector<const StrokePiece*> kept;
        for (const StrokePiece& piece : passed) {
            if (in_view(piece)) kept.push_back(&piece);
        }
        EXPECT_LT(passed.size(), 200u) << dashes.size() << " runs";
        ASSERT_EQ(kept.size(), shown.size()) << dashes.size() << " runs";
        ASSERT_GT(shown.size(), 20u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ASSERT_EQ(kept[i]->points.size(), shown[i]->points.size()) << i;
            for (std::size_t k = 0; k < shown[i]->points.size(); ++k) {
                EXPECT_NEAR(kept[i]->points[k].x, shown[i]->points[k].x, 1e-6) << dashes.size() << " runs, piece " << i;
                EXPECT_NEAR(kept[i]->points[k].y, shown[i]->points[k].y, 1e-6) << dashes.size() << " runs, piece " << i;
            }
        }
    }
}

TEST(Stroke, ZeroLengthDashesAreDotsAndRepeatsAreDropped) {
    const std::vector<StrokePoint> path{{0, 0}, {0, 0}, {10, 0}};
    const double dashes[] = {0, 5};
    std::vector<StrokePiece> pieces;
    dash_path(StrokePath{path.data(), path.size(), false}, dashes, 2, pieces);
    ASSERT_EQ(pieces.size(), 3u);  // dots at 0, 5 and 10
    for (const StrokePiece& piece : pieces) EXPECT_EQ(piece.points.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[2].points[0].x, 10);

    // A dot takes its cap's shape: round and square cover it, flat leaves nothing.
    StrokeStyle style;
    style.width = 4;
    style.cap = StrokeCap::square;
    EXPECT_GT(winding_at(outline_of({{3, 3}}, style), 4.9, 4.9), 0);
    style.cap = StrokeCap::round;
    EXPECT_EQ(winding_at(outline_of({{3, 3}}, style), 4.9, 4.9), 0);
    EXPECT_GT(winding_at(outline_of({{3, 3}}, style), 4.9, 3), 0);
    style.cap = StrokeCap::flat;
    EXPECT_TRUE(outline_of({{3, 3}}, style).counts.empty());
}

TEST(Stroke, ClosedPathsJoinAtTheirFirstPointAndHaveNoCaps) {
    StrokeStyle style;
    style.width = 4;
    style.cap = StrokeCap::square;
    style.join = StrokeJoin::miter;
    const std::vector<StrokePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const StrokeOutline closed = outline_of(square, style, true);
    EXPECT_GT(winding_at(closed, -1.9, -1.9), 0);   // the miter at the first point
    EXPECT_EQ(winding_at(closed, -1, 5), 1);
    EXPECT_EQ(winding_at(closed, 5, 5), 0);          // the hole
}

TEST(Stroke, BoundsHoldTheMiterAndTheSquareCap) {
    const std::vector<StrokePoint> sharp{{0, 0}, {10, 0}, {0, 1}};
    StrokeStyle style;
    style.width = 4;
    style.join = StrokeJoin::miter;
    style.miter_limit = 30;
    const StrokePath path{sharp.data(), sharp.size(), false};
    const Box box = stroke_bounds(&path, 1, style);
    const StrokeOutline outline = outline_of(sharp, style);
    for (const StrokePoint& p : outline.points) {
        EXPECT_GE(p.x, box.left);
        EXPECT_LE(p.x, box.right);
        EXPECT_GE(p.y, box.top);
        EXPECT_LE(p.y, box.bottom);
    }
}

TEST(Stroke, EllipseDotsAreThePlatformsEllipseInThePensBox) {
    // A dot of width w at (10, 10) covers the ellipse of the box w pixels
    // across whose middle (just right of and below it, for even w) is the
    // point. (Ellipse draws boxes of one or two pixels otherwise than the
    // region of ellipse_rows.h, which dots of such widths follow.)
    for (int width = 3; width <= 12; ++width) {
        SCOPED_TRACE(width);
        StrokeStyle style;
        style.width = width;
        style.ellipse_dots = true;
        const StrokePoint dot{10, 10};
        const StrokePath path{&dot, 1, false};
        testing::TestCanvas stroked(24, 24);
        testing::TestCanvas ellipse(24, 24);
        draw_stroke(stroked.canvas(), &path, 1, style, testing::solid());
        const int left = 10 - width / 2;
        draw_ellipse(ellipse.canvas(), Box{left, left, left + width - 1, left + width - 1}, testing::no_pen(),
                     testing::solid());
        EXPECT_EQ(stroked.logical(), ellipse.logical());
    }
}

}  // namespace
}  // namespace kelvo::gdi
