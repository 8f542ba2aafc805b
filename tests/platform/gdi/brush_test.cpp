// Brushes: how each style is made and described, pattern brushes keeping
// their own copy, and packed-DIB brushes read from global memory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::cover_with_brush;
using kelvo::test::dib_info;
using kelvo::test::TestSurface;

// A pixel word that names a tile position.
std::uint32_t marker(int x, int y) { return 0x00100000u * (y + 1) + 0x100u * (x + 1) + 0x7u; }

// Each row goes through CreateBrushIndirect and then GetObjectA, and the description read back
// must equal the one passed in.
TEST(BrushIndirect, DescribesWhatItMade) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    const LOGBRUSH cases[] = {
        {BS_SOLID, RGB(1, 2, 3), 0},
        {BS_NULL, 0, 0},
        {BS_HATCHED, RGB(4, 5, 6), HS_DIAGCROSS},
        {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)},
    };
    // The BS_PATTERN row carries the bitmap's handle in its third field, so the bitmap has to live
    // until the loop is over and is deleted only after it.
    for (const LOGBRUSH& wanted : cases) {
        SCOPED_TRACE(wanted.lbStyle);
        HBRUSH brush = CreateBrushIndirect(&wanted);
        ASSERT_NE(brush, nullptr);
        LOGBRUSH got{};
        EXPECT_EQ(GetObjectA(brush, sizeof got, &got), static_cast<int>(sizeof got));
        // A byte comparison works here because LOGBRUSH is two 32-bit fields followed by a
        // pointer-sized one, which leaves no padding. For the pattern row it also means that the
        // very handle passed in comes back, not one of an internal copy.
        EXPECT_EQ(std::memcmp(&got, &wanted, sizeof got), 0);
        EXPECT_TRUE(DeleteObject(brush));
    }
    DeleteObject(bitmap);
}

// Every row must give a null brush together with its own error code. The codes separate three
// kinds of refusal: a value outside the known range, a handle of the wrong kind or none at all,
// and a known style that is not supported.
TEST(BrushIndirect, RefusesStylesItCannotMake) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    const struct {
        const char* name;
        LOGBRUSH brush;
        DWORD error;
    } cases[] = {
        {"unknown style", {99, 0, 0}, ERROR_INVALID_PARAMETER},
        {"hatch kind out of range", {BS_HATCHED, 0, HS_DIAGCROSS + 1}, ERROR_INVALID_PARAMETER},
        {"pattern of a brush handle", {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(GetStockObject(BLACK_BRUSH))},
         ERROR_INVALID_HANDLE},
        {"indexed", {BS_INDEXED, 0, 0}, ERROR_NOT_SUPPORTED},
        {"8x8 pattern", {BS_PATTERN8X8, 0, reinterpret_cast<ULONG_PTR>(bitmap)}, ERROR_NOT_SUPPORTED},
        {"DIB pattern with palette indices", {BS_DIBPATTERN, DIB_PAL_COLORS, 1}, ERROR_NOT_SUPPORTED},
        {"DIB pattern of no memory", {BS_DIBPATTERN, DIB_RGB_COLORS, 0}, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the error first keeps a code left by the previous row from satisfying this one,
        // since neighbouring rows often expect the same code.
        SetLastError(0);
        EXPECT_EQ(CreateBrushIndirect(&c.brush), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    DeleteObject(bitmap);
}

// The 2 x 2 pattern repeats over a 4 x 2 target, so target (2, 0) shows pattern (0, 0) and target
// (3, 1) shows pattern (1, 1).
TEST(PatternBrush, KeepsItsOwnCopyOfTheBitmap) {
    TestSurface pattern(2, 2);
    pattern.at(0, 0) = 0x00112233;
    pattern.at(1, 1) = 0x00445566;
    HBRUSH brush = CreatePatternBrush(pattern.bitmap());
    ASSERT_NE(brush, nullptr);
    pattern.fill(0x00FFFFFF);  // changes after the brush was made do not reach it

    TestSurface target(4, 2);
    SelectObject(target.dc(), brush);
    ASSERT_TRUE(cover_with_brush(target.dc()));
    EXPECT_EQ(target.at(2, 0), 0x00112233u);
    EXPECT_EQ(target.at(3, 1), 0x00445566u);
    // Target (3, 0) falls on pattern (1, 0), which was not set before the brush was made. It must
    // read 0; a brush still tied to the bitmap would give 0x00FFFFFF from the later fill.
    EXPECT_EQ(target.at(3, 0), 0u);
    // The brush has to leave the DC before it is deleted, as GDI objects must not be deleted while
    // selected.
    SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
}

// Builds a packed DIB of `source` the way the graphics layer does: a fixed
// block made moveable by GlobalReAlloc, filled by GetDIBits through GlobalLock.
HGLOBAL packed_dib_of(const TestSurface& source, bool bottom_up) {
    // A positive height in a DIB header means that the bottom row is stored first, a negative one
    // that the top row is.
    const BITMAPINFOHEADER header =
        dib_info(source.width(), bottom_up ? source.height() : -source.height()).bmiHeader;
    // At four bytes a pixel the rows need no padding to reach a DIB's 4-byte row boundary, so 3 x
    // 2 pixels take exactly 24 bytes.
    const SIZE_T image = static_cast<SIZE_T>(source.width()) * source.height() * 4;
    HGLOBAL memory = GlobalAlloc(GMEM_FIXED, sizeof header);
    memory = GlobalReAlloc(memory, sizeof header + image, GMEM_MOVEABLE);
    if (!memory) return nullptr;
    auto* block = static_cast<std::uint8_t*>(GlobalLock(memory));
    // The header has to be in the block before GetDIBits runs, because that call takes the wanted
    // format and row order from it. The pixels go straight after the header, where a packed DIB
    // without a colour table has them.
    std::memcpy(block, &header, sizeof header);
    const int lines = GetDIBits(source.dc(), source.bitmap(), 0, source.height(), block + sizeof header,
                                reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS);
    GlobalUnlock(memory);
    // GetDIBits returns the number of rows it copied. Anything but the full height frees the
    // block, so a caller gets either a complete DIB, which it then owns, or null.
    if (lines != source.height()) {
        GlobalFree(memory);
        return nullptr;
    }
    return memory;
}

// The parameter is passed on as bottom_up to packed_dib_of. The plain TESTs further down use the
// same suite name but neither this class nor a parameter.
class DibPatternBrush : public ::testing::TestWithParam<bool> {};

// Each source pixel gets a different marker, so rows in the wrong order show up: (0, 0) must be
// 0x00100107, and a flipped tile would put 0x00200107 there.
TEST_P(DibPatternBrush, DrawsThePackedDibsColoursTiledFromTheOrigin) {
    TestSurface source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.at(x, y) = marker(x, y);
    HGLOBAL packed = packed_dib_of(source, GetParam());
    ASSERT_NE(packed, nullptr);
    const LOGBRUSH description{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(packed)};
    HBRUSH brush = CreateBrushIndirect(&description);
    ASSERT_NE(brush, nullptr);
    GlobalFree(packed);  // the brush keeps its own copy

    // Neither side is a multiple of the 3 x 2 tile, so the last column and row begin a new repeat:
    // (6, 4) wraps to tile position (0, 0).
    TestSurface target(7, 5);
    SelectObject(target.dc(), brush);
    ASSERT_TRUE(cover_with_brush(target.dc()));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(target.at(x, y), marker(x % 3, y % 2));
        }
    }
    SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(BothRowOrders, DibPatternBrush, ::testing::Values(true, false),
                         [](const auto& test_info) { return test_info.param ? "BottomUp" : "TopDown"; });

TEST(DibPatternBrush, RefusesABlockShorterThanItsHeaderSays) {
    TestSurface source(4, 4);
    HGLOBAL packed = packed_dib_of(source, true);
    ASSERT_NE(packed, nullptr);
    // The description holds the memory handle, not a locked pointer, so it stays good across the
    // unlocks below and both calls see the edited header.
    const LOGBRUSH description{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(packed)};
    auto* block = static_cast<BITMAPINFOHEADER*>(GlobalLock(packed));
    // The block holds a 40-byte header and 4 x 4 x 4 = 64 bytes of pixels, 104 in all; five rows
    // would need 120.
    block->biHeight = 5;  // one row more than the block holds
    GlobalUnlock(packed);
    SetLastError(0);
    EXPECT_EQ(CreateBrushIndirect(&description), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    block = static_cast<BITMAPINFOHEADER*>(GlobalLock(packed));
    // The height goes back to its true value so that the colour table alone makes the block too
    // short: one 4-byte entry raises the need from 104 to 108 bytes.
    block->biHeight = 4;
    block->biClrUsed = 1;  // a colour table pushes the bits past the end
    GlobalUnlock(packed);
    EXPECT_EQ(CreateBrushIndirect(&description), nullptr);
    GlobalFree(packed);
}

// With BS_DIBPATTERNPT the third field is a plain pointer to the packed DIB, not a global memory
// handle. The struct puts the pixels directly behind the header, and the height of -1 makes it a
// single top-down row.
TEST(DibPatternBrush, PointerFormReadsThePackedDibInPlace) {
    struct {
        BITMAPINFOHEADER header;
        std::uint32_t pixels[2];
    } packed{dib_info(2, -1).bmiHeader, {0x00ABCDEF, 0x00123456}};
    const LOGBRUSH description{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&packed)};
    HBRUSH brush = CreateBrushIndirect(&description);
    ASSERT_NE(brush, nullptr);
    TestSurface target(3, 1);
    SelectObject(target.dc(), brush);
    cover_with_brush(target.dc());
    // The tile is two pixels wide, so x = 2 is back at the first pixel and x = 1 shows the second.
    EXPECT_EQ(target.at(2, 0), 0x00ABCDEFu);
    EXPECT_EQ(target.at(1, 0), 0x00123456u);
    SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

}  // namespace
