// Off-screen surfaces: construction, reset, the two resize paths, copying, and
// drawing through the memory DC, checked on the pixel words.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "tests/support/known_differences.h"

namespace {

// Black and white read the same as a COLORREF and as a pixel word, since exchanging red and blue
// changes neither, so the tests compare both kinds of value with them.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Rows follow each other without padding, top row first: in a surface 7 wide, (5, 2) is word 2 * 7
// + 5 = 19. Coordinates are not checked against the size.
std::uint32_t pixel(const Surface& s, int x, int y) { return s.pixels[y * s.width + x]; }

// Writes a distinct value into every pixel, so that moved pixels are recognised.
void number_pixels(Surface& s) {
    // Numbering starts at 0x010000, so even pixel 0 differs from the black of a new surface.
    for (int i = 0; i < s.width * s.height; ++i) s.pixels[i] = 0x010000u + static_cast<std::uint32_t>(i);
}

// The words are copied out because a resize may replace the memory that pixels points to.
std::vector<std::uint32_t> copy_pixels(const Surface& s) {
    return std::vector<std::uint32_t>(s.pixels, s.pixels + s.width * s.height);
}

TEST(Color, ToPixelExchangesRedAndBlue) {
    EXPECT_EQ(color_to_pixel(0x000000FF), 0x00FF0000u);
    EXPECT_EQ(color_to_pixel(0x00FF0000), 0x000000FFu);
    EXPECT_EQ(color_to_pixel(0x0000FF00), 0x0000FF00u);
    // The low byte 0x56 and the third byte 0x12 change places, while 0x34 and the top byte 0xAB
    // stay.
    EXPECT_EQ(color_to_pixel(0xAB123456), 0xAB563412u);
}

TEST(Surface, WithNoSizeHasADcAndTheDefaults) {
    Surface s(0, 0);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.bitmap, nullptr);
    EXPECT_EQ(s.pixels, nullptr);
    // The DC exists without a bitmap of the surface, so drawing state can be read and set before
    // there are any pixels.
    ASSERT_NE(s.memory_dc, nullptr);
    EXPECT_EQ(s.line_color, 0xFFFFFFu);
    EXPECT_EQ(s.fill_color, 0xFFFFFFu);
    EXPECT_EQ(s.text_color, 0xFFFFFFu);
    EXPECT_EQ(s.background_color, 0u);
    EXPECT_EQ(s.current_x, 0);
    EXPECT_EQ(s.current_y, 0);
    EXPECT_EQ(s.transform.eM11, 1.0f);
    EXPECT_EQ(s.transform.eM22, 1.0f);
    EXPECT_EQ(s.transform.eDx, 0.0f);
    EXPECT_EQ(s.transform.eDy, 0.0f);

    // The DC carries the default state too.
    EXPECT_EQ(GetGraphicsMode(s.memory_dc), GM_ADVANCED);
    EXPECT_EQ(GetBkMode(s.memory_dc), OPAQUE);
    EXPECT_EQ(GetBkColor(s.memory_dc), 0u);
    EXPECT_EQ(GetTextColor(s.memory_dc), 0xFFFFFFu);
    LOGPEN pen{};
    // GetObjectA returns the bytes it stored, so the size check stops the test before it reads a
    // record that was not filled.
    ASSERT_EQ(GetObjectA(GetCurrentObject(s.memory_dc, OBJ_PEN), sizeof pen, &pen), static_cast<int>(sizeof pen));
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(pen.lopnColor, 0xFFFFFFu);
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectA(GetCurrentObject(s.memory_dc, OBJ_BRUSH), sizeof brush, &brush),
              static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, 0xFFFFFFu);
    LOGFONTA font{};
    ASSERT_EQ(GetObjectA(GetCurrentObject(s.memory_dc, OBJ_FONT), sizeof font, &font),
              static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_STREQ(font.lfFaceName, "System");
}

TEST(Surface, NewSizedSurfaceIsBlackAndTopDown) {
    Surface s(7, 3);
    ASSERT_NE(s.bitmap, nullptr);
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.get_width(), 7);
    EXPECT_EQ(s.get_height(), 3);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(s.pixels[i], kBlack) << "pixel " << i;
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(s.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The bitmap's bits and pixels are one piece of memory: what the DC draws can be read as
    // words, and the reverse.
    EXPECT_EQ(bm.bmBits, s.pixels);

    // pixels[y * width + x] is pixel (x, y), as the DC sees it.
    SetPixel(s.memory_dc, 5, 2, RGB(1, 2, 3));
    // RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203 as a word. In a bottom-up bitmap row 2
    // of 3 would land in row 0 of the memory.
    EXPECT_EQ(pixel(s, 5, 2), 0x010203u);
}

TEST(Surface, ZeroHeightRecordsTheWidthAndResizeTakesThePlainPath) {
    Surface s(8, 0);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.bitmap, nullptr);
    // Blue, 0xFF0000 as a COLORREF, becomes the word 0x0000FF. The field is set without touching
    // the DC, so resize has to take the colour from the field.
    s.background_color = RGB(0, 0, 255);
    s.resize(8, 8);
    ASSERT_NE(s.pixels, nullptr);
    // The plain path fills every pixel, (0, 0) included, with the background.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(s.pixels[i], 0x0000FFu) << "pixel " << i;
}

TEST(Surface, ResizeWithAZeroSideChangesNothing) {
    for (auto [w, h] : {std::pair{0, 50}, std::pair{50, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Surface s(4, 4);
        number_pixels(s);
        // Besides the size and contents, the handle and address are compared, so a bitmap replaced
        // by an equal one would also fail.
        HBITMAP bitmap = s.bitmap;
        std::uint32_t* pixels = s.pixels;
        auto before = copy_pixels(s);
        s.resize(w, h);
        EXPECT_EQ(s.width, 4);
        EXPECT_EQ(s.height, 4);
        EXPECT_EQ(s.bitmap, bitmap);
        EXPECT_EQ(s.pixels, pixels);
        EXPECT_EQ(copy_pixels(s), before);
    }
}

TEST(Surface, GrowingKeepsOldPixelsAndFillsTheRestWithTheBackground) {
    Surface s(4, 4);
    number_pixels(s);
    auto before = copy_pixels(s);
    s.background_color = RGB(255, 0, 0);  // red in bits 0-7 of the colour
    s.resize(6, 5);
    ASSERT_EQ(s.width, 6);
    ASSERT_EQ(s.height, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Old pixels are looked up with the old row length 4: (1, 2) was word 9 and is word 13
            // after the resize. The fill is red as a pixel word.
            std::uint32_t expected = (x < 4 && y < 4) ? before[y * 4 + x] : 0xFF0000u;
            EXPECT_EQ(pixel(s, x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

TEST(Surface, ShrinkingKeepsTheTopLeft) {
    Surface s(5, 5);
    number_pixels(s);
    auto before = copy_pixels(s);
    // Rows shorten from 5 words to 2, so the pixels move in memory: (1, 2) goes from word 11 to
    // word 5.
    s.resize(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(pixel(s, x, y), before[y * 5 + x]) << "(" << x << ", " << y << ")";
}

TEST(Surface, ResizeCopiesInDrawingCoordinates) {
    // Under a drawing origin the copy's source rectangle is taken in drawing
    // coordinates: with the origin at (1, 0) the new (0, 0) comes from device (1, 0).
    Surface s(3, 1);
    s.pixels[0] = 0x11;
    s.pixels[1] = 0x22;
    s.pixels[2] = 0x33;
    s.transform.eDx = 1.0f;
    // Writing the field does not change the DC's mapping, so both are set to the same origin.
    SetWorldTransform(s.memory_dc, &s.transform);
    s.resize(3, 1);
    EXPECT_EQ(s.pixels[0], 0x22u);
    EXPECT_EQ(s.pixels[1], 0x33u);
    // The third column would come from device column 3, outside the old bitmap, and stays at the
    // background.
    EXPECT_EQ(s.pixels[2], kBlack);
}

TEST(Surface, ResizeThatThePlatformRefusesLeavesTheSurfaceAsItWas) {
    Surface s(4, 4);
    number_pixels(s);
    auto before = copy_pixels(s);
    HBITMAP bitmap = s.bitmap;
    // 2^40 pixels of 4 bytes. The old bitmap has to survive until a new one exists, or a refusal
    // would leave nothing to go back to.
    s.resize(1 << 20, 1 << 20);
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.bitmap, bitmap);
    EXPECT_EQ(copy_pixels(s), before);
}

// Sizes with a negative side, or too large for the platform: once these kept
// their size without pixels, and a negative height wrote past the bitmap.
constexpr std::pair<int, int> kRefusedSizes[] = {
    {1 << 20, 1 << 20}, {INT_MAX, 5}, {5, INT_MIN}, {-4, 4}, {4, -4}, {-4, -4}};

TEST(Surface, SizeThatCannotBeMadeLeavesTheNewSurfaceWithoutOne) {
    for (auto [w, h] : kRefusedSizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        // Failure shows in the fields: the size falls back to 0 x 0 rather than keeping numbers
        // that no pixels match, and the DC is still made.
        Surface s(w, h);
        EXPECT_EQ(s.width, 0);
        EXPECT_EQ(s.height, 0);
        EXPECT_EQ(s.bitmap, nullptr);
        EXPECT_EQ(s.pixels, nullptr);
        EXPECT_NE(s.memory_dc, nullptr);
    }
}

TEST(Surface, ResizeToASizeThatCannotBeMadeChangesNothing) {
    for (auto [w, h] : kRefusedSizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Surface s(4, 4);
        number_pixels(s);
        auto before = copy_pixels(s);
        HBITMAP bitmap = s.bitmap;
        s.resize(w, h);
        EXPECT_EQ(s.width, 4);
        EXPECT_EQ(s.height, 4);
        EXPECT_EQ(s.bitmap, bitmap);
        EXPECT_EQ(copy_pixels(s), before);
    }
}

TEST(Surface, ResetRestoresDefaultsButKeepsSizePixelsHatchAndDashCount) {
    Surface s(2, 2);
    number_pixels(s);
    auto before = copy_pixels(s);
    s.current_x = 5;
    s.current_y = 6;
    s.line_color = s.fill_color = s.text_color = 0x123456;
    s.background_color = 0x654321;
    s.transform.eM11 = 2.0f;
    s.transform.eDx = 3.0f;
    s.line_style.style = PS_USERSTYLE;
    s.line_style.thickness = 4;
    // The array goes in the reset and the count stays, so 2 is expected again below with a null
    // pointer.
    s.line_style.dashes.reset(new DWORD[2]{1, 2});
    s.line_style.dash_count = 2;
    s.fill_style.style = BS_PATTERN;
    s.fill_style.hatch = HS_CROSS;
    s.fill_style.pattern.reset(new Surface(2, 2));
    // The DC keeps its own colours; they are changed here as well, so that the checks below show
    // reset writing to both.
    SetTextColor(s.memory_dc, 0x123456);
    SetBkColor(s.memory_dc, 0x654321);

    s.reset();

    EXPECT_EQ(s.current_x, 0);
    EXPECT_EQ(s.current_y, 0);
    EXPECT_EQ(s.line_color, kWhite);
    EXPECT_EQ(s.fill_color, kWhite);
    EXPECT_EQ(s.text_color, kWhite);
    EXPECT_EQ(s.background_color, 0u);
    EXPECT_EQ(s.transform.eM11, 1.0f);
    EXPECT_EQ(s.transform.eDx, 0.0f);
    EXPECT_EQ(s.line_style.style, static_cast<DWORD>(PS_SOLID));
    EXPECT_EQ(s.line_style.thickness, 1);
    EXPECT_EQ(s.line_style.dashes, nullptr);
    EXPECT_EQ(s.line_style.dash_count, 2u);
    EXPECT_EQ(s.fill_style.style, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(s.fill_style.hatch, static_cast<UINT>(HS_CROSS));
    EXPECT_EQ(s.fill_style.pattern, nullptr);
    EXPECT_EQ(GetTextColor(s.memory_dc), kWhite);
    EXPECT_EQ(GetBkColor(s.memory_dc), 0u);
    XFORM xf{};
    GetWorldTransform(s.memory_dc, &xf);
    EXPECT_EQ(xf.eM11, 1.0f);
    EXPECT_EQ(xf.eDx, 0.0f);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(copy_pixels(s), before);
}

TEST(Surface, AssignmentCopiesSizeAndPixelsOnly) {
    Surface source(10, 10);
    number_pixels(source);
    // The target starts without pixels, so the assignment has to make a bitmap before it can copy.
    Surface target(0, 0);
    target.line_color = 0x0000FF;
    target.fill_color = 0x00FF00;
    target = source;
    EXPECT_EQ(target.width, 10);
    EXPECT_EQ(target.height, 10);
    EXPECT_NE(target.bitmap, source.bitmap);
    EXPECT_EQ(copy_pixels(target), copy_pixels(source));
    EXPECT_EQ(target.line_color, 0x0000FFu);
    EXPECT_EQ(target.fill_color, 0x00FF00u);

    Surface copy(source);
    EXPECT_EQ(copy.width, 10);
    EXPECT_EQ(copy_pixels(copy), copy_pixels(source));
    EXPECT_EQ(copy.line_color, kWhite);
}

TEST(Surface, AssignmentFromASurfaceWithNoSizeKeepsTheTargetsPixels) {
    Surface target(3, 3);
    number_pixels(target);
    auto before = copy_pixels(target);
    Surface empty(0, 0);
    // The outcome agrees with resize, which ignores a zero side: an empty source does not empty
    // the target.
    target = empty;
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(copy_pixels(target), before);
}

TEST(Surface, SelfAssignmentChangesNothing) {
    Surface s(3, 2);
    number_pixels(s);
    auto before = copy_pixels(s);
    HBITMAP bitmap = s.bitmap;
    Surface& alias = s;
    s = alias;
    EXPECT_EQ(s.bitmap, bitmap);
    EXPECT_EQ(copy_pixels(s), before);
}

TEST(Surface, DrawsThroughItsMemoryDc) {
    KNOWN_WINE_DIFFERENCE(EllipseInAdvancedModeLeavesOutRightAndBottomEdges);
    // The default pen and brush are white; the ellipse covers columns and rows 5 to 15.
    Surface s(21, 21);
    // The advanced graphics mode counts the right and bottom edges as part of the box, so column
    // 15 and row 15 are drawn; in the compatible mode they would stay out.
    ASSERT_TRUE(Ellipse(s.memory_dc, 5, 5, 15, 15));
    EXPECT_EQ(pixel(s, 5, 10), kWhite);
    EXPECT_EQ(pixel(s, 15, 10), kWhite);
    EXPECT_EQ(pixel(s, 10, 5), kWhite);
    EXPECT_EQ(pixel(s, 10, 15), kWhite);
    EXPECT_EQ(pixel(s, 10, 10), kWhite);
    EXPECT_EQ(pixel(s, 4, 10), kBlack);
    EXPECT_EQ(pixel(s, 16, 10), kBlack);
    EXPECT_EQ(pixel(s, 5, 5), kBlack);
}

TEST(Surface, ManySurfacesComeAndGoWithoutLeakingObjects) {
    // Each surface owns its DC, bitmap, pen, brush and font; destroying it
    // releases them all (the sanitizer build reports any leak).
    for (int i = 0; i < 200; ++i) {
        // Each round replaces the bitmap through resize and makes a second full set of objects
        // through the copy, so both ways of ending an object's life are repeated.
        Surface s(16, 16);
        s.reset();
        s.resize(8, 24);
        Surface copy(s);
    }
    SUCCEED();
}

}  // namespace
