// BitBlt's copies, GetPixel and SetPixel: copies between surfaces and
// formats, clipping, negative sizes, overlap within one surface, world
// transforms (offsets and stretching), fills, and the format conversions.
// (The other raster operations and StretchBlt: raster_op_test.cpp,
// stretch_blt_test.cpp, which the platform runs too.)
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::TestSurface;

// Copies pixels between small surfaces and compares the whole destination with an expected image,
// so stray writes show up as well as missing ones. Most copy tests give source pixels words that
// encode their coordinates and fill the destination with this sentinel; expected_pixels then
// rebuilds the result from a mapping of destination to source positions. Conversion, fill and
// pixel tests spell out the expected colours instead. DC state such as transforms and text or
// background colours must be set before the call it affects. The sentinel's low byte is 0xAB and a
// marker's is 0x05, so the two can't be confused.
constexpr std::uint32_t kUntouched = 0x00ABABAB;

// Puts the row plus one in bits 16-23 and the column plus one in bits 8-15: (2, 1) gives
// 0x00020305. Adding one keeps both bytes nonzero at the origin. Coordinates stay distinct while
// each is below 255, far above the sizes used here.
std::uint32_t marker(int x, int y) { return 0x00010000u * (y + 1) + 0x100u * (x + 1) + 0x5u; }

void fill_markers(const TestSurface& surface) {
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) surface.at(x, y) = marker(x, y);
}

// What a destination of size w x h holds when each pixel (x, y) shows source
// pixel source_of(x, y), or kUntouched where that is {-1, -1}.
template <class F>
std::vector<std::uint32_t> expected_pixels(int w, int h, F source_of) {
    // Built row by row from the top, the order in which the tests compare it with snapshot().
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const POINT from = source_of(x, y);
            // Only x is tested for the sentinel, so a mapping must return a negative x for an
            // untouched pixel.
            pixels.push_back(from.x < 0 ? kUntouched : marker(from.x, from.y));
        }
    }
    return pixels;
}

// One BitBlt call in logical units, where w and h may be zero or negative. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct CopyCase {
    const char* name;
    int x, y, w, h, source_x, source_y;
    bool source_bottom_up;
};

class CopyRect : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyRect, CopiesTheOverlapOfBothSurfaces) {
    const CopyCase& c = GetParam();
    TestSurface source(6, 5, c.source_bottom_up);
    fill_markers(source);
    TestSurface dest(7, 6);
    dest.fill(kUntouched);
    EXPECT_TRUE(BitBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.source_x, c.source_y, SRCCOPY));
    // NOTE: a negative size runs from the corner, included, the other way (both rectangles alike).
    const int left = c.w < 0 ? c.x + c.w + 1 : c.x;
    // For negative_size_within, x = 4 and w = -3 give left = 2, so columns 2 to 4; y = 3 and h =
    // -2 give top = 2, so rows 2 and 3.
    const int top = c.h < 0 ? c.y + c.h + 1 : c.y;
    const auto expected = expected_pixels(7, 6, [&](int x, int y) -> POINT {
        // The offset between the rectangles is the same for either sign of the size, so that case
        // takes destination (2, 2) from source (3, 3).
        const int sx = x - c.x + c.source_x;
        const int sy = y - c.y + c.source_y;
        const bool inside_rect = x >= left && x < left + std::abs(c.w) && y >= top && y < top + std::abs(c.h);
        // Clipping the source leaves a gap rather than moving the image: in negative_source, sx =
        // x - 3 and sy = y - 4, so the copy first lands at (3, 4).
        const bool inside_source = sx >= 0 && sx < 6 && sy >= 0 && sy < 5;
        return inside_rect && inside_source ? POINT{sx, sy} : POINT{-1, -1};
    });
    EXPECT_EQ(dest.snapshot(), expected);
}

// Cases that copy nothing, entirely_outside and zero_width, must still return success. In
// negative_height the rectangle covers rows -4 to 0, so only row 0 is copied.
INSTANTIATE_TEST_SUITE_P(
    Clipping, CopyRect,
    ::testing::Values(CopyCase{"whole", 0, 0, 6, 5, 0, 0, false}, CopyCase{"offsets", 2, 1, 3, 3, 1, 2, false},
                      CopyCase{"bottom_up_source", 1, 1, 4, 4, 0, 0, true},
                      CopyCase{"negative_destination", -2, -1, 5, 5, 0, 0, false},
                      CopyCase{"negative_source", 1, 1, 5, 5, -2, -3, false},
                      CopyCase{"past_both_far_edges", 4, 3, 10, 10, 3, 2, false},
                      CopyCase{"entirely_outside", 20, 20, 3, 3, 0, 0, false},
                      CopyCase{"zero_width", 0, 0, 0, 5, 0, 0, false},
                      CopyCase{"negative_height", 0, 0, 6, -5, 0, 0, false},
                      CopyCase{"negative_size_within", 4, 3, -3, -2, 5, 4, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

struct OverlapCase {
    const char* name;
    int x, y, source_x, source_y;
};

class OverlapWithinOneSurface : public ::testing::TestWithParam<OverlapCase> {};

// Expected values come from the markers as they were before the call. In down_right, a plain
// forward copy would overwrite (2, 2) with the marker of (0, 0) and later carry that to (4, 4),
// which should show (2, 2).
TEST_P(OverlapWithinOneSurface, CopiesAsIfThroughATemporary) {
    const OverlapCase& c = GetParam();
    TestSurface surface(8, 8);
    fill_markers(surface);
    EXPECT_TRUE(BitBlt(surface.dc(), c.x, c.y, 5, 5, surface.dc(), c.source_x, c.source_y, SRCCOPY));
    const auto expected = expected_pixels(8, 8, [&](int x, int y) -> POINT {
        const bool inside = x >= c.x && x < c.x + 5 && y >= c.y && y < c.y + 5;
        return inside ? POINT{x - c.x + c.source_x, y - c.y + c.source_y} : POINT{x, y};
    });
    EXPECT_EQ(surface.snapshot(), expected);
}

// Both 5 x 5 rectangles fit within the 8 x 8 surface in these cases, so clipping plays no part.
// The right_only case keeps the rows and so depends on the order within a row.
INSTANTIATE_TEST_SUITE_P(AllDirections, OverlapWithinOneSurface,
                         ::testing::Values(OverlapCase{"down_right", 2, 2, 0, 0}, OverlapCase{"up_left", 0, 0, 2, 3},
                                           OverlapCase{"down_left", 0, 3, 2, 1}, OverlapCase{"right_only", 3, 1, 1, 1}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Whole rows between surfaces laid out alike, including one surface scrolled
// onto itself, in both row orders.
class FullRows : public ::testing::TestWithParam<bool> {};

TEST_P(FullRows, CopyBetweenAndWithinSurfaces) {
    const bool bottom_up = GetParam();
    TestSurface source(6, 5, bottom_up);
    fill_markers(source);
    TestSurface dest(6, 5, bottom_up);
    dest.fill(kUntouched);
    // All 5 rows are asked for one row down, so the last is clipped and destination row 0 keeps
    // the sentinel.
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 1, 6, 5, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dest.snapshot(), expected_pixels(6, 5, [](int x, int y) -> POINT {
                  return y >= 1 ? POINT{x, y - 1} : POINT{-1, -1};
              }));

    for (int shift : {2, -2}) {
        SCOPED_TRACE(shift);
        // The previous shift changed the surface, so the markers are written afresh.
        fill_markers(source);
        EXPECT_TRUE(BitBlt(source.dc(), 0, shift, 6, 5, source.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(source.snapshot(), expected_pixels(6, 5, [&](int x, int y) -> POINT {
                      const int from = y - shift;
                      // With shift 2, rows 2 to 4 show old rows 0 to 2 and rows 0 and 1 stay; with
                      // -2, rows 0 to 2 show old rows 2 to 4 and rows 3 and 4 stay.
                      return from >= 0 && from < 5 ? POINT{x, from} : POINT{x, y};
                  }));
    }
}

INSTANTIATE_TEST_SUITE_P(BothRowOrders, FullRows, ::testing::Values(false, true),
                         [](const auto& test_info) { return test_info.param ? "BottomUp" : "TopDown"; });

TEST(BlitTransform, OffsetsAndStretchesUnderEachDcsTransform) {
    TestSurface source(4, 4);
    fill_markers(source);
    TestSurface dest(10, 10);
    dest.fill(kUntouched);
    // Destination scaled by 2 and moved by (1, 0); source moved by (1, 1).
    SetGraphicsMode(dest.dc(), GM_ADVANCED);
    // Members run eM11, eM12, eM21, eM22, eDx, eDy, so device x = 2x + 1 and device y = 2y. World
    // transforms need GM_ADVANCED, which is why the mode is set first.
    const XFORM twice = {2, 0, 0, 2, 1, 0};
    SetWorldTransform(dest.dc(), &twice);
    SetGraphicsMode(source.dc(), GM_ADVANCED);
    const XFORM shifted = {1, 0, 0, 1, 1, 1};
    SetWorldTransform(source.dc(), &shifted);

    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 3, source.dc(), 0, 0, SRCCOPY));
    // Device destination (1, 0)-(7, 6) samples device source (1, 1)-(4, 4) by nearest neighbour.
    const auto expected = expected_pixels(10, 10, [](int x, int y) -> POINT {
        if (x < 1 || x >= 7 || y >= 6) return {-1, -1};
        // Integer division gives each source pixel a 2 x 2 block: device (1, 0) and (2, 1) both
        // show (1, 1), and (6, 5) shows (3, 3).
        return {1 + (x - 1) / 2, 1 + y / 2};
    });
    EXPECT_EQ(dest.snapshot(), expected);
}

TEST(BlitTransform, MirroredDestinationFlipsTheImage) {
    TestSurface source(3, 1);
    fill_markers(source);
    TestSurface dest(4, 1);
    dest.fill(kUntouched);
    SetGraphicsMode(dest.dc(), GM_ADVANCED);
    // Device x = 3 - x, so source pixel 0 lands at device 3 and source pixel 2 at device 1.
    const XFORM mirror = {-1, 0, 0, 1, 3, 0};
    SetWorldTransform(dest.dc(), &mirror);
    // Logical 0..3 is device 3 down to 0: from device 3, included, to 0, not included.
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY));
    const std::vector<std::uint32_t> expected = {kUntouched, marker(2, 0), marker(1, 0), marker(0, 0)};
    EXPECT_EQ(dest.snapshot(), expected);
}

TEST(BlitFormats, FreshDcsStockBitmapLandsAsOneBlackPixel) {
    TestSurface dest(3, 3);
    dest.fill(kUntouched);
    HDC fresh = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 3, fresh, 0, 0, SRCCOPY));
    const auto expected = expected_pixels(3, 3, [](int, int) -> POINT { return {-1, -1}; });
    std::vector<std::uint32_t> with_black = expected;
    // The stock bitmap is one monochrome pixel, so the 3 x 3 copy is clipped to a single word. Its
    // clear bit takes the destination's text colour, black by default.
    with_black[0] = 0;
    EXPECT_EQ(dest.snapshot(), with_black);
    DeleteDC(fresh);
}

TEST(BlitFormats, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
    HBITMAP bits = kelvo::test::mono_bitmap({"10", "01"});
    HDC mono = CreateCompatibleDC(nullptr);
    SelectObject(mono, bits);
    SetTextColor(mono, RGB(1, 1, 1));  // the source DC's colours play no part
    SetBkColor(mono, RGB(2, 2, 2));
    TestSurface dest(2, 2);
    SetTextColor(dest.dc(), RGB(0x10, 0x20, 0x30));
    SetBkColor(dest.dc(), RGB(0xA0, 0xB0, 0xC0));
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 2, mono, 0, 0, SRCCOPY));
    // Set bits take the background colour and clear bits the text colour. COLORREF keeps red in
    // its low byte, while these words keep it in bits 16-23.
    const std::vector<std::uint32_t> expected = {0x00A0B0C0, 0x00102030, 0x00102030, 0x00A0B0C0};
    EXPECT_EQ(dest.snapshot(), expected);
    DeleteDC(mono);
    DeleteObject(bits);
}

TEST(BlitFormats, ColourToMonochromeMarksTheSourcesBackgroundColour) {
    TestSurface source(3, 1);
    source.at(0, 0) = 0x00112233;
    source.at(1, 0) = 0x00FFFFFF;
    source.at(2, 0) = 0xFF112233;  // the unused top byte does not count
    SetBkColor(source.dc(), RGB(0x11, 0x22, 0x33));
    // Starts as the inverse of the expected result, so a copy that leaves any pixel alone fails.
    // The white source pixel must turn black: matching the background colour decides, not
    // brightness.
    HBITMAP bits = kelvo::test::mono_bitmap({"010"});
    HDC mono = CreateCompatibleDC(nullptr);
    SelectObject(mono, bits);
    EXPECT_TRUE(BitBlt(mono, 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono, 2, 0), RGB(255, 255, 255));
    DeleteDC(mono);
    DeleteObject(bits);
}

TEST(BlitFills, BlacknessAndWhitenessNeedNoSource) {
    TestSurface dest(4, 2);
    dest.fill(kUntouched);
    EXPECT_TRUE(BitBlt(dest.dc(), 1, 0, 2, 1, nullptr, 0, 0, WHITENESS));
    // The 9 x 9 request is clipped to the two pixels at (2, 1) and (3, 1).
    EXPECT_TRUE(BitBlt(dest.dc(), 2, 1, 9, 9, nullptr, 0, 0, BLACKNESS));
    // NOTE: the whole word is set, the byte above the colour too.
    const std::vector<std::uint32_t> expected = {kUntouched, 0xFFFFFFFF, 0xFFFFFFFF, kUntouched,
                                                 kUntouched, kUntouched, 0,          0};
    EXPECT_EQ(dest.snapshot(), expected);
}

TEST(Pixels, SetAndGetUnderTheTransform) {
    TestSurface surface(6, 6);
    SetGraphicsMode(surface.dc(), GM_ADVANCED);
    const XFORM transform = {2, 0, 0, 2, 1, 1};
    SetWorldTransform(surface.dc(), &transform);
    // Logical (2, 1) is device (2 * 2 + 1, 2 * 1 + 1) = (5, 3), where the raw word is read next.
    EXPECT_EQ(SetPixel(surface.dc(), 2, 1, RGB(0xAB, 0xCD, 0xEF)), RGB(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(surface.at(5, 3), 0x00ABCDEFu);
    EXPECT_EQ(GetPixel(surface.dc(), 2, 1), RGB(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(GetPixel(surface.dc(), 3, 0), CLR_INVALID);  // device (7, 1): outside
    // Logical x = -1 is device -1, just off the left edge, so the write is refused.
    EXPECT_EQ(SetPixel(surface.dc(), -1, 0, 0), CLR_INVALID);
}

TEST(Pixels, MonochromeBitmapStoresTheNearerOfBlackAndWhite) {
    HBITMAP bits = CreateBitmap(2, 1, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bits);
    // The return value is the colour actually stored, not the one asked for.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(100, 100, 100)), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    DeleteDC(dc);
    DeleteObject(bits);
}

TEST(Pixels, TheSharedStockBitmapIsNeverWritten) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    // Fresh DCs share the stock bitmap, so a write through one would show in the others. SetPixel
    // reports failure, while BitBlt below returns success without changing anything; reading
    // through the second DC confirms it.
    EXPECT_EQ(SetPixel(first, 0, 0, RGB(255, 255, 255)), CLR_INVALID);
    EXPECT_TRUE(BitBlt(first, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(GetPixel(second, 0, 0), RGB(0, 0, 0));
    DeleteDC(first);
    DeleteDC(second);
}

}  // namespace
