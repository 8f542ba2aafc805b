// Arcs, pies, chords and Bézier curves at the GDI level, as the platform draws
// them: the arc direction, which pixels of the ellipse an arc takes, which
// calls use and move the current position, the brush inside pies and chords,
// and bad input. Uses the platform's API only, so it also builds for Windows
// and runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// A grey that neither the pen nor the brush makes, so a pixel with this value was not drawn on by
// either.
constexpr std::uint32_t kUntouched = 0x00333333;
constexpr std::uint32_t kPenPixel = 0x00FFFFFF;
// The same colour as the fixture's RGB(200, 60, 30). A pixel word has red in the high byte, giving
// C8 3C 1E, whereas a COLORREF has red in the low byte and would read 0x001E3CC8.
constexpr std::uint32_t kBrushPixel = 0x00C83C1E;

// A 48 x 48 surface, every pixel kUntouched, a white 1-pixel pen and a solid brush selected.
class CurveSurface : public ::testing::Test {
protected:
    CurveSurface() : surface_(48, 48) {
        surface_.fill(kUntouched);
        pen_ = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        brush_ = CreateSolidBrush(RGB(200, 60, 30));
        // SelectObject returns the object it replaces. Both are kept so that the destructor can
        // put them back.
        old_pen_ = SelectObject(dc(), pen_);
        old_brush_ = SelectObject(dc(), brush_);
    }
    // The old objects go back in first, so that the pen and brush are no longer selected when they
    // are deleted. The surface is a member and is destroyed after this body, so its DC is still
    // there for these calls.
    ~CurveSurface() override {
        SelectObject(dc(), old_pen_);
        SelectObject(dc(), old_brush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }

    HDC dc() const { return surface_.dc(); }
    std::vector<std::uint32_t> pixels() const {
        // GDI may hold drawing calls in a batch. The surface's memory is read directly, so the
        // batch has to be flushed first or the latest drawing could be missed.
        GdiFlush();
        return surface_.snapshot();
    }
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return surface_.at(x, y);
    }
    void clear() const {
        // Flushing before the fill keeps earlier drawing that is still batched from landing on the
        // cleared surface.
        GdiFlush();
        surface_.fill(kUntouched);
    }
    // How many pixels hold `pixel` in the columns x0..x1 and rows y0..y1.
    int count(std::uint32_t pixel, int x0, int y0, int x1, int y1) const {
        // Both ends of each range are counted, so 0, 0, 47, 47 covers the whole surface.
        GdiFlush();
        int total = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) total += surface_.at(x, y) == pixel ? 1 : 0;
        return total;
    }
    struct FailingCall {
        const char* name;
        std::function<BOOL()> call;
    };
    // Each call fails, draws nothing and leaves the current position alone.
    void expect_failures(const std::vector<FailingCall>& cases) const;

    POINT position() const {
        POINT point{};
        GetCurrentPositionEx(dc(), &point);
        return point;
    }

    TestSurface surface_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ old_pen_ = nullptr;
    HGDIOBJ old_brush_ = nullptr;
};

// The two valid directions are 1 and 2, which leaves 0 free to signal failure. 3 and 0 are the
// values just outside, and after both refusals the direction must still be the clockwise one set
// before.
TEST_F(CurveSurface, ArcDirectionStartsCounterclockwiseAndTakesOnlyTheTwoDirections) {
    EXPECT_EQ(GetArcDirection(dc()), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(SetArcDirection(dc(), AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(GetArcDirection(dc()), AD_CLOCKWISE);
    SetLastError(0);
    EXPECT_EQ(SetArcDirection(dc(), 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetArcDirection(dc(), 0), 0);
    EXPECT_EQ(GetArcDirection(dc()), AD_CLOCKWISE);
    EXPECT_EQ(SetArcDirection(nullptr, AD_CLOCKWISE), 0);
    EXPECT_EQ(GetArcDirection(nullptr), 0);
}

TEST_F(CurveSurface, ArcOfTheWholeEllipseIsEllipsesOutlineLessItsLastPixel) {
    SelectObject(dc(), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Ellipse(dc(), 2, 2, 41, 31));
    const std::vector<std::uint32_t> ellipse = pixels();
    clear();
    // The start and end points are the same, so both radials coincide, and an arc between
    // coinciding radials goes all the way round.
    ASSERT_TRUE(Arc(dc(), 2, 2, 41, 31, 60, 60, 60, 60));
    const std::vector<std::uint32_t> arc = pixels();
    int missing = 0;
    for (std::size_t i = 0; i < arc.size(); ++i) {
        // The comparison runs in two directions: no arc pixel may lie off the ellipse's outline,
        // while outline pixels that the arc lacks are counted and must come to exactly one.
        EXPECT_FALSE(arc[i] == kPenPixel && ellipse[i] != kPenPixel) << "pixel " << i << " is not the ellipse's";
        missing += ellipse[i] == kPenPixel && arc[i] != kPenPixel ? 1 : 0;
    }
    EXPECT_EQ(missing, 1);
}

// A circle in 2..40 each way, centre (21, 21): quarter arcs from the right to the top.
TEST_F(CurveSurface, ArcTurnsTheDcsWayFromTheStartRadialToTheEndOne) {
    struct Case {
        int direction;
        int upper_right, upper_left, lower_left, lower_right;  // pixels drawn in each quadrant, beyond the axes
    };
    for (const Case& c : {Case{AD_COUNTERCLOCKWISE, 1, 0, 0, 0}, Case{AD_CLOCKWISE, 0, 1, 1, 1}}) {
        clear();
        // The direction belongs to the DC and outlives the call, so each round sets its own.
        SetArcDirection(dc(), c.direction);
        ASSERT_TRUE(Arc(dc(), 2, 2, 41, 41, 47, 21, 21, 0));
        // The four areas used below leave out columns and rows 20 to 22. An arc's end on an axis
        // can therefore not count as drawing in the neighbouring quadrant.
        const auto drawn = [&](int x0, int y0, int x1, int y1) { return count(kPenPixel, x0, y0, x1, y1) > 0 ? 1 : 0; };
        EXPECT_EQ(drawn(23, 0, 47, 19), c.upper_right) << c.direction;
        EXPECT_EQ(drawn(0, 0, 19, 19), c.upper_left) << c.direction;
        EXPECT_EQ(drawn(0, 23, 19, 47), c.lower_left) << c.direction;
        EXPECT_EQ(drawn(23, 23, 47, 47), c.lower_right) << c.direction;
    }
}

// Arc is the contrast: it must leave the position at (7, 9). The others end on their last point:
// ArcTo at the top of the circle, (21, 2), and PolyBezierTo at its last control point. AngleArc
// takes positive sweeps as counterclockwise and y grows downwards, so from centre (20, 20) with
// radius 10 a sweep of 90 ends at (20, 10) and one of -90 at (20, 30).
TEST_F(CurveSurface, CallsThatUseTheCurrentPositionLeaveItAtTheirEnd) {
    const POINT bezier[] = {{10, 30}, {30, 30}, {40, 40}};
    struct Case {
        const char* name;
        std::function<BOOL()> call;
        POINT expected;
    };
    const Case cases[] = {
        {"Arc", [&] { return Arc(dc(), 2, 2, 41, 41, 47, 21, 21, 0); }, {7, 9}},
        {"ArcTo", [&] { return ArcTo(dc(), 2, 2, 41, 41, 47, 21, 21, 0); }, {21, 2}},
        {"AngleArc", [&] { return AngleArc(dc(), 20, 20, 10, 0.0f, 90.0f); }, {20, 10}},
        {"AngleArc clockwise", [&] { return AngleArc(dc(), 20, 20, 10, 0.0f, -90.0f); }, {20, 30}},
        {"PolyBezierTo", [&] { return PolyBezierTo(dc(), bezier, 3); }, {40, 40}},
    };
    for (const Case& c : cases) {
        clear();
        // The previous call may have moved the position, so each round starts again from (7, 9).
        MoveToEx(dc(), 7, 9, nullptr);
        ASSERT_TRUE(c.call()) << c.name;
        const POINT after = position();
        EXPECT_EQ(after.x, c.expected.x) << c.name;
        EXPECT_EQ(after.y, c.expected.y) << c.name;
        // Some pen pixels must be there too, so a call that only moved the position would not
        // pass.
        EXPECT_GT(count(kPenPixel, 0, 0, 47, 47), 0) << c.name;
    }
}

TEST_F(CurveSurface, PolyBezierNeitherUsesNorMovesTheCurrentPosition) {
    KNOWN_WINE_DIFFERENCE(PolyBezierMovesTheCurrentPosition);
    const POINT points[] = {{5, 5}, {10, 30}, {30, 30}, {40, 40}};
    MoveToEx(dc(), 7, 9, nullptr);
    ASSERT_TRUE(PolyBezier(dc(), points, 4));
    // Four points make one whole curve here, since the first is the curve's own start. A pen pixel
    // at (5, 5) shows that it begins there and not at the current position.
    EXPECT_EQ(at(5, 5), kPenPixel);
    const POINT after = position();
    EXPECT_TRUE(after.x == 7 && after.y == 9);
}

TEST_F(CurveSurface, ArcToAndAngleArcDrawALineFromTheCurrentPositionFirst) {
    MoveToEx(dc(), 45, 45, nullptr);
    ASSERT_TRUE(ArcTo(dc(), 2, 2, 41, 41, 47, 21, 21, 0));
    EXPECT_EQ(at(45, 45), kPenPixel);
    // The line runs from (45, 45) to (40, 21). Half way, at y = 33, its x is 42.5, which lands on
    // column 42.
    EXPECT_EQ(at(42, 33), kPenPixel);  // on the way up to the arc's start at (40, 21)
    clear();
    MoveToEx(dc(), 2, 45, nullptr);
    // An angle of 180 starts at the left of the circle, (10, 20), and 90 more goes
    // counterclockwise to the bottom, (20, 30). With the line coming from (2, 45), nothing should
    // reach column 21 or beyond.
    ASSERT_TRUE(AngleArc(dc(), 20, 20, 10, 180.0f, 90.0f));
    EXPECT_EQ(at(2, 45), kPenPixel);
    EXPECT_EQ(count(kPenPixel, 21, 0, 47, 47), 0) << "a quarter from the left down to the bottom stays left";
}

// The cases rely on the counterclockwise direction that a new DC starts with. The chord of a
// quarter joins (40, 21) and (21, 2), the line where x - y is 19: (33, 9) gives 24 and lies beyond
// it, inside the filled part, while (26, 16) gives 10 and stays on the centre's side, which only a
// pie would fill.
TEST_F(CurveSurface, PiesAndChordsFillTheirPartOfTheEllipse) {
    struct Case {
        const char* name;
        BOOL (*call)(HDC, int, int, int, int, int, int, int, int);
        int sx, sy, ex, ey;
        POINT inside;
        POINT outside;
    };
    const Case cases[] = {
        // A quarter from the right to the top: the pie holds the upper right, the chord only its far part.
        {"Pie quarter", Pie, 47, 21, 21, 0, {28, 14}, {14, 28}},
        {"Chord quarter", Chord, 47, 21, 21, 0, {33, 9}, {26, 16}},
        // Three quarters, from the left round the bottom and the right to the top: everything but the upper left.
        {"Pie three quarters", Pie, 0, 21, 21, 0, {14, 28}, {14, 14}},
        {"Chord half", Chord, 47, 21, 0, 21, {21, 10}, {21, 30}},
    };
    for (const Case& c : cases) {
        clear();
        ASSERT_TRUE(c.call(dc(), 2, 2, 41, 41, c.sx, c.sy, c.ex, c.ey)) << c.name;
        EXPECT_EQ(at(c.inside.x, c.inside.y), kBrushPixel) << c.name;
        EXPECT_EQ(at(c.outside.x, c.outside.y), kUntouched) << c.name;
        // All four arcs start at or pass through the rightmost point of the circle, so one pixel
        // serves to check the outline of each.
        EXPECT_EQ(at(40, 21), kPenPixel) << c.name << ": the outline passes the right of the ellipse";
    }
}

// PolyBezier needs one start point and three more for each curve, so 4 or 7 points are fine and 3,
// 2 or 0 are not. PolyBezierTo starts from the current position and needs a multiple of three, so
// 4 and 2 are refused. For the null DC rows, the pixels and position checked are those of the
// fixture's own DC.
TEST_F(CurveSurface, BadInputFailsAndDrawsNothing) {
    const POINT four[] = {{1, 1}, {10, 20}, {20, 10}, {30, 30}};
    const std::vector<FailingCall> cases = {
        {"Arc on no DC", [] { return Arc(nullptr, 2, 2, 41, 41, 47, 21, 21, 0); }},
        {"ArcTo on no DC", [] { return ArcTo(nullptr, 2, 2, 41, 41, 47, 21, 21, 0); }},
        {"Pie on no DC", [] { return Pie(nullptr, 2, 2, 41, 41, 47, 21, 21, 0); }},
        {"Chord on no DC", [] { return Chord(nullptr, 2, 2, 41, 41, 47, 21, 21, 0); }},
        {"AngleArc on no DC", [] { return AngleArc(nullptr, 20, 20, 10, 0.0f, 90.0f); }},
        {"PolyBezier on no DC", [&] { return PolyBezier(nullptr, four, 4); }},
        {"PolyBezier of 3 points", [&] { return PolyBezier(dc(), four, 3); }},
        {"PolyBezier of 2 points", [&] { return PolyBezier(dc(), four, 2); }},
        {"PolyBezier of no points", [&] { return PolyBezier(dc(), four, 0); }},
        {"PolyBezierTo of 4 points", [&] { return PolyBezierTo(dc(), four, 4); }},
        {"PolyBezierTo of 2 points", [&] { return PolyBezierTo(dc(), four, 2); }},
    };
    expect_failures(cases);
}

TEST_F(CurveSurface, AngleArcRefusesAnglesThatAreNotNumbers) {
    KNOWN_WINE_DIFFERENCE(AngleArcDrawsAnglesThatAreNotNumbers);
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    // Each row spoils just one of the two angles and keeps the other ordinary, so the start and
    // the sweep are shown to be checked separately.
    expect_failures({
        {"AngleArc of a NaN start", [&] { return AngleArc(dc(), 20, 20, 10, not_a_number, 90.0f); }},
        {"AngleArc of an infinite sweep", [&] { return AngleArc(dc(), 20, 20, 10, 0.0f, infinite); }},
    });
}

void CurveSurface::expect_failures(const std::vector<FailingCall>& cases) const {
    for (const FailingCall& c : cases) {
        // Setting the position for every row keeps one call that wrongly moves it from failing the
        // rows after it.
        MoveToEx(dc(), 7, 9, nullptr);
        EXPECT_FALSE(c.call()) << c.name;
        // All 48 x 48 = 2304 pixels must still hold the background, so drawing anywhere counts as
        // a failure, not only near the expected shape.
        EXPECT_EQ(count(kUntouched, 0, 0, 47, 47), 48 * 48) << c.name;
        const POINT after = position();
        EXPECT_TRUE(after.x == 7 && after.y == 9) << c.name;
    }
}

}  // namespace
