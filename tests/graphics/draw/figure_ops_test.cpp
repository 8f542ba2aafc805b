// Rounded rectangles, polygons, arcs, pie slices, chords and Bézier curves on
// both targets: where each covers, how the three ways of drawing a figure
// agree, the fill rules, the angles' directions, and calls that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/draw/draw_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using namespace draw_test;
using draw_test::DrawOps;  // not the table of operations of the same name

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr Target kTargets[] = {Target::screen, Target::surface};

class FigureOps : public DrawOps {
protected:
    // The image of `draw` on `target` (the surface made current first).
    std::vector<std::uint32_t> image(Target target, const std::function<void()>& draw) {
        if (target == Target::surface) use(target);
        return figure_image(target, draw);
    }
};

std::uint32_t at(const std::vector<std::uint32_t>& image, int x, int y) { return image[y * kSize + x]; }

enum class Paint { whole, interior };

// draw_ outlines in the line colour only and fill_ has the same outline.
// paint_ covers, in the fill colour, all of what fill_ covers (`whole`: the
// figures whose box paint_ covers like fill_), or the interior fill_ shows
// and nothing beyond its outline (`interior`: the figures whose interior
// stops short of some outline pixels).
void expect_three_ways_agree(const std::vector<std::uint32_t>& outline, const std::vector<std::uint32_t>& filled,
                             const std::vector<std::uint32_t>& painted, Paint paint = Paint::whole) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t pixel = at(outline, x, y);
            ASSERT_TRUE(pixel == 0 || pixel == kRed) << x << "," << y;
            ASSERT_EQ(at(filled, x, y) == kRed, pixel == kRed) << x << "," << y;
            if (paint == Paint::whole || at(filled, x, y) != kRed) {
                ASSERT_EQ(at(painted, x, y), at(filled, x, y) != 0 ? kGreen : 0u) << x << "," << y;
            } else {
                ASSERT_TRUE(at(painted, x, y) == 0 || at(painted, x, y) == kGreen) << x << "," << y;
            }
        }
    }
}

TEST_F(FigureOps, RoundRectanglesReachTheirCornersAndAreDrawnInThreeWaysThatAgree) {
    KNOWN_WINE_DIFFERENCE(RoundRectInAdvancedModeLeavesOutRightAndBottomEdges);
    struct Box {
        RECT corners;
        int corner_width;
        int corner_height;
    };
    const Box boxes[] = {{{10, 12, 50, 40}, 12, 8}, {{50, 40, 10, 12}, 12, 8}, {{5, 5, 30, 20}, 60, 60},
                         {{5, 5, 30, 20}, 0, 0}, {{5, 5, 30, 20}, -4, 6}};
    for (Target target : kTargets) {
        for (const Box& b : boxes) {
            const RECT& r = b.corners;
            SCOPED_TRACE(testing::Message() << target_name(target) << " " << r.left << "," << r.top << "," << r.right
                                            << "," << r.bottom << " corners " << b.corner_width << "x"
                                            << b.corner_height);
            const auto outline = image(
                target, [&] { draw_round_rectangle(r.left, r.top, r.right, r.bottom, b.corner_width, b.corner_height); });
            const auto filled = image(
                target, [&] { fill_round_rectangle(r.left, r.top, r.right, r.bottom, b.corner_width, b.corner_height); });
            const auto painted = image(
                target, [&] { paint_round_rectangle(r.left, r.top, r.right, r.bottom, b.corner_width, b.corner_height); });
            expect_three_ways_agree(outline, filled, painted, Paint::interior);
            const RECT extent = extent_of(outline);
            EXPECT_EQ(extent.left, std::min(r.left, r.right));
            EXPECT_EQ(extent.right, std::max(r.left, r.right));
            EXPECT_EQ(extent.top, std::min(r.top, r.bottom));
            EXPECT_EQ(extent.bottom, std::max(r.top, r.bottom));
            // A rounded corner leaves the box's corner pixel out; a square one covers it.
            const bool rounded = b.corner_width > 2 && b.corner_height > 2;
            EXPECT_EQ(at(outline, extent.left, extent.top), rounded ? 0u : kRed);
        }
    }
}

// A five-pointed star drawn in one stroke crosses itself: its centre is
// wound round twice, so the winding rule fills it and the even-odd rule
// leaves it out; the points are inside under both.
TEST_F(FigureOps, PolygonsAreFilledByTheRuleGiven) {
    const POINT star[] = {{32, 4}, {48, 56}, {6, 22}, {58, 22}, {16, 56}};
    const POINT centre{32, 32}, point_tip{32, 12};
    for (Target target : kTargets) {
        SCOPED_TRACE(target_name(target));
        const auto winding = image(target, [&] { fill_polygon(star, 5, WINDING); });
        const auto alternate = image(target, [&] { fill_polygon(star, 5, ALTERNATE); });
        EXPECT_EQ(at(winding, centre.x, centre.y), kGreen);
        EXPECT_EQ(at(alternate, centre.x, centre.y), 0u);
        EXPECT_EQ(at(winding, point_tip.x, point_tip.y), kGreen);
        EXPECT_EQ(at(alternate, point_tip.x, point_tip.y), kGreen);
        // The closing edge, from the last point back to the first, is drawn.
        const auto outline = image(target, [&] { draw_polygon(star, 5); });
        EXPECT_EQ(at(outline, 24, 30), kRed);
        expect_three_ways_agree(outline, winding, image(target, [&] { paint_polygon(star, 5, WINDING); }),
                                Paint::interior);
    }
}

// Several polygons fill as one area: a square inside another (both wound the
// same way) is a hole by the even-odd rule and filled by the winding rule.
// Several polylines stay apart: nothing joins one's end to the next's start.
TEST_F(FigureOps, SeveralFiguresInOneCall) {
    const POINT squares[] = {{4, 4}, {60, 4}, {60, 60}, {4, 60}, {20, 20}, {44, 20}, {44, 44}, {20, 44}};
    const int counts[] = {4, 4};
    const POINT lines[] = {{4, 10}, {20, 10}, {40, 10}, {60, 10}};
    const int line_counts[] = {2, 2};
    for (Target target : kTargets) {
        SCOPED_TRACE(target_name(target));
        const auto alternate = image(target, [&] { fill_polygons(squares, counts, 2, ALTERNATE); });
        const auto winding = image(target, [&] { fill_polygons(squares, counts, 2, WINDING); });
        EXPECT_EQ(at(alternate, 32, 32), 0u);
        EXPECT_EQ(at(winding, 32, 32), kGreen);
        EXPECT_EQ(at(alternate, 10, 32), kGreen);
        const auto outlines = image(target, [&] { draw_polygons(squares, counts, 2); });
        EXPECT_EQ(at(outlines, 20, 32), kRed);
        EXPECT_EQ(at(outlines, 4, 32), kRed);
        EXPECT_EQ(at(outlines, 32, 32), 0u);
        expect_three_ways_agree(outlines, alternate,
                                image(target, [&] { paint_polygons(squares, counts, 2, ALTERNATE); }), Paint::interior);
        const auto polylines = image(target, [&] { draw_polylines(lines, line_counts, 2); });
        EXPECT_EQ(at(polylines, 10, 10), kRed);
        EXPECT_EQ(at(polylines, 50, 10), kRed);
        EXPECT_EQ(at(polylines, 30, 10), 0u);
    }
}

// Angles turn counterclockwise as seen on the target, from +x towards -y.
// The ellipse fits (12, 12)-(52, 52): centre (32, 32), radius 20.
TEST_F(FigureOps, ArcsRunFromTheirStartAngleThroughTheirSweep) {
    struct Quadrant {
        double start;
        double sweep;
        bool right;  // the arc lies right of the centre, else left
        bool up;     // the arc lies above the centre, else below
    };
    const Quadrant quadrants[] = {{0, 90, true, true},     {0, -90, true, false}, {90, 90, false, true},
                                  {180, -90, false, true}, {-90, 90, true, false}, {720 + 180, 90, false, false}};
    for (Target target : kTargets) {
        for (const Quadrant& q : quadrants) {
            SCOPED_TRACE(testing::Message() << target_name(target) << " from " << q.start << " through " << q.sweep);
            const auto arc = image(target, [&] { draw_arc(12, 12, 52, 52, q.start, q.sweep); });
            const RECT extent = extent_of(arc);
            ASSERT_LE(extent.left, extent.right) << "nothing drawn";
            EXPECT_EQ(q.right ? extent.left >= 31 : extent.right <= 33, true);
            EXPECT_EQ(q.up ? extent.bottom <= 33 : extent.top >= 31, true);
            // It runs most of the way to both ends of the quarter (where
            // exactly a radial stops an arc is the platform's to round).
            EXPECT_GE(extent.right - extent.left, 16) << "width";
            EXPECT_GE(extent.bottom - extent.top, 16) << "height";
        }
    }
}

TEST_F(FigureOps, PiesAndChordsCloseTheirArcs) {
    for (Target target : kTargets) {
        SCOPED_TRACE(target_name(target));
        // The quarter from 0 to 90 degrees: (52, 32) round to (32, 12). The
        // centre may round either way on a line through it, and where a
        // radial stops the arc is the platform's to round, so the radii and
        // the chord are looked for within a pixel or two.
        const auto red_at = [](const std::vector<std::uint32_t>& image, POINT a, POINT b) {
            for (int y = a.y; y <= b.y; ++y) {
                for (int x = a.x; x <= b.x; ++x) {
                    if (at(image, x, y) == kRed) return true;
                }
            }
            return false;
        };
        const auto pie = image(target, [&] { fill_pie(12, 12, 52, 52, 0, 90); });
        EXPECT_TRUE(red_at(pie, {40, 31}, {40, 32})) << "the radius to 0 degrees";
        EXPECT_TRUE(red_at(pie, {31, 20}, {33, 20})) << "the radius to 90 degrees";
        EXPECT_EQ(at(pie, 38, 26), kGreen) << "inside the slice";
        EXPECT_EQ(at(pie, 26, 38), 0u) << "the rest of the ellipse";
        const auto chord = image(target, [&] { fill_chord(12, 12, 52, 52, 0, 90); });
        EXPECT_TRUE(red_at(chord, {42, 22}, {42, 23})) << "on the chord";
        EXPECT_EQ(at(chord, 44, 20), kGreen) << "between the chord and the arc";
        EXPECT_EQ(at(chord, 38, 26), 0u) << "on the centre's side of the chord";
        expect_three_ways_agree(image(target, [&] { draw_pie(12, 12, 52, 52, 0, 90); }), pie,
                                image(target, [&] { paint_pie(12, 12, 52, 52, 0, 90); }), Paint::interior);
        expect_three_ways_agree(image(target, [&] { draw_chord(12, 12, 52, 52, 0, 90); }), chord,
                                image(target, [&] { paint_chord(12, 12, 52, 52, 0, 90); }), Paint::interior);
        // All the way round, each is the ellipse.
        EXPECT_EQ(image(target, [&] { draw_arc(12, 12, 52, 52, 30, 360); }),
                  image(target, [&] { draw_ellipse(12, 12, 52, 52); }));
        EXPECT_EQ(image(target, [&] { fill_pie(12, 12, 52, 52, 30, -400); }),
                  image(target, [&] { fill_ellipse(12, 12, 52, 52); }));
    }
}

TEST_F(FigureOps, BezierCurvesPassThroughTheirEndsWithinTheirControlPoints) {
    const POINT curve[] = {{5, 50}, {5, 5}, {58, 5}, {58, 50}, {58, 60}, {30, 60}, {30, 40}};
    for (Target target : kTargets) {
        SCOPED_TRACE(target_name(target));
        const auto drawn_curve = image(target, [&] { draw_bezier(curve, 7); });
        EXPECT_EQ(at(drawn_curve, 5, 50), kRed);
        EXPECT_EQ(at(drawn_curve, 58, 50), kRed);
        const RECT extent = extent_of(drawn_curve);
        // The first curve's highest point is a quarter of the way to its control points: y = 16.25.
        EXPECT_GE(extent.top, 15);
        EXPECT_LE(extent.top, 17);
        EXPECT_GE(extent.left, 5);
        EXPECT_LE(extent.right, 58);
        EXPECT_LE(extent.bottom, 60);
        EXPECT_EQ(at(drawn_curve, 30, 40) == kRed || at(drawn_curve, 30, 41) == kRed, true) << "the second curve's end";
    }
}

// A polygon of a million points, round a circle, draws like any other.
TEST_F(FigureOps, PolygonsOfAMillionPointsAreFilled) {
    constexpr int kPoints = 1000000;
    std::vector<POINT> circle(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * 3.141592653589793 * i / kPoints;
        circle[i] = {static_cast<LONG>(std::lround(32 + 24 * std::cos(angle))),
                     static_cast<LONG>(std::lround(32 + 24 * std::sin(angle)))};
    }
    for (Target target : kTargets) {
        SCOPED_TRACE(target_name(target));
        const auto filled = image(target, [&] { fill_polygon(circle.data(), kPoints, WINDING); });
        EXPECT_EQ(at(filled, 32, 32), kGreen);
        EXPECT_EQ(at(filled, 2, 2), 0u);
        const RECT extent = extent_of(filled);
        EXPECT_EQ(extent.left, 8);
        EXPECT_EQ(extent.right, 56);
    }
}

// Calls that describe no figure draw nothing, on either target.
TEST_F(FigureOps, CallsThatDescribeNoFigureDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const POINT points[] = {{1, 1}, {30, 5}, {10, 40}, {50, 50}, {3, 60}, {60, 3}, {7, 7}};
    const int bad_counts[] = {3, 1};
    const int negative_counts[] = {-3, 4};
    const int huge_counts[] = {0x7FFFFFFF, 0x7FFFFFFF};
    struct NoFigure {
        const char* name;
        std::function<void()> draw;
    };
    const NoFigure cases[] = {
        {"polygon of one point", [&] { fill_polygon(points, 1, WINDING); }},
        {"polygon of no points", [&] { draw_polygon(nullptr, 5); }},
        {"polygon of a negative count", [&] { draw_polygon(points, -5); }},
        {"unknown fill rule", [&] { fill_polygon(points, 3, 7); }},
        {"polygons with a figure of one point", [&] { fill_polygons(points, bad_counts, 2, ALTERNATE); }},
        {"polygons with a negative count", [&] { paint_polygons(points, negative_counts, 2, ALTERNATE); }},
        {"polygons beyond an int's count", [&] { draw_polygons(points, huge_counts, 2); }},
        {"no polygons", [&] { draw_polygons(points, bad_counts, 0); }},
        {"no counts", [&] { draw_polylines(points, nullptr, 2); }},
        {"polylines with a figure of one point", [&] { draw_polylines(points, bad_counts, 2); }},
        {"arc of no sweep", [&] { draw_arc(10, 10, 50, 50, 30, 0); }},
        {"arc from NaN", [&] { draw_arc(10, 10, 50, 50, nan, 90); }},
        {"pie through NaN", [&] { fill_pie(10, 10, 50, 50, 0, nan); }},
        {"chord through infinity", [&] { fill_chord(10, 10, 50, 50, 0, infinity); }},
        {"pie from minus infinity", [&] { draw_pie(10, 10, 50, 50, -infinity, 45); }},
        {"Bezier of three points", [&] { draw_bezier(points, 3); }},
        {"Bezier of six points", [&] { draw_bezier(points, 6); }},
        {"Bezier of no points", [&] { draw_bezier(nullptr, 4); }},
    };
    const std::vector<std::uint32_t> black(kSize * kSize, 0u);
    for (Target target : kTargets) {
        for (const NoFigure& c : cases) {
            SCOPED_TRACE(testing::Message() << target_name(target) << ": " << c.name);
            EXPECT_EQ(image(target, c.draw), black);
        }
    }
}

}  // namespace
