/*
 * The rasterizer's boxes: fill_box, invert_box and frame_box clipped to the
 * clip rectangle whatever the box (far off, reversed, spanning the int
 * range), tiles and masks in invert_box, frames of every thickness;
 * draw_rectangle's pen, paint and wide pens; draw_round_rect against the
 * ellipse and the rectangle it becomes at its extremes, and clipped against
 * unclipped.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::kBackground;
using testing::kFill;
using testing::kPen;
using testing::no_pen;
using testing::pen;
using testing::solid;
using testing::TestCanvas;

// The canvas as rows of characters: '.' background, '#' pen, 'o' fill, '?' other.
std::vector<std::string> picture(const TestCanvas& canvas) {
    // Rows are listed in order of y as at() reads them, so one expected picture serves for either
    // row order in memory.
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t pixel = canvas.at(x, y);
            // Any colour outside the three known ones becomes '?', so a wrong value fails the
            // comparison instead of passing for background.
            row += pixel == kBackground ? '.' : pixel == kPen ? '#' : pixel == kFill ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The box includes its right column and bottom row, while the clip excludes its own. Clip (1, 1,
// 5, 4) therefore leaves columns 1 to 4 and rows 1 to 3, and box {-5, -5, 3, 2} keeps columns 1 to
// 3 of rows 1 and 2.
TEST(FillBox, CoversOnlyTheBoxWithinTheClip) {
    struct Case {
        const char* name;
        Box box;
        std::vector<std::string> expected;
    };
    // The int-range box is wider than an int can count, so its size cannot be taken as a plain int
    // before clipping. Column 5 exists on the canvas but is the clip's excluded right edge, so
    // "beyond the clip" draws nothing. A reversed box is empty; its edges are not swapped.
    const Case cases[] = {
        {"inside", {2, 1, 4, 2}, {"......", "..ooo.", "..ooo.", "......", "......"}},
        {"across the clip", {-5, -5, 3, 2}, {"......", ".ooo..", ".ooo..", "......", "......"}},
        {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {"......", ".oooo.", ".oooo.", ".oooo.", "......"}},
        {"beyond the clip", {5, 0, INT_MAX, 4}, {"......", "......", "......", "......", "......"}},
        {"reversed", {4, 1, 2, 2}, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas(6, 5, /*bottom_up=*/true);
        canvas.clip(1, 1, 5, 4);
        fill_box(canvas.canvas(), c.box, solid());
        EXPECT_EQ(picture(canvas), c.expected);
    }
}

TEST(FillBox, WholeRowsOfEitherRowOrderAreFilledAsOneBlock) {
    for (const bool bottom_up : {false, true}) {
        SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
        TestCanvas canvas(5, 5, bottom_up);
        // The box passes both sides of the canvas, so rows 1 to 3 are filled from edge to edge.
        // Bottom-up, row 3 comes first in memory, and a block started at row 1 would run into row
        // 0.
        fill_box(canvas.canvas(), {-9, 1, 9, 3}, solid());
        EXPECT_EQ(picture(canvas), (std::vector<std::string>{".....", "ooooo", "ooooo", "ooooo", "....."}));
    }
}

TEST(InvertBox, FlipsBitsOfTheTileWhereItsMaskDraws) {
    // Two rows of two, each pixel with a bit of its own, so the result tells which tile pixel
    // landed where. The mask leaves out only the 4, at column 0 of row 1.
    const std::uint32_t tile[] = {0x00000001, 0x00000002, 0x00000004, 0x00000008};
    const std::uint8_t mask[] = {1, 1, 0, 1};
    Paint paint;
    paint.kind = Paint::Kind::tile;
    paint.tile = tile;
    paint.mask = mask;
    paint.tile_width = 2;
    paint.tile_height = 2;
    paint.origin_x = -1;  // tile column 0 falls on odd canvas columns
    paint.origin_y = 0;
    // Starting from zero, inverting leaves the tile's own value in each pixel drawn.
    TestCanvas canvas(4, 3, false, 0);
    canvas.clip(0, 0, 4, 2);
    invert_box(canvas.canvas(), {-3, -3, 10, 10}, paint);
    // Canvas column 0 takes tile column (0 + 1) % 2 = 1, so row 0 reads 2, 1, 2, 1. In row 1 the
    // masked 4 leaves zeros between the 8s, and row 2 lies below the clip.
    const std::vector<std::uint32_t> expected = {2, 1, 2, 1, 8, 0, 8, 0, 0, 0, 0, 0};
    EXPECT_EQ(canvas.logical(), expected);
    // All ones flip every bit of what the first call left: 2 becomes ~2 and the masked-out 0
    // becomes ~0. Row 2 is outside both the box and the clip.
    invert_box(canvas.canvas(), {0, 0, 3, 1}, solid(0xFFFFFFFF));
    EXPECT_EQ(canvas.at(0, 0), ~2u);
    EXPECT_EQ(canvas.at(1, 1), ~0u);
    EXPECT_EQ(canvas.at(0, 2), 0u);
}

TEST(FrameBox, BandsOfTheThicknessMeetingInTheMiddle) {
    struct Case {
        int thickness;
        std::vector<std::string> expected;
    };
    // The box is the whole 6 by 5 canvas. Thickness 2 takes rows 0, 1, 3 and 4 and two columns at
    // each side, leaving columns 2 and 3 of row 2. At 3 the bands overlap and no hole is left; at
    // 0 nothing is drawn.
    const Case cases[] = {
        {1, {"oooooo", "o....o", "o....o", "o....o", "oooooo"}},
        {2, {"oooooo", "oooooo", "oo..oo", "oooooo", "oooooo"}},
        {3, {"oooooo", "oooooo", "oooooo", "oooooo", "oooooo"}},
        {0, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        TestCanvas canvas(6, 5);
        frame_box(canvas.canvas(), {0, 0, 5, 4}, c.thickness, solid());
        EXPECT_EQ(picture(canvas), c.expected);
    }
}

TEST(DrawRectangle, PenOnTheBorderPaintInsideOrOneSmallerWithoutPen) {
    struct Case {
        const char* name;
        Box box;
        Stroke stroke;
        std::vector<std::string> expected;
    };
    // Without a pen the right column and bottom row are dropped, so {0, 0, 4, 3} fills 4 by 3
    // pixels. At INT_MIN, taking one off an edge would overflow. A box two columns wide is all
    // border, and a one-pixel box draws nothing even with a pen.
    const Case cases[] = {
        {"one-pixel pen", {0, 0, 4, 3}, pen(), {"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}},
        {"wide pen as a frame inside", {0, 0, 5, 4}, pen(2), {"######", "######", "##oo##", "######", "######"}},
        {"no pen", {0, 0, 4, 3}, no_pen(), {"oooo..", "oooo..", "oooo..", "......", "......"}},
        {"two across", {1, 1, 2, 3}, pen(), {"......", ".##...", ".##...", ".##...", "......"}},
        {"one pixel", {1, 1, 1, 1}, pen(), {"......", "......", "......", "......", "......"}},
        {"edges at the int limits", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, no_pen(),
         {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas(6, 5);
        draw_rectangle(canvas.canvas(), c.box, c.stroke, solid());
        EXPECT_EQ(picture(canvas), c.expected);
    }
}

TEST(DrawRoundRect, ExtremesAreTheEllipseAndTheRectangle) {
    const Box boxes[] = {{1, 1, 20, 12}, {0, 0, 3, 17}, {2, 3, 31, 4}, {0, 0, 6, 6}};
    for (const Box& box : boxes) {
        for (const bool with_pen : {true, false}) {
            SCOPED_TRACE(std::to_string(box.right) + "x" + std::to_string(box.bottom) + (with_pen ? " pen" : ""));
            const Stroke stroke = with_pen ? pen() : no_pen();
            TestCanvas rounded(34, 20);
            TestCanvas ellipse(34, 20);
            // A corner ellipse larger than the box is cut down to it, so the four quarters meet
            // and form the full ellipse.
            draw_round_rect(rounded.canvas(), box, 1000, 1000, stroke, solid());
            draw_ellipse(ellipse.canvas(), box, stroke, solid());
            EXPECT_EQ(picture(rounded), picture(ellipse));
            TestCanvas square(34, 20);
            TestCanvas rectangle(34, 20);
            // A corner 2 pixels wide rounds nothing off, however tall it is, so the result must
            // equal the plain rectangle.
            draw_round_rect(square.canvas(), box, 2, 40, stroke, solid());
            draw_rectangle(rectangle.canvas(), box, stroke, solid());
            EXPECT_EQ(picture(square), picture(rectangle));
        }
    }
}

TEST(DrawRoundRect, CornersAreQuartersOfTheCornerEllipse) {
    TestCanvas canvas(12, 8);
    draw_round_rect(canvas.canvas(), {0, 0, 11, 7}, 5, 4, pen(), solid());
    // A corner this small costs the box one pixel at each corner; the outline steps diagonally
    // from (1, 0) to (0, 1).
    const std::vector<std::string> expected = {".##########.", "#oooooooooo#", "#oooooooooo#", "#oooooooooo#",
                                               "#oooooooooo#", "#oooooooooo#", "#oooooooooo#", ".##########."};
    EXPECT_EQ(picture(canvas), expected);
}

TEST(DrawRoundRect, ClippedDrawingIsTheUnclippedOneCut) {
    const Box box{-40, -7, 60, 45};
    TestCanvas whole(24, 30);
    draw_round_rect(whole.canvas(), box, 70, 50, pen(), solid());
    // Only the first element names its type; the other braces take theirs from it. Each is left,
    // top, right, bottom with the last two excluded, so {10, 20, 11, 21} is a single pixel.
    for (const auto& clip : {std::vector<int>{0, 0, 24, 3}, {3, 5, 20, 29}, {10, 20, 11, 21}, {0, 27, 24, 30}}) {
        SCOPED_TRACE(std::to_string(clip[0]) + "," + std::to_string(clip[1]));
        TestCanvas part(24, 30);
        part.clip(clip[0], clip[1], clip[2], clip[3]);
        draw_round_rect(part.canvas(), box, 70, 50, pen(), solid());
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 24; ++x) {
                const bool inside = x >= clip[0] && x < clip[2] && y >= clip[1] && y < clip[3];
                // Pixels outside the clip must still be background, so a stray write fails too.
                // The assertion ends the whole test at the first difference, leaving later clips
                // untried.
                ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : kBackground) << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
