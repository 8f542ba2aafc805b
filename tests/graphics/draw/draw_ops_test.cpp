// The drawing operations on both targets (the screen on the headless display,
// and an off-screen surface): the pixels of each fill style, draw_circle's
// restoring of the fill style, and batch drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"
#include "tests/graphics/draw/draw_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using namespace draw_test;
using draw_test::DrawOps;  // not the table of operations of the same name

constexpr int kCentre = 32;
constexpr int kRadius = 20;

// 8 x 8 pattern surfaces: a checkerboard of white and black, and a colour ramp.
Surface checkerboard() {
    Surface pattern(8, 8);
    for (int i = 0; i < 64; ++i) pattern.pixels[i] = ((i % 8 + i / 8) % 2 == 0) ? 0xFFFFFFu : 0u;
    return pattern;
}

std::uint32_t ramp(int x, int y) { return static_cast<std::uint32_t>((x * 30) << 16 | (y * 30) << 8 | 0x40); }

Surface colour_ramp() {
    Surface pattern(8, 8);
    for (int i = 0; i < 64; ++i) pattern.pixels[i] = ramp(i % 8, i / 8);
    return pattern;
}

struct StyleCase {
    const char* name;
    int style;
    int hatch;
    std::function<Surface()> pattern;
    // The pixel expected at (x, y) well inside the circle, with a hatch's lines
    // at x % 8 == phase_x and y % 8 == phase_y.
    std::function<std::uint32_t(int x, int y, int phase_x, int phase_y)> inside;
    // Whether the case has a phase: where in its 8 x 8 cell a hatch line
    // falls is the platform's to choose, so any one phase may hold.
    bool phased = false;
};

// How many pixels well inside the circle differ from the case's expectation with a phase.
int mismatches(const std::vector<std::uint32_t>& pixels, const StyleCase& c, int phase_x, int phase_y) {
    int wrong = 0;
    for (int y = kCentre - 14; y <= kCentre + 14; ++y) {
        for (int x = kCentre - 14; x <= kCentre + 14; ++x) {
            if ((x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre) > 14 * 14) continue;
            if (pixels[y * kSize + x] != c.inside(x, y, phase_x, phase_y)) ++wrong;
        }
    }
    return wrong;
}

// The fewest mismatches over the phases the case allows.
int best_mismatches(const std::vector<std::uint32_t>& pixels, const StyleCase& c) {
    int best = mismatches(pixels, c, 0, 0);
    for (int phase = 1; c.phased && phase < 64; ++phase) {
        best = std::min(best, mismatches(pixels, c, phase % 8, phase / 8));
    }
    return best;
}

TEST_F(DrawOps, EachFillStylePaintsTheInteriorOnBothTargets) {
    constexpr std::uint32_t white = 0xFFFFFF;
    const StyleCase cases[] = {
        {"solid", BS_SOLID, 0, nullptr, [](int, int, int, int) { return white; }},
        {"null", BS_NULL, 0, nullptr, [](int, int, int, int) { return 0u; }},
        {"horizontal hatch", BS_HATCHED, HS_HORIZONTAL, nullptr,
         [](int, int y, int, int py) { return y % 8 == py ? white : 0u; }, true},
        {"vertical hatch", BS_HATCHED, HS_VERTICAL, nullptr,
         [](int x, int, int px, int) { return x % 8 == px ? white : 0u; }, true},
        {"cross hatch", BS_HATCHED, HS_CROSS, nullptr,
         [](int x, int y, int px, int py) { return x % 8 == px || y % 8 == py ? white : 0u; }, true},
        // Black pattern pixels show the background colour (black), the others the text colour (white).
        {"monochrome pattern", BS_PATTERN, 0, checkerboard,
         [](int x, int y, int, int) { return (x % 8 + y % 8) % 2 == 0 ? white : 0u; }},
        {"colour pattern", BS_DIBPATTERN, 0, colour_ramp, [](int x, int y, int, int) { return ramp(x % 8, y % 8); }},
    };
    for (Target target : {Target::screen, Target::surface}) {
        for (const StyleCase& c : cases) {
            SCOPED_TRACE(target_name(target) + ", " + c.name);
            use(target);
            Surface pattern = c.pattern ? c.pattern() : Surface(0, 0);
            set_fill_type(c.style, c.hatch, c.pattern ? &pattern : nullptr);
            fill_circle(kCentre, kCentre, kRadius);
            for (const std::vector<std::uint32_t>& pixels : drawn(target)) {
                EXPECT_EQ(best_mismatches(pixels, c), 0);
                EXPECT_EQ(pixels[kCentre * kSize + kCentre - kRadius], white);  // the outline, in the pen
                EXPECT_EQ(pixels[kCentre * kSize + kCentre - kRadius - 1], 0u);  // nothing outside
            }
            if (target == Target::screen) graph_close();
        }
    }
}

TEST_F(DrawOps, DrawCircleRestoresTheFillStyleWithANewBrush) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        use(target);
        set_fill_type(BS_HATCHED, HS_DIAGCROSS, nullptr);
        HDC dc = graphics_context.target_dc;
        HGDIOBJ before = GetCurrentObject(dc, OBJ_BRUSH);
        draw_circle(kCentre, kCentre, kRadius);
        FillStyle style;
        read_fill_style(style);
        EXPECT_EQ(style.style, static_cast<UINT>(BS_HATCHED));
        EXPECT_EQ(style.hatch, static_cast<UINT>(HS_DIAGCROSS));
        HGDIOBJ after = GetCurrentObject(dc, OBJ_BRUSH);
        EXPECT_NE(after, before);
        LOGBRUSH brush{};
        ASSERT_EQ(GetObjectA(after, sizeof brush, &brush), static_cast<int>(sizeof brush));
        EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_HATCHED));
        EXPECT_EQ(brush.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
        // The interior is untouched: the circle was drawn with the null brush.
        EXPECT_EQ(drawn(target)[0][kCentre * kSize + kCentre], 0u);

        // With the null brush already current nothing about the brush changes.
        set_fill_type(BS_NULL, 0, nullptr);
        HGDIOBJ null_brush = GetCurrentObject(dc, OBJ_BRUSH);
        draw_circle(kCentre, kCentre, kRadius / 2);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), null_brush);
        if (target == Target::screen) graph_close();
    }
}

TEST_F(DrawOps, BatchDrawingShowsOnTheWindowOnlyAtTheFlush) {
    use(Target::screen);
    // The window thread repaints from the window surface whenever the display
    // asks (an expose may come at any time), which would show the batch early;
    // holding the context's lock keeps repaints out until the checks are done.
    EnterCriticalSection(&graphics_context.lock);
    start_batch();
    fill_circle(kCentre, kCentre, kRadius);
    std::vector<std::vector<std::uint32_t>> pixels = drawn(Target::screen);
    EXPECT_EQ(pixels[0][kCentre * kSize + kCentre], 0xFFFFFFu);  // in the window surface
    EXPECT_EQ(pixels[1][kCentre * kSize + kCentre], 0u);         // not yet on the window

    flush_region(kCentre, kCentre, kCentre, kCentre);  // exactly one pixel
    pixels = drawn(Target::screen);
    EXPECT_EQ(pixels[1][kCentre * kSize + kCentre], 0xFFFFFFu);
    EXPECT_EQ(pixels[1][kCentre * kSize + kCentre + 1], 0u);
    EXPECT_EQ(pixels[1][(kCentre + 1) * kSize + kCentre], 0u);

    finish_batch();
    pixels = drawn(Target::screen);
    EXPECT_EQ(pixels[1], pixels[0]);
    fill_circle(10, 10, 3);  // batch drawing is over: straight onto the window again
    pixels = drawn(Target::screen);
    EXPECT_EQ(pixels[1][10 * kSize + 10], 0xFFFFFFu);
    LeaveCriticalSection(&graphics_context.lock);
}

// put_pixel sets one pixel on each of the target's images (on the screen:
// the window surface and the window); get_pixel reads it back. A point off
// the target is left alone and reads as CLR_INVALID.
TEST_F(DrawOps, PutPixelSetsOnePixelThatGetPixelReads) {
    const POINT off_target[] = {{-1, 0}, {0, -1}, {kSize, 0}, {0, kSize}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        use(target);
        EnterCriticalSection(&graphics_context.lock);  // no repaint in between
        put_pixel(5, 7, RGB(10, 20, 30));
        for (const POINT& point : off_target) put_pixel(point.x, point.y, RGB(255, 255, 255));
        std::vector<std::uint32_t> expected(kSize * kSize, 0u);
        expected[7 * kSize + 5] = 0x0A141Eu;  // a DIB pixel is 0x00RRGGBB
        for (const std::vector<std::uint32_t>& image : drawn(target)) EXPECT_EQ(image, expected);
        EXPECT_EQ(get_pixel(5, 7), RGB(10, 20, 30));
        EXPECT_EQ(get_pixel(6, 7), RGB(0, 0, 0));
        for (const POINT& point : off_target) EXPECT_EQ(get_pixel(point.x, point.y), CLR_INVALID);
        LeaveCriticalSection(&graphics_context.lock);
    }
}

TEST_F(DrawOps, BatchedPixelsReachTheWindowAtTheFlush) {
    use(Target::screen);
    EnterCriticalSection(&graphics_context.lock);  // no repaint in between
    start_batch();
    put_pixel(3, 4, RGB(255, 255, 255));
    EXPECT_EQ(drawn(Target::screen)[0][4 * kSize + 3], 0xFFFFFFu);  // in the window surface
    EXPECT_EQ(drawn(Target::screen)[1][4 * kSize + 3], 0u);         // not yet on the window
    EXPECT_EQ(get_pixel(3, 4), RGB(255, 255, 255));                 // read from the window surface
    finish_batch();
    EXPECT_EQ(drawn(Target::screen)[1][4 * kSize + 3], 0xFFFFFFu);
    LeaveCriticalSection(&graphics_context.lock);
}

// Each colour is read back as set, reaches the next drawing on every image of
// the target, and goes back to its default with reset_defaults.
TEST_F(DrawOps, ColoursAreReadBackAndDrawnUntilAReset) {
    struct ColourCase {
        const char* name;
        void (*set)(COLORREF);
        COLORREF (*read)();
        COLORREF initial;
    };
    const ColourCase cases[] = {
        {"line", set_line_color, read_line_color, RGB(255, 255, 255)},
        {"fill", set_fill_color, read_fill_color, RGB(255, 255, 255)},
        {"text", set_text_color, read_text_color, RGB(255, 255, 255)},
        {"background", set_background_color, read_background_color, RGB(0, 0, 0)},
    };
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        use(target);
        for (const ColourCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.read(), c.initial);
            c.set(RGB(12, 34, 56));
            EXPECT_EQ(c.read(), RGB(12, 34, 56));
        }
        set_line_color(RGB(255, 0, 0));
        set_fill_color(RGB(0, 255, 0));
        set_background_color(RGB(0, 0, 255));
        EnterCriticalSection(&graphics_context.lock);  // no repaint in between
        fill_circle(kCentre, kCentre, kRadius);
        for (const std::vector<std::uint32_t>& image : drawn(target)) {
            EXPECT_EQ(image[kCentre * kSize + kCentre - kRadius], 0xFF0000u);  // the ring's left end
            EXPECT_EQ(image[kCentre * kSize + kCentre], 0x00FF00u);            // the interior
        }
        // A hatch draws its lines in the fill colour and its gaps in the background colour.
        set_fill_type(BS_HATCHED, HS_HORIZONTAL, nullptr);
        fill_circle(kCentre, kCentre, kRadius);
        for (const std::vector<std::uint32_t>& image : drawn(target)) {
            int lines = 0, gaps = 0;
            for (int y = kCentre - 8; y < kCentre + 8; ++y) {
                const std::uint32_t pixel = image[y * kSize + kCentre];
                lines += pixel == 0x00FF00u;
                gaps += pixel == 0x0000FFu;
            }
            EXPECT_EQ(lines, 2);
            EXPECT_EQ(gaps, 14);
        }
        LeaveCriticalSection(&graphics_context.lock);
        reset_defaults();
        for (const ColourCase& c : cases) EXPECT_EQ(c.read(), c.initial) << c.name;
    }
}

// A straight run of pixels from one point to another, both included: level,
// upright or at 45 degrees, where every line rule covers the same pixels.
struct Run {
    POINT from;
    POINT to;
};

std::vector<std::uint32_t> image_of_runs(std::initializer_list<Run> runs, std::uint32_t pixel) {
    std::vector<std::uint32_t> image(kSize * kSize, 0u);
    for (const Run& run : runs) {
        const int dx = (run.to.x > run.from.x) - (run.to.x < run.from.x);
        const int dy = (run.to.y > run.from.y) - (run.to.y < run.from.y);
        for (POINT p = run.from;; p.x += dx, p.y += dy) {
            if (p.x >= 0 && p.x < kSize && p.y >= 0 && p.y < kSize) image[p.y * kSize + p.x] = pixel;
            if (p.x == run.to.x && p.y == run.to.y) break;
        }
    }
    return image;
}

// Each line call covers its pixels on every image of the target and leaves
// the current point where the call says.
TEST_F(DrawOps, LinesCoverTheirPointsAndMoveTheCurrentPointAsDocumented) {
    struct LineCase {
        const char* name;
        std::function<void()> draw;
        std::vector<std::uint32_t> expected;
        POINT current;
    };
    const POINT closed[] = {{30, 30}, {34, 30}, {34, 34}, {30, 30}};
    const LineCase cases[] = {
        {"draw_line level, both ends", [] { draw_line(2, 3, 9, 3); }, image_of_runs({{{2, 3}, {9, 3}}}, 0xFFFFFF), {0, 0}},
        {"draw_line reversed", [] { draw_line(9, 3, 2, 3); }, image_of_runs({{{2, 3}, {9, 3}}}, 0xFFFFFF), {0, 0}},
        {"draw_line upright", [] { draw_line(4, 9, 4, 2); }, image_of_runs({{{4, 2}, {4, 9}}}, 0xFFFFFF), {0, 0}},
        {"draw_line diagonal", [] { draw_line(1, 1, 6, 6); }, image_of_runs({{{1, 1}, {6, 6}}}, 0xFFFFFF), {0, 0}},
        {"draw_line of no length", [] { draw_line(5, 5, 5, 5); }, image_of_runs({{{5, 5}, {5, 5}}}, 0xFFFFFF), {0, 0}},
        {"draw_line through the target", [] { draw_line(-500, 40, 900, 40); },
         image_of_runs({{{0, 40}, {kSize - 1, 40}}}, 0xFFFFFF), {0, 0}},
        {"draw_line off the target", [] { draw_line(-10, -10, 100, -10); draw_line(INT_MIN, 5, INT_MIN, 9); },
         image_of_runs({}, 0xFFFFFF), {0, 0}},
        {"line_to leaves its end out",
         [] {
             move_to(10, 10);
             line_to(15, 10);
             line_to(15, 14);
         },
         image_of_runs({{{10, 10}, {14, 10}}, {{15, 10}, {15, 13}}}, 0xFFFFFF), {15, 14}},
        {"line_rel and move_rel",
         [] {
             move_to(18, 22);
             move_rel(2, -2);
             line_rel(0, 4);
             line_rel(-3, 0);
         },
         image_of_runs({{{20, 20}, {20, 23}}, {{20, 24}, {18, 24}}}, 0xFFFFFF), {17, 24}},
        {"draw_polyline, closed",
         [&closed] {
             move_to(1, 2);
             draw_polyline(closed, 4);
         },
         image_of_runs({{{30, 30}, {33, 30}}, {{34, 30}, {34, 33}}, {{34, 34}, {31, 31}}}, 0xFFFFFF), {1, 2}},
        {"draw_polyline of fewer than two points, or none",
         [&closed] {
             draw_polyline(closed, 1);
             draw_polyline(closed, 0);
             draw_polyline(closed, -5);
             draw_polyline(nullptr, 4);
         },
         image_of_runs({}, 0xFFFFFF), {0, 0}},
        {"in the line colour", [] { set_line_color(RGB(1, 2, 3)); draw_line(2, 3, 9, 3); },
         image_of_runs({{{2, 3}, {9, 3}}}, 0x010203), {0, 0}},
    };
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const LineCase& c : cases) {
            SCOPED_TRACE(c.name);
            use(target);
            EnterCriticalSection(&graphics_context.lock);  // no repaint in between
            c.draw();
            for (const std::vector<std::uint32_t>& image : drawn(target)) EXPECT_EQ(image, c.expected);
            const POINT current = read_current_point();
            EXPECT_EQ(current.x, c.current.x);
            EXPECT_EQ(current.y, c.current.y);
            LeaveCriticalSection(&graphics_context.lock);
            reset_defaults();
            EXPECT_EQ(read_current_point().x, 0);
            if (target == Target::screen) graph_close();
        }
    }
}

// Lines drawn in a batch move the current point on the window too: the line
// after the batch starts where the batched one ended.
TEST_F(DrawOps, LinesAfterABatchStartFromTheBatchedCurrentPoint) {
    use(Target::screen);
    EnterCriticalSection(&graphics_context.lock);  // no repaint in between
    move_to(2, 2);
    start_batch();
    line_to(8, 2);
    finish_batch();
    line_to(8, 6);
    for (const std::vector<std::uint32_t>& image : drawn(Target::screen)) {
        EXPECT_EQ(image, image_of_runs({{{2, 2}, {7, 2}}, {{8, 2}, {8, 5}}}, 0xFFFFFF));
    }
    LeaveCriticalSection(&graphics_context.lock);
}

// `image` with the box from (left, top) to (right, bottom), both included, in `pixel`.
std::vector<std::uint32_t> with_box(std::vector<std::uint32_t> image, RECT box, std::uint32_t pixel) {
    for (int y = std::max<int>(box.top, 0); y <= std::min<int>(box.bottom, kSize - 1); ++y) {
        for (int x = std::max<int>(box.left, 0); x <= std::min<int>(box.right, kSize - 1); ++x) image[y * kSize + x] = pixel;
    }
    return image;
}

// Each rectangle and clearing call covers its pixels on every image of the
// target: lines in red, fills in green, the background blue.
TEST_F(DrawOps, RectanglesAndClearsCoverTheirPixels) {
    constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
    const std::vector<std::uint32_t> outline =
        image_of_runs({{{2, 3}, {9, 3}}, {{2, 7}, {9, 7}}, {{2, 3}, {2, 7}}, {{9, 3}, {9, 7}}}, kRed);
    struct RectangleCase {
        const char* name;
        std::function<void()> draw;
        std::vector<std::uint32_t> expected;
    };
    const RectangleCase cases[] = {
        {"draw_rectangle", [] { draw_rectangle(2, 3, 9, 7); }, outline},
        {"draw_rectangle, corners the other way", [] { draw_rectangle(9, 3, 2, 7); }, outline},
        {"draw_rectangle of one pixel", [] { draw_rectangle(5, 5, 5, 5); }, image_of_runs({{{5, 5}, {5, 5}}}, kRed)},
        {"fill_rectangle", [] { fill_rectangle(2, 7, 9, 3); }, with_box(outline, {3, 4, 8, 6}, kGreen)},
        {"paint_rectangle", [] { paint_rectangle(9, 7, 2, 3); }, with_box(image_of_runs({}, 0), {2, 3, 9, 7}, kGreen)},
        {"paint_rectangle across the target", [] { paint_rectangle(-1000, 60, 1000, 1000); },
         with_box(image_of_runs({}, 0), {0, 60, kSize - 1, kSize - 1}, kGreen)},
        {"clear_rectangle",
         [] {
             paint_rectangle(0, 0, 20, 20);
             clear_rectangle(2, 3, 9, 7);
         },
         with_box(with_box(image_of_runs({}, 0), {0, 0, 20, 20}, kGreen), {2, 3, 9, 7}, kBlue)},
        {"clear_target",
         [] {
             fill_rectangle(0, 0, 20, 20);
             clear_target();
         },
         with_box(image_of_runs({}, 0), {0, 0, kSize - 1, kSize - 1}, kBlue)},
    };
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const RectangleCase& c : cases) {
            SCOPED_TRACE(c.name);
            use(target);
            set_line_color(RGB(255, 0, 0));
            set_fill_color(RGB(0, 255, 0));
            set_background_color(RGB(0, 0, 255));
            EnterCriticalSection(&graphics_context.lock);  // no repaint in between
            c.draw();
            for (const std::vector<std::uint32_t>& image : drawn(target)) EXPECT_EQ(image, c.expected);
            LeaveCriticalSection(&graphics_context.lock);
            reset_defaults();
            if (target == Target::screen) graph_close();
        }
    }
}

std::vector<std::uint32_t> ellipse_image(Target target, void (*draw)(int, int, int, int), const RECT& box) {
    return figure_image(target, [&] { draw(box.left, box.top, box.right, box.bottom); });
}

const RECT kEllipseBoxes[] = {{10, 12, 40, 27}, {33, 30, 3, 50}, {20, 20, 24, 23}, {5, 5, 5, 12}};

// An ellipse mirrors itself and is drawn alike in its three ways:
// fill_ellipse's outline is draw_ellipse's, and paint_ellipse covers the
// outline and the interior.
TEST_F(DrawOps, EllipsesAreDrawnInThreeWaysThatAgree) {
    constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        if (target == Target::surface) use(target);  // the screen is opened for each figure
        for (const RECT& box : kEllipseBoxes) {
            SCOPED_TRACE(testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
            const std::vector<std::uint32_t> outline = ellipse_image(target, draw_ellipse, box);
            const std::vector<std::uint32_t> filled = ellipse_image(target, fill_ellipse, box);
            const std::vector<std::uint32_t> painted = ellipse_image(target, paint_ellipse, box);
            const RECT extent = extent_of(outline);
            // A box of one row or column is all outline: no interior to paint.
            const bool flat = box.left == box.right || box.top == box.bottom;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const std::uint32_t pixel = outline[y * kSize + x];
                    EXPECT_TRUE(pixel == 0 || pixel == kRed);
                    const int mx = extent.left + extent.right - x, my = extent.top + extent.bottom - y;
                    if (pixel != 0) {
                        EXPECT_EQ(outline[my * kSize + mx], kRed) << x << "," << y;
                    }
                    EXPECT_EQ(filled[y * kSize + x] == kRed, pixel == kRed) << x << "," << y;
                    const std::uint32_t expected_paint = !flat && filled[y * kSize + x] != 0 ? kGreen : 0u;
                    EXPECT_EQ(painted[y * kSize + x], expected_paint) << x << "," << y;
                }
            }
        }
    }
}

// The outline reaches both corners of its box on each side.
TEST_F(DrawOps, EllipsesReachBothCornersOfTheirBox) {
    KNOWN_WINE_DIFFERENCE(EllipseInAdvancedModeLeavesOutRightAndBottomEdges);
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        if (target == Target::surface) use(target);  // the screen is opened for each figure
        for (const RECT& box : kEllipseBoxes) {
            SCOPED_TRACE(testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
            const RECT extent = extent_of(ellipse_image(target, draw_ellipse, box));
            EXPECT_EQ(extent.left, std::min(box.left, box.right));
            EXPECT_EQ(extent.right, std::max(box.left, box.right));
            EXPECT_EQ(extent.top, std::min(box.top, box.bottom));
            EXPECT_EQ(extent.bottom, std::max(box.top, box.bottom));
        }
    }
}

// The flood fills cover their region with the fill colour on every image of
// the target; a point off the target or on the border fills nothing.
TEST_F(DrawOps, FloodFillsCoverTheirRegion) {
    constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
    const std::vector<std::uint32_t> outline =
        image_of_runs({{{2, 3}, {9, 3}}, {{2, 7}, {9, 7}}, {{2, 3}, {2, 7}}, {{9, 3}, {9, 7}}}, kRed);
    std::vector<std::uint32_t> outside = with_box(outline, {0, 0, kSize - 1, kSize - 1}, kGreen);
    outside = with_box(with_box(outside, {3, 4, 8, 6}, 0u), {2, 3, 9, 3}, kRed);
    outside = with_box(with_box(outside, {2, 7, 9, 7}, kRed), {2, 3, 2, 7}, kRed);
    outside = with_box(outside, {9, 3, 9, 7}, kRed);
    struct FloodCase {
        const char* name;
        std::function<void()> fill;
        std::vector<std::uint32_t> expected;
    };
    const FloodCase cases[] = {
        {"flood_fill inside the border", [] { flood_fill(5, 5, RGB(255, 0, 0)); }, with_box(outline, {3, 4, 8, 6}, kGreen)},
        {"flood_fill_matching outside", [] { flood_fill_matching(40, 40); }, outside},
        {"flood_fill on the border", [] { flood_fill(2, 3, RGB(255, 0, 0)); }, outline},
        {"flood fills off the target",
         [] {
             flood_fill(-1, 5, RGB(255, 0, 0));
             flood_fill_matching(kSize, 5);
             flood_fill_matching(INT_MIN, INT_MAX);
         },
         outline},
    };
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const FloodCase& c : cases) {
            SCOPED_TRACE(c.name);
            use(target);
            set_line_color(RGB(255, 0, 0));
            set_fill_color(RGB(0, 255, 0));
            EnterCriticalSection(&graphics_context.lock);  // no repaint in between
            draw_rectangle(2, 3, 9, 7);
            c.fill();
            for (const std::vector<std::uint32_t>& image : drawn(target)) EXPECT_EQ(image, c.expected);
            LeaveCriticalSection(&graphics_context.lock);
            reset_defaults();
            if (target == Target::screen) graph_close();
        }
    }
}

// The draw mode is read back as set and holds for every figure on every image
// of the target: drawn twice in XOR mode a figure leaves no trace, R2_NOT
// inverts what is below whatever the colour, clears copy whatever the mode.
TEST_F(DrawOps, DrawModesMixFiguresWithWhatIsBelow) {
    constexpr std::uint32_t kGrey = 0x404040, kInverted = 0xBFBFBF;
    const POINT points[] = {{5, 40}, {20, 50}, {35, 40}};
    const std::function<void()> figures = [&points] {
        draw_line(1, 1, 60, 30);
        move_to(3, 60);
        line_to(60, 33);
        draw_polyline(points, 3);
        draw_rectangle(40, 2, 60, 12);
        fill_rectangle(40, 14, 60, 24);
        paint_rectangle(44, 46, 60, 60);
        draw_ellipse(2, 20, 30, 36);
        fill_ellipse(20, 52, 38, 62);
        paint_ellipse(6, 6, 16, 16);
        fill_circle(50, 36, 5);
        put_pixel(1, 62, RGB(1, 2, 3));
    };
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        use(target);
        set_background_color(RGB(0x40, 0x40, 0x40));
        clear_target();
        set_fill_color(RGB(0, 200, 90));
        EnterCriticalSection(&graphics_context.lock);  // no repaint in between
        const std::vector<std::vector<std::uint32_t>> before = drawn(target);

        set_draw_mode(R2_XORPEN);
        EXPECT_EQ(read_draw_mode(), R2_XORPEN);
        figures();
        EXPECT_NE(drawn(target), before);
        figures();
        EXPECT_EQ(drawn(target), before);

        set_draw_mode(R2_NOT);
        set_draw_mode(0);  // refused: the mode stays
        set_draw_mode(R2_WHITE + 1);
        EXPECT_EQ(read_draw_mode(), R2_NOT);
        paint_rectangle(0, 0, 9, 9);
        flood_fill_matching(30, 5);
        for (const std::vector<std::uint32_t>& image : drawn(target)) {
            EXPECT_EQ(image[5 * kSize + 5], kInverted);   // painted once
            EXPECT_EQ(image[5 * kSize + 30], kInverted);  // in the flood's region
        }
        clear_rectangle(0, 0, 9, 9);
        for (const std::vector<std::uint32_t>& image : drawn(target)) EXPECT_EQ(image[5 * kSize + 5], kGrey);
        LeaveCriticalSection(&graphics_context.lock);
        reset_defaults();
        EXPECT_EQ(read_draw_mode(), R2_COPYPEN);
    }
}

// A clear in a batch reaches the window at the flush, not before.
TEST_F(DrawOps, BatchedClearReachesTheWindowAtTheFlush) {
    use(Target::screen);
    set_background_color(RGB(0, 0, 255));
    EnterCriticalSection(&graphics_context.lock);  // no repaint in between
    start_batch();
    clear_target();
    EXPECT_EQ(drawn(Target::screen)[0][5 * kSize + 5], 0x0000FFu);  // in the window surface
    EXPECT_EQ(drawn(Target::screen)[1][5 * kSize + 5], 0u);         // not yet on the window
    finish_batch();
    EXPECT_EQ(drawn(Target::screen)[1], drawn(Target::screen)[0]);
    LeaveCriticalSection(&graphics_context.lock);
}

// The lengths of the runs of equal pixels along row y from x0 to x1, as (pixel, length) pairs.
std::vector<std::pair<std::uint32_t, int>> runs_along(const std::vector<std::uint32_t>& image, int y, int x0, int x1) {
    std::vector<std::pair<std::uint32_t, int>> runs;
    for (int x = x0; x <= x1; ++x) {
        const std::uint32_t pixel = image[y * kSize + x];
        if (!runs.empty() && runs.back().first == pixel) {
            ++runs.back().second;
        } else {
            runs.emplace_back(pixel, 1);
        }
    }
    return runs;
}

// The images of `target` after one red line from `from` to `to` in a line
// style, on a blue background in the opaque background mode.
std::vector<std::vector<std::uint32_t>> styled_line(DrawOps& fixture, Target target, DWORD style, int thickness,
                                                    const DWORD* dashes, DWORD dash_count, POINT from, POINT to) {
    fixture.use_target(target);
    set_line_color(RGB(255, 0, 0));
    set_background_color(RGB(0, 0, 255));
    set_line_style(style, thickness, dashes, dash_count);
    EnterCriticalSection(&graphics_context.lock);  // no repaint in between
    draw_line(from.x, from.y, to.x, to.y);
    std::vector<std::vector<std::uint32_t>> images = fixture.images(target);
    LeaveCriticalSection(&graphics_context.lock);
    reset_defaults();
    if (target == Target::screen) graph_close();
    return images;
}

// The line style is read back as set and draws on every image of the target
// (predefined dashes with their gaps in the background colour), and a style
// that builds no pen changes nothing.
TEST_F(DrawOps, LineStylesAreReadBackAndDrawn) {
    constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
    const DWORD no_dashes[] = {0, 0};
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const std::vector<std::uint32_t>& image :
             styled_line(*this, target, PS_DASH, 1, nullptr, 0, {0, 10}, {kSize - 1, 10})) {
            const auto dashed = runs_along(image, 10, 0, kSize - 1);
            EXPECT_GT(dashed.size(), 2u);
            for (std::size_t i = 0; i < dashed.size(); ++i) EXPECT_EQ(dashed[i].first, i % 2 == 0 ? kRed : kBlue) << i;
        }
        use(target);
        set_line_style(PS_NULL, 1, nullptr, 0);
        LineStyle style;
        read_line_style(style);
        EXPECT_EQ(style.style, static_cast<DWORD>(PS_NULL));
        // Styles that build no pen: the null pen stays.
        set_line_style(PS_USERSTYLE, 1, nullptr, 0);
        set_line_style(PS_USERSTYLE, 1, no_dashes, 2);
        set_line_style(15, 1, nullptr, 0);
        read_line_style(style);
        EXPECT_EQ(style.style, static_cast<DWORD>(PS_NULL));
        EnterCriticalSection(&graphics_context.lock);  // no repaint in between
        draw_line(0, 50, kSize - 1, 50);
        for (const std::vector<std::uint32_t>& image : drawn(target)) {
            EXPECT_EQ(runs_along(image, 50, 0, kSize - 1).size(), 1u);  // a null pen draws nothing
        }
        LeaveCriticalSection(&graphics_context.lock);
        reset_defaults();
        read_line_style(style);
        EXPECT_EQ(style.style, static_cast<DWORD>(PS_SOLID));
        EXPECT_EQ(style.thickness, 1);
    }
}

// User-defined dashes of equal length and gaps alike run in one length (the
// platform chooses the unit), the gaps in the background colour, up to the
// line's last dash (its end point is drawn apart).
TEST_F(DrawOps, UserDashesAlternateWithGapsInTheBackgroundColour) {
    KNOWN_WINE_DIFFERENCE(ExtendedCosmeticPenLeavesGapsInOpaqueMode);
    constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
    const DWORD four_on_four_off[] = {4, 4};
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const std::vector<std::uint32_t>& image :
             styled_line(*this, target, PS_USERSTYLE, 1, four_on_four_off, 2, {0, 20}, {kSize - 1, 20})) {
            const auto user = runs_along(image, 20, 0, kSize - 1);
            ASSERT_GT(user.size(), 4u);
            for (std::size_t i = 1; i + 2 < user.size(); ++i) {
                EXPECT_EQ(user[i].second, user[1].second) << i;
                EXPECT_EQ(user[i].first, i % 2 == 0 ? kRed : kBlue) << i;
            }
        }
    }
}

// A wide line covers its width: five rows with flat ends, at its middle.
TEST_F(DrawOps, WideLinesCoverTheirWidth) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        for (const std::vector<std::uint32_t>& image :
             styled_line(*this, target, PS_SOLID | PS_ENDCAP_FLAT, 5, nullptr, 0, {10, 40}, {50, 40})) {
            for (int y = 36; y <= 44; ++y) EXPECT_EQ(image[y * kSize + 30], y >= 38 && y <= 42 ? 0xFF0000u : 0u) << y;
        }
    }
}

TEST_F(DrawOps, BatchAndFlushCallsDoNothingWhileASurfaceIsTheTarget) {
    use(Target::surface);
    start_batch();
    flush_region(0, 0, 10, 10);
    flush_screen();
    finish_batch_region(0, 0, 10, 10);
    finish_batch();
    fill_circle(kCentre, kCentre, kRadius);  // a surface is drawn on whatever the flag says
    EXPECT_EQ(drawn(Target::surface)[0][kCentre * kSize + kCentre], 0xFFFFFFu);
    EXPECT_EQ(graphics_context.batch_drawing, 0);
}

}  // namespace
