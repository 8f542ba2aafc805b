/*
 * draw_ellipse against the properties Ellipse promises: where the outline
 * lies, that a 1-pixel outline is a closed thin curve, symmetry, pen widths,
 * degenerate boxes, clipping, bottom-up canvases, huge boxes, the null pen,
 * tiled paint, and threads drawing at once. The pixel-exact agreement with the reference version is in
 * ellipse_crosscheck_test.cpp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::kBackground;
using testing::kFill;
using testing::kPen;
using testing::no_paint;
using testing::no_pen;
using testing::pen;
using testing::solid;
using testing::TestCanvas;

using Pixel = std::pair<int, int>;

std::string describe(const Box& box) {
    return "box " + std::to_string(box.left) + "," + std::to_string(box.top) + " .. " + std::to_string(box.right) +
           "," + std::to_string(box.bottom);
}

std::set<Pixel> pixels_of(const TestCanvas& canvas, std::uint32_t value) {
    std::set<Pixel> found;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.at(x, y) == value) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

// Whether the pixels form one piece, counting diagonal neighbours.
bool eight_connected(const std::set<Pixel>& pixels) {
    if (pixels.empty()) {
        return true;
    }
    std::set<Pixel> seen{*pixels.begin()};
    std::deque<Pixel> queue{*pixels.begin()};
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel next{x + dx, y + dy};
                if (pixels.count(next) != 0 && seen.insert(next).second) {
                    queue.push_back(next);
                }
            }
        }
    }
    return seen.size() == pixels.size();
}

// The pixels whose number of 8-neighbours in the set is not exactly two: on a
// thin closed curve there are none (an extra neighbour means a redundant
// pixel, a missing one a gap or a loose end).
std::vector<Pixel> not_on_thin_curve(const std::set<Pixel>& pixels) {
    std::vector<Pixel> odd;
    for (const auto& [x, y] : pixels) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                neighbours += (dx != 0 || dy != 0) && pixels.count({x + dx, y + dy}) != 0 ? 1 : 0;
            }
        }
        if (neighbours != 2) {
            odd.push_back({x, y});
        }
    }
    return odd;
}

// Whether a 4-connected walk over background pixels from the canvas corner
// can reach `target`: it cannot when a closed outline surrounds the target.
bool reachable_from_corner(const TestCanvas& canvas, Pixel target) {
    std::vector<bool> seen(static_cast<std::size_t>(canvas.width() * canvas.height()), false);
    std::deque<Pixel> queue{{0, 0}};
    seen[0] = true;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        if (Pixel{x, y} == target) {
            return true;
        }
        const Pixel steps[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& [nx, ny] : steps) {
            const auto index = static_cast<std::size_t>(ny * canvas.width() + nx);
            if (canvas.inside(nx, ny) && !seen[index] && canvas.at(nx, ny) == kBackground) {
                seen[index] = true;
                queue.push_back({nx, ny});
            }
        }
    }
    return false;
}

TEST(EllipseCircle, TouchesExactlyTheColumnsAndRowsOfItsBox) {
    TestCanvas canvas(640, 480);
    draw_ellipse(canvas.canvas(), Box{100, 100, 300, 300}, pen(), no_paint());
    int min_x = INT_MAX, max_x = INT_MIN, min_y = INT_MAX, max_y = INT_MIN;
    for (const auto& [x, y] : pixels_of(canvas, kPen)) {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    EXPECT_EQ((std::vector<int>{min_x, max_x, min_y, max_y}), (std::vector<int>{100, 300, 100, 300}));
}

TEST(EllipseCircle, LeavesTheInsideAloneWithoutPaint) {
    TestCanvas canvas(640, 480);
    draw_ellipse(canvas.canvas(), Box{100, 100, 300, 300}, pen(), no_paint());
    EXPECT_EQ(canvas.at(200, 200), kBackground);
}

TEST(EllipseCircle, OutlineEnclosesTheCentre) {
    TestCanvas canvas(640, 480);
    draw_ellipse(canvas.canvas(), Box{100, 100, 300, 300}, pen(), no_paint());
    EXPECT_FALSE(reachable_from_corner(canvas, {200, 200}));
}

// Boxes whose 1-pixel outline must be a thin closed curve: circles of odd and
// even sizes and ellipses that are not extremely flat.
const Box kRoundBoxes[] = {
    {100, 100, 300, 300}, {100, 100, 299, 299}, {100, 100, 301, 301}, {10, 10, 50, 50},  {10, 10, 49, 49},
    {10, 10, 50, 30},     {10, 10, 50, 31},     {10, 10, 49, 30},     {10, 10, 39, 59},  {10, 10, 109, 39},
    {10, 10, 110, 40},    {10, 10, 14, 14},     {10, 10, 20, 20},     {10, 10, 21, 21},  {10, 10, 12, 12},
};

TEST(EllipseOutline, IsOneConnectedPiece) {
    for (const Box& box : kRoundBoxes) {
        SCOPED_TRACE(describe(box));
        TestCanvas canvas(320, 320);
        draw_ellipse(canvas.canvas(), box, pen(), no_paint());
        EXPECT_TRUE(eight_connected(pixels_of(canvas, kPen)));
    }
}

TEST(EllipseOutline, IsOnePixelThickWithoutGapsOrRedundantPixels) {
    for (const Box& box : kRoundBoxes) {
        SCOPED_TRACE(describe(box));
        TestCanvas canvas(320, 320);
        draw_ellipse(canvas.canvas(), box, pen(), no_paint());
        EXPECT_EQ(not_on_thin_curve(pixels_of(canvas, kPen)), std::vector<Pixel>{});
    }
}

TEST(EllipseOutline, SeparatesTheFillFromTheOutside) {
    for (const Box& box : kRoundBoxes) {
        SCOPED_TRACE(describe(box));
        TestCanvas canvas(320, 320);
        draw_ellipse(canvas.canvas(), box, pen(), no_paint());
        const Pixel centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        EXPECT_FALSE(canvas.at(centre.first, centre.second) == kBackground && reachable_from_corner(canvas, centre));
    }
}

// A symmetry case: a box and a pen width; odd and even widths and heights.
struct SymmetryCase {
    Box box;
    int pen_width;
};

class EllipseSymmetry : public ::testing::TestWithParam<SymmetryCase> {};

TEST_P(EllipseSymmetry, MirrorsAboutBothAxesOfTheBox) {
    const auto& [box, pen_width] = GetParam();
    TestCanvas canvas(140, 140);
    draw_ellipse(canvas.canvas(), box, pen(pen_width), solid());
    std::vector<Pixel> asymmetric;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const int mirror_x = box.left + box.right - x;
            const int mirror_y = box.top + box.bottom - y;
            const bool across = canvas.inside(mirror_x, y) && canvas.at(mirror_x, y) != canvas.at(x, y);
            const bool down = canvas.inside(x, mirror_y) && canvas.at(x, mirror_y) != canvas.at(x, y);
            if (across || down) {
                asymmetric.push_back({x, y});
            }
        }
    }
    EXPECT_EQ(asymmetric, std::vector<Pixel>{});
}

std::vector<SymmetryCase> symmetry_cases() {
    const Box boxes[] = {{20, 20, 100, 100}, {20, 20, 101, 101}, {20, 20, 100, 61}, {20, 20, 101, 60},
                         {20, 20, 21, 90},   {20, 50, 110, 51},  {30, 30, 34, 33},  {20, 20, 40, 110}};
    std::vector<SymmetryCase> cases;
    for (const Box& box : boxes) {
        for (int width = 1; width <= 4; ++width) {
            cases.push_back({box, width});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OddAndEvenBoxes, EllipseSymmetry, ::testing::ValuesIn(symmetry_cases()),
                         [](const ::testing::TestParamInfo<SymmetryCase>& param_info) {
                             const Box& box = param_info.param.box;
                             return std::to_string(box.right - box.left + 1) + "x" +
                                    std::to_string(box.bottom - box.top + 1) + "_pen" +
                                    std::to_string(param_info.param.pen_width);
                         });

// Along the middle row of a circle the pen is centred on the box edge: it
// starts (w - 1) / 2 pixels outside and is exactly w pixels wide, then the
// fill begins.
TEST(EllipsePen, WideningCentresThePenOnTheCurve) {
    for (int width = 1; width <= 6; ++width) {
        SCOPED_TRACE("pen width " + std::to_string(width));
        TestCanvas canvas(160, 160);
        const Box box{30, 30, 130, 130};
        draw_ellipse(canvas.canvas(), box, pen(width), solid());
        const int grow = (width - 1) / 2;
        std::vector<std::uint32_t> expected(1, kBackground);
        expected.insert(expected.end(), static_cast<std::size_t>(width), kPen);
        expected.push_back(kFill);
        std::vector<std::uint32_t> row;
        for (int x = box.left - grow - 1; x <= box.left - grow + width; ++x) {
            row.push_back(canvas.at(x, 80));
        }
        EXPECT_EQ(row, expected);
    }
}

// Without a pen the paint covers the whole figure a 1-pixel pen would have
// outlined, whatever width the hidden pen has; a box at most two pixels
// across loses its right column and bottom row instead.
TEST(EllipsePen, NullPenPaintsTheWholeFigure) {
    const Box boxes[] = {{10, 12, 100, 81}, {10, 12, 13, 81}, {10, 12, 11, 81}, {10, 12, 100, 13}, {10, 12, 11, 12}};
    for (const Box& box : boxes) {
        for (int width = 1; width <= 3; ++width) {
            SCOPED_TRACE("box " + std::to_string(box.right - box.left + 1) + "x" +
                         std::to_string(box.bottom - box.top + 1) + ", hidden pen width " + std::to_string(width));
            TestCanvas outlined(120, 120);
            TestCanvas without_pen(120, 120);
            Stroke hidden = pen(width);
            hidden.visible = false;
            draw_ellipse(outlined.canvas(), box, pen(), solid());
            draw_ellipse(without_pen.canvas(), box, hidden, solid());
            std::set<Pixel> expected;
            const bool thin = box.right - box.left <= 1 || box.bottom - box.top <= 1;
            if (thin) {
                for (int y = box.top; y < box.bottom; ++y) {
                    for (int x = box.left; x < box.right; ++x) expected.insert({x, y});
                }
            } else {
                expected = pixels_of(outlined, kFill);
                const std::set<Pixel> outline = pixels_of(outlined, kPen);
                expected.insert(outline.begin(), outline.end());
            }
            EXPECT_TRUE(pixels_of(without_pen, kFill) == expected && without_pen.count(kPen) == 0);
        }
    }
}

TEST(EllipsePen, NothingToDrawLeavesTheCanvasAlone) {
    TestCanvas canvas(40, 40);
    draw_ellipse(canvas.canvas(), Box{5, 5, 30, 30}, no_pen(), no_paint());
    EXPECT_EQ(canvas.count(kBackground), 40 * 40);
}

// A degenerate box and exactly the pixels of its 1-pixel outline and its fill.
struct DegenerateCase {
    const char* name;
    Box box;
    std::set<Pixel> outline;
    std::set<Pixel> fill;
};

TEST(EllipseDegenerate, DrawsOnlyTheExpectedPixelsInsideTheBox) {
    const DegenerateCase cases[] = {
        // As on the platform, a one-pixel box draws nothing and a box at most
        // two pixels across is drawn whole.
        {"single pixel", {5, 5, 5, 5}, {}, {}},
        {"one column", {5, 2, 5, 6}, {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}}, {}},
        {"one row", {2, 5, 5, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, {}},
        {"two by two", {5, 5, 6, 6}, {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, {}},
        {"three by three", {5, 5, 7, 7}, {{6, 5}, {5, 6}, {7, 6}, {6, 7}}, {{6, 6}}},
        {"inverted", {6, 5, 5, 7}, {}, {}},
    };
    for (const DegenerateCase& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas canvas(12, 12);
        draw_ellipse(canvas.canvas(), test.box, pen(), solid());
        EXPECT_TRUE(pixels_of(canvas, kPen) == test.outline && pixels_of(canvas, kFill) == test.fill);
    }
}

TEST(EllipseDegenerate, SmallBoxesNeverDrawOutsideThemselves) {
    for (int width = 1; width <= 5; ++width) {
        for (int height = 1; height <= 5; ++height) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            TestCanvas canvas(12, 12);
            const Box box{3, 4, 3 + width - 1, 4 + height - 1};
            draw_ellipse(canvas.canvas(), box, pen(), solid());
            bool outside = false;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const bool in_box = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                    outside = outside || (!in_box && canvas.at(x, y) != kBackground);
                }
            }
            EXPECT_FALSE(outside);
        }
    }
}

// Clipping: a figure drawn on a small canvas, or under a small clip, shows
// exactly the matching part of the same figure drawn on a large canvas.
struct ClipCase {
    const char* name;
    Box box;  // in the small canvas' coordinates
    int pen_width;
};

TEST(EllipseClipping, CanvasEdgesCutTheFigureOnly) {
    const ClipCase cases[] = {
        {"over the left edge", {-30, 10, 30, 50}, 1},   {"over the top edge", {10, -25, 50, 25}, 3},
        {"over the corner", {-20, -20, 20, 20}, 2},     {"over all edges", {-10, -15, 70, 75}, 4},
        {"beyond the right", {70, 10, 110, 50}, 1},     {"beyond the bottom", {10, 70, 50, 110}, 1},
        {"negative, unseen", {-60, -60, -20, -20}, 3},  {"far below right", {61, 61, 100, 100}, 1},
    };
    constexpr int kOffset = 100;  // where the small canvas lies in the large one
    for (const ClipCase& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas small(60, 60);
        TestCanvas large(260, 260);
        draw_ellipse(small.canvas(), test.box, pen(test.pen_width), solid());
        const Box moved{test.box.left + kOffset, test.box.top + kOffset, test.box.right + kOffset,
                        test.box.bottom + kOffset};
        draw_ellipse(large.canvas(), moved, pen(test.pen_width), solid());
        int differences = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                differences += small.at(x, y) != large.at(x + kOffset, y + kOffset) ? 1 : 0;
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST(EllipseClipping, ClipRectangleKeepsEverythingOutsideIt) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    const Case clips[] = {{"inner window", 20, 25, 70, 60},   {"one pixel", 40, 18, 41, 19},
                          {"one column", 18, 0, 19, 90},     {"left half", 0, 0, 45, 90},
                          {"empty", 30, 30, 30, 60},          {"beyond the canvas", -10, -10, 200, 200},
                          // The box fits, but the pen centred on its edge does not.
                          {"box edge on the clip edge", 9, 15, 81, 76}};
    const Box box{10, 15, 80, 75};
    for (const Case& clip : clips) {
        SCOPED_TRACE(clip.name);
        TestCanvas whole(90, 90);
        TestCanvas clipped(90, 90);
        clipped.clip(clip.left, clip.top, clip.right, clip.bottom);
        draw_ellipse(whole.canvas(), box, pen(3), solid());
        draw_ellipse(clipped.canvas(), box, pen(3), solid());
        int wrong = 0;
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 90; ++x) {
                const bool in_clip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                wrong += clipped.at(x, y) != (in_clip ? whole.at(x, y) : kBackground) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(EllipseCanvas, BottomUpRowsShowTheSameImage) {
    TestCanvas top_down(70, 50);
    TestCanvas bottom_up(70, 50, /*bottom_up=*/true);
    top_down.clip(3, 4, 66, 47);
    bottom_up.clip(3, 4, 66, 47);
    for (TestCanvas* canvas : {&top_down, &bottom_up}) {
        draw_ellipse(canvas->canvas(), Box{-5, 2, 60, 55}, pen(2), solid());
    }
    EXPECT_EQ(top_down.logical(), bottom_up.logical());
}

TEST(EllipseCanvas, UnusableCanvasIsLeftAlone) {
    TestCanvas canvas(10, 10);
    Canvas broken = canvas.canvas();
    broken.stride = 5;  // rows would overlap
    draw_ellipse(broken, Box{0, 0, 9, 9}, pen(), solid());
    Canvas no_pixels = canvas.canvas();
    no_pixels.row0 = nullptr;
    draw_ellipse(no_pixels, Box{0, 0, 9, 9}, pen(), solid());
    EXPECT_EQ(canvas.count(kBackground), 100);
}

// A box far larger than the canvas: only the visible rows cost anything (a
// walk over the box would not finish), and the exact arithmetic still puts
// the curve where it belongs.
TEST(EllipseHuge, FullIntRangeBoxFillsTheCanvas) {
    TestCanvas canvas(64, 64);
    draw_ellipse(canvas.canvas(), Box{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, pen(), solid());
    EXPECT_EQ(canvas.count(kFill), 64 * 64);
}

TEST(EllipseHuge, SideOfAHugeCircleIsExact) {
    // The middle rows of a circle two billion pixels across, at its left edge:
    // the curve runs down the box's edge column for tens of thousands of rows
    // around the middle, so every visible row starts at column 10 (no spike).
    TestCanvas canvas(64, 64);
    const Box box{10, -1'000'000'000 + 32, 10 + 2'000'000'000, 1'000'000'000 + 32};
    draw_ellipse(canvas.canvas(), box, pen(), solid());
    std::vector<std::vector<std::uint32_t>> columns9to12, expected;
    for (int y = 0; y < 64; ++y) {
        columns9to12.push_back({canvas.at(9, y), canvas.at(10, y), canvas.at(11, y), canvas.at(12, y)});
        expected.push_back({kBackground, kPen, kFill, kFill});
    }
    EXPECT_EQ(columns9to12, expected);
}

TEST(EllipseHuge, AbsurdPenWidthDoesNotOverflow) {
    TestCanvas canvas(32, 32);
    Stroke widest = pen(INT_MAX);
    draw_ellipse(canvas.canvas(), Box{0, 0, 31, 31}, widest, solid());
    EXPECT_EQ(canvas.count(kPen), 32 * 32);
}

// Tiled paint inside the ellipse follows the device grid from the brush
// origin, and masked-out tile pixels leave the canvas as it was.
TEST(EllipsePaint, TileFollowsTheOriginAndTheMask) {
    const std::uint32_t tile[] = {0xA0, 0xA1, 0xA2, 0xB0, 0xB1, 0xB2};  // 3 wide, 2 tall
    const std::uint8_t mask[] = {1, 0, 1, 1, 1, 0};
    const Box box{-7, 3, 50, 44};
    for (const Pixel& origin : {Pixel{0, 0}, Pixel{-7, 5}, Pixel{4, -11}}) {
        SCOPED_TRACE("origin " + std::to_string(origin.first) + "," + std::to_string(origin.second));
        TestCanvas solid_canvas(48, 48);
        draw_ellipse(solid_canvas.canvas(), box, no_pen(), solid());
        TestCanvas tiled(48, 48);
        Paint paint;
        paint.kind = Paint::Kind::tile;
        paint.tile = tile;
        paint.mask = mask;
        paint.tile_width = 3;
        paint.tile_height = 2;
        paint.origin_x = origin.first;
        paint.origin_y = origin.second;
        draw_ellipse(tiled.canvas(), box, no_pen(), paint);
        int wrong = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const int index = (((y - origin.second) % 2 + 2) % 2) * 3 + ((x - origin.first) % 3 + 3) % 3;
                const bool painted = solid_canvas.at(x, y) == kFill && mask[index] != 0;
                wrong += tiled.at(x, y) != (painted ? tile[index] : kBackground) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The rasterizer keeps no state between calls: threads drawing on their own
// canvases with one shared tile get what they would get one at a time.
TEST(EllipseThreads, ConcurrentCallsDrawWhatSingleCallsDraw) {
    const std::uint32_t tile[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::uint8_t mask[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Paint paint;
    paint.kind = Paint::Kind::tile;
    paint.tile = tile;
    paint.mask = mask;
    paint.tile_width = 4;
    paint.tile_height = 4;
    constexpr int kThreads = 4;
    const auto draw = [&](TestCanvas& canvas, int index) {
        for (int round = 0; round < 20; ++round) {
            const Box box{index + round, 2 * index, 60 + round, 50 + index};
            draw_ellipse(canvas.canvas(), box, pen(1 + round % 3), paint);
        }
    };
    std::vector<std::unique_ptr<TestCanvas>> alone;
    std::vector<std::unique_ptr<TestCanvas>> together;
    for (int index = 0; index < kThreads; ++index) {
        alone.push_back(std::make_unique<TestCanvas>(72, 64));
        together.push_back(std::make_unique<TestCanvas>(72, 64));
        draw(*alone.back(), index);
    }
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back(draw, std::ref(*together[static_cast<std::size_t>(index)]), index);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    bool same = true;
    for (std::size_t index = 0; index < kThreads; ++index) {
        same = same && alone[index]->logical() == together[index]->logical();
    }
    EXPECT_TRUE(same);
}

}  // namespace
}  // namespace kelvo::gdi
