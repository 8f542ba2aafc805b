// BitBlt and PatBlt under the ternary raster operations: every one of the 256
// truth tables against the table computed here bit by bit, the named
// operations, the brush's pattern and its origin, overlap within one surface,
// clipping, 1-bit surfaces, and what a missing source does.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Runs BitBlt and PatBlt on small in-memory surfaces and compares whole pixel words with values
// worked out by the test itself. The TernaryOperations tests share the Operands fixture, whose
// expected() starts from the constant arrays and not from the surfaces, so a blit is comparable
// only when the operands hold their initial pixels; reset() puts them back after a call that
// changed them. The later tests build their own surfaces and brushes, with pixel values chosen so
// that a result tells which inputs were combined. Brushes and bitmaps are taken out of their DC
// before they are deleted.
constexpr int kWidth = 11;  // more than a row kernel's eight-pixel step, so its tail runs too
// Several words have a non-zero top byte, so comparing whole words also checks that the operations
// reach the byte above the colour.
const std::uint32_t kDestination[kWidth] = {0xA5000000, 0x00FFFFFF, 0x5A123456, 0x00000000, 0xFFFFFFFF, 0x12ABCDEF,
                                            0x80808080, 0x0F0F0F0F, 0xDEADBEEF, 0x01020304, 0x7F00FF00};
// Differs from kDestination in each column, so mixing up source and destination changes the result
// of a copy.
const std::uint32_t kSource[kWidth] = {0xFF000000, 0x12ABCDEF, 0x00000000, 0xFFFFFFFF, 0x00F0F0F0, 0x33CC33CC,
                                       0x0000FFFF, 0xC0FFEE00, 0x55555555, 0x00FFFFFF, 0x89ABCDEF};
// A brush's pixels carry no byte above the colour.
const std::uint32_t kPattern[8] = {0x00F0F0F0, 0x00123456, 0x00FF00FF, 0x00000000,
                                   0x00FFFFFF, 0x00A5A5A5, 0x000F1E2D, 0x00808080};

// The operation with truth table `table` on one word, bit by bit.
std::uint32_t by_truth_table(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t result = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The three bits form an index into the table: P counts 4, S counts 2, D counts 1. With
        // P=1, S=0, D=1 the entry is 5; bit 5 of table 0x5A is 0, which agrees with P ^ D.
        const unsigned entry = ((p >> bit & 1u) << 2) | ((s >> bit & 1u) << 1) | (d >> bit & 1u);
        result |= ((table >> entry) & 1u) << bit;
    }
    return result;
}

// A destination holding kDestination, a source holding kSource, and the
// destination's brush repeating kPattern from the left edge.
class Operands {
public:
    Operands() : destination_(kWidth, 1), source_(kWidth, 1), tile_(8, 1) {
        // The tile gets its pixels before the brush is made from its bitmap.
        for (int x = 0; x < 8; ++x) tile_.at(x, 0) = kPattern[x];
        brush_ = CreatePatternBrush(tile_.bitmap());
        // The brush stays selected for the life of the object, so each PatBlt or BitBlt into the
        // destination finds the pattern; the earlier brush is kept for the destructor.
        previous_brush_ = SelectObject(destination_.dc(), brush_);
        reset();
    }
    // GDI does not delete a brush that is still selected, so the old one goes back first. The
    // surfaces are members and are destroyed after this body, so the DC is still alive here.
    ~Operands() {
        SelectObject(destination_.dc(), previous_brush_);
        DeleteObject(brush_);
    }
    // Restores both operands, not the brush. It is const because only pixels behind the surfaces
    // change, which lets the tests hold a const Operands.
    void reset() const {
        for (int x = 0; x < kWidth; ++x) {
            destination_.at(x, 0) = kDestination[x];
            source_.at(x, 0) = kSource[x];
        }
    }
    const TestSurface& destination() const { return destination_; }
    const TestSurface& source() const { return source_; }
    // Computes the row from the constants, so it holds only for a single operation applied to
    // freshly reset operands. The pattern repeats after 8 pixels: column 9 uses kPattern[1].
    std::vector<std::uint32_t> expected(unsigned table) const {
        std::vector<std::uint32_t> pixels;
        for (int x = 0; x < kWidth; ++x) pixels.push_back(by_truth_table(table, kPattern[x % 8], kSource[x], kDestination[x]));
        return pixels;
    }

private:
    TestSurface destination_;
    TestSurface source_;
    TestSurface tile_;
    HBRUSH brush_ = nullptr;
    HGDIOBJ previous_brush_ = nullptr;
};

// Entries that differ only in the source bit lie two apart, so shifting by 2 lays entries 2, 3, 6
// and 7 over 0, 1, 4 and 5, which the mask 0x33 keeps. If they agree, the source has no influence.
// SRCCOPY's 0xCC gives 0x33 against 0x00, so it uses the source; PATCOPY's 0xF0 gives 0x30 both
// times, so it does not.
bool uses_source(unsigned table) { return ((table >> 2) & 0x33u) != (table & 0x33u); }

TEST(TernaryOperations, EveryTruthTableCombinesPatternSourceAndDestinationBitByBit) {
    const Operands operands;
    for (unsigned table = 0; table < 256; ++table) {
        SCOPED_TRACE(table);
        // The code's low word is left zero: only the table counts.
        const DWORD code = table << 16;
        // The previous round left its result in the destination, so the operands are restored
        // before each of the two calls.
        operands.reset();
        ASSERT_TRUE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, operands.source().dc(), 0, 0, code));
        EXPECT_EQ(operands.destination().snapshot(), operands.expected(table));

        operands.reset();
        // PatBlt has no source to offer: a table that depends on one must be refused with the
        // destination unchanged, and the others must give the same pixels as BitBlt.
        if (uses_source(table)) {
            EXPECT_FALSE(PatBlt(operands.destination().dc(), 0, 0, kWidth, 1, code));
            EXPECT_EQ(operands.destination().snapshot(), std::vector<std::uint32_t>(kDestination, kDestination + kWidth));
        } else {
            ASSERT_TRUE(PatBlt(operands.destination().dc(), 0, 0, kWidth, 1, code));
            EXPECT_EQ(operands.destination().snapshot(), operands.expected(table));
        }
    }
}

TEST(TernaryOperations, NamedOperationsCarryTheirTables) {
    using Function = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);
    // The function takes pattern, source and destination in that order; lambdas without captures
    // convert to this plain pointer type.
    struct Named {
        DWORD code;
        Function function;
    };
    const Named named[] = {
        {SRCCOPY, [](std::uint32_t, std::uint32_t s, std::uint32_t) { return s; }},
        {SRCPAINT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s | d; }},
        {SRCAND, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s & d; }},
        {SRCINVERT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s ^ d; }},
        {SRCERASE, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s & ~d; }},
        {NOTSRCCOPY, [](std::uint32_t, std::uint32_t s, std::uint32_t) { return ~s; }},
        {NOTSRCERASE, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return ~(s | d); }},
        {MERGECOPY, [](std::uint32_t p, std::uint32_t s, std::uint32_t) { return p & s; }},
        {MERGEPAINT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return ~s | d; }},
        {PATCOPY, [](std::uint32_t p, std::uint32_t, std::uint32_t) { return p; }},
        {PATPAINT, [](std::uint32_t p, std::uint32_t s, std::uint32_t d) { return p | ~s | d; }},
        {PATINVERT, [](std::uint32_t p, std::uint32_t, std::uint32_t d) { return p ^ d; }},
        {DSTINVERT, [](std::uint32_t, std::uint32_t, std::uint32_t d) { return ~d; }},
        {BLACKNESS, [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0u; }},
        {WHITENESS, [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0xFFFFFFFFu; }},
    };
    const Operands operands;
    for (const Named& operation : named) {
        SCOPED_TRACE(operation.code);
        // 0xF0, 0xCC and 0xAA are the P, S and D columns of the eight-entry truth table, so
        // applying the formula to them yields the table itself: s | d gives 0xEE, the table byte
        // of SRCPAINT. The mask drops the high bits that ~ sets.
        EXPECT_EQ(operation.code >> 16, operation.function(0xF0, 0xCC, 0xAA) & 0xFFu);
        operands.reset();
        ASSERT_TRUE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, operands.source().dc(), 0, 0, operation.code));
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(operands.destination().at(x, 0), operation.function(kPattern[x % 8], kSource[x], kDestination[x]));
        }
    }
}

TEST(TernaryOperations, OnlyTheTableOfTheCodeCounts) {
    const Operands operands;
    // Bits 16 to 23 hold the table, here 0x34; the 0x12 above them and the 0x5678 below must
    // change nothing.
    ASSERT_TRUE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, operands.source().dc(), 0, 0, 0x12345678));
    EXPECT_EQ(operands.destination().snapshot(), operands.expected(0x34));
    operands.reset();
    // Now the top byte is set and the low word is zero; the result must still be that of table
    // 0x66, S ^ D.
    ASSERT_TRUE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, operands.source().dc(), 0, 0, 0xC0660000));
    EXPECT_EQ(operands.destination().snapshot(), operands.expected(0x66));
}

TEST(TernaryOperations, ASourceIsNeededOnlyByOperationsThatUseIt) {
    const Operands operands;
    // One null handle and one non-null value that no GDI call returned.
    HDC missing[] = {nullptr, reinterpret_cast<HDC>(static_cast<INT_PTR>(0x7ABC))};
    for (HDC source : missing) {
        for (DWORD code : {SRCCOPY, SRCINVERT, MERGECOPY, DWORD{0x00E20746}}) {
            SCOPED_TRACE(code);
            EXPECT_FALSE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, source, 0, 0, code));
        }
        // The refused calls must have left the destination alone, which is also why PATINVERT can
        // follow without a reset.
        EXPECT_EQ(operands.destination().snapshot(), std::vector<std::uint32_t>(kDestination, kDestination + kWidth));
        ASSERT_TRUE(BitBlt(operands.destination().dc(), 0, 0, kWidth, 1, source, 0, 0, PATINVERT));
        // 0x5A is P ^ D, which needs no source, so the bad handle must not matter.
        EXPECT_EQ(operands.destination().snapshot(), operands.expected(0x5A));
        operands.reset();
    }
}

// A 2 x 2 colour pattern, inverted into a surface with and without a brush origin.
TEST(BrushPattern, TilesFromTheBrushOrigin) {
    TestSurface tile(2, 2);
    tile.at(0, 0) = 1;
    tile.at(1, 0) = 2;
    tile.at(0, 1) = 3;
    tile.at(1, 1) = 4;
    HBRUSH brush = CreatePatternBrush(tile.bitmap());
    TestSurface surface(5, 3);
    HGDIOBJ previous = SelectObject(surface.dc(), brush);
    // The surface starts at zero, so PATINVERT leaves the pattern's own values in the area. Column
    // 0 lies outside and stays 0.
    ASSERT_TRUE(PatBlt(surface.dc(), 1, 0, 4, 3, PATINVERT));
    // The tiling is anchored at the surface's corner and not at the area's: the first painted
    // pixel, x = 1, shows the tile's column 1, value 2.
    const std::vector<std::uint32_t> from_zero = {0, 2, 1, 2, 1, 0, 4, 3, 4, 3, 0, 2, 1, 2, 1};
    EXPECT_EQ(surface.snapshot(), from_zero);

    // Starts at -1 so that the zeros checked below must have been written by the call.
    POINT old_origin{-1, -1};
    ASSERT_TRUE(SetBrushOrgEx(surface.dc(), 1, 1, &old_origin));
    EXPECT_EQ(old_origin.x, 0);
    EXPECT_EQ(old_origin.y, 0);
    // MERGECOPY (P & S) with a source of all ones: the pattern as it lies.
    TestSurface ones(5, 3);
    ones.fill(0xFFFFFFFF);
    ASSERT_TRUE(BitBlt(surface.dc(), 0, 0, 5, 3, ones.dc(), 0, 0, MERGECOPY));
    // With the origin at (1, 1) the pixel (0, 0) lies one step before the tile's corner in both
    // directions and wraps to its pixel (1, 1), value 4. MERGECOPY ignores the destination, so the
    // first PatBlt's pixels leave no trace.
    const std::vector<std::uint32_t> from_one = {4, 3, 4, 3, 4, 2, 1, 2, 1, 2, 4, 3, 4, 3, 4};
    EXPECT_EQ(surface.snapshot(), from_one);
    SelectObject(surface.dc(), previous);
    DeleteObject(brush);
}

TEST(BrushPattern, TransparentHatchGapsKeepTheDestination) {
    TestSurface surface(8, 8);
    surface.fill(0x00A0A0A0);
    // RGB puts red in the lowest byte, while the surface's words hold it above green and blue, so
    // this colour appears as 0x00112233 in the pixels.
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0x11, 0x22, 0x33));
    HGDIOBJ previous = SelectObject(surface.dc(), hatch);
    // In this mode the gaps are skipped altogether instead of being combined with the background
    // colour.
    SetBkMode(surface.dc(), TRANSPARENT);
    ASSERT_TRUE(PatBlt(surface.dc(), 0, 0, 8, 8, PATINVERT));
    EXPECT_EQ(surface.at(4, 0), 0x00A0A0A0u ^ 0x00112233u);  // the vertical line
    EXPECT_EQ(surface.at(0, 3), 0x00A0A0A0u ^ 0x00112233u);  // the horizontal line
    EXPECT_EQ(surface.at(0, 0), 0x00A0A0A0u);                // a gap
    SelectObject(surface.dc(), previous);
    DeleteObject(hatch);
}

// Surface size, then the destination corner, the source corner and the size of the copied block. A
// surface may have at most 32 pixels, because the test gives each pixel a bit of its own.
struct OverlapCase {
    const char* name;
    int width, height;
    int x, y, source_x, source_y, copy_width, copy_height;
};

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

// SRCINVERT onto the same surface, shifted: each pixel meets the one the
// shift brings, as it was before the call.
TEST_P(Overlap, CombinesWithTheSourceAsItWasBefore) {
    const OverlapCase& c = GetParam();
    TestSurface surface(c.width, c.height);
    // Distinct powers of two make each XOR name the pixels it mixed. In the Right case pixel 2
    // must become 4 ^ 2 = 6; a left-to-right loop that read the already changed pixel 1, value 3,
    // would give 7.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) surface.at(x, y) = 1u << (y * c.width + x);
    const std::vector<std::uint32_t> before = surface.snapshot();
    ASSERT_TRUE(BitBlt(surface.dc(), c.x, c.y, c.copy_width, c.copy_height, surface.dc(), c.source_x, c.source_y,
                       SRCINVERT));
    std::vector<std::uint32_t> expected = before;
    for (int y = c.y; y < c.y + c.copy_height; ++y) {
        for (int x = c.x; x < c.x + c.copy_width; ++x) {
            // Maps the pixel back through the shift: in UpRight, (1, 0) comes from (0, 1), index
            // 4, and so becomes 2 ^ 16 = 18. Reading from before keeps earlier results out of
            // later ones.
            const int from = (y - c.y + c.source_y) * c.width + (x - c.x + c.source_x);
            expected[static_cast<std::size_t>(y * c.width + x)] ^= before[static_cast<std::size_t>(from)];
        }
    }
    EXPECT_EQ(surface.snapshot(), expected);
}

// The shifts need different walking orders for an in-place copy: right and down must run from the
// far end, left from the near one. The names become parts of test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Shifts, Overlap,
                         ::testing::Values(OverlapCase{"Right", 6, 1, 1, 0, 0, 0, 5, 1},
                                           OverlapCase{"Left", 6, 1, 0, 0, 1, 0, 5, 1},
                                           OverlapCase{"Down", 1, 6, 0, 1, 0, 0, 1, 5},
                                           OverlapCase{"UpRight", 4, 4, 1, 0, 0, 1, 3, 3}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Clipping, OnlyPixelsBothSurfacesHaveChange) {
    TestSurface source(4, 3);
    source.fill(0x0000FFFF);
    TestSurface destination(5, 4);
    destination.fill(0x00FF00FF);
    // Destination (3, -1)-(9, 5) meets source (-1, 0)-(5, 6): column 4 of rows 0 and 1.
    ASSERT_TRUE(BitBlt(destination.dc(), 3, -1, 6, 6, source.dc(), -1, 0, SRCAND));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Column and row in one number: 41 is column 4, row 1.
            SCOPED_TRACE(x * 10 + y);
            // 0x00FF00FF & 0x0000FFFF leaves 0x000000FF where the two surfaces meet.
            EXPECT_EQ(destination.at(x, y), x == 4 && y <= 1 ? 0x000000FFu : 0x00FF00FFu);
        }
    }
}

// A 1-bit bitmap selected into a memory DC of its own.
class MonoSurface {
public:
    explicit MonoSurface(const std::vector<const char*>& rows)
        : bitmap_(kelvo::test::mono_bitmap(rows)), dc_(CreateCompatibleDC(nullptr)),
          previous_(SelectObject(dc_, bitmap_)) {}
    // The DC gives up the bitmap before either is deleted, since GDI does not delete a bitmap that
    // is still selected.
    ~MonoSurface() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    // Reads row 0 only; white counts as 1 and any other colour as 0.
    std::string bits(int width) const {
        std::string text;
        for (int x = 0; x < width; ++x) text += GetPixel(dc_, x, 0) == RGB(255, 255, 255) ? '1' : '0';
        return text;
    }

private:
    // The order of declaration is the order of initialisation: previous_ selects bitmap_ into dc_,
    // so it must come last.
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ previous_;
};

TEST(Monochrome, SourceBitsTakeTheDestinationsTextAndBackgroundColours) {
    const MonoSurface mono({"00001111"});
    TestSurface destination(8, 1);
    destination.fill(0x00F0F0F0);
    SetTextColor(destination.dc(), RGB(0x11, 0x22, 0x33));
    SetBkColor(destination.dc(), RGB(0x44, 0x55, 0x66));
    // A 0 bit becomes the destination DC's text colour and a 1 bit its background colour, and only
    // then does the XOR take place.
    ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 8, 1, mono.dc(), 0, 0, SRCINVERT));
    EXPECT_EQ(destination.at(0, 0), 0x00F0F0F0u ^ 0x00112233u);
    EXPECT_EQ(destination.at(7, 0), 0x00F0F0F0u ^ 0x00445566u);
}

TEST(Monochrome, OperationsOnOneBitDestinations) {
    const MonoSurface source({"11110000"});
    const MonoSurface destination({"00111100"});
    // 11110000 ^ 00111100 = 11001100, which is also the starting point of the next step.
    ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 8, 1, source.dc(), 0, 0, SRCINVERT));
    EXPECT_EQ(destination.bits(8), "11001100");

    // Colour to 1 bit: the source DC's background colour is 1, any other 0.
    TestSurface colours(4, 1);
    colours.at(0, 0) = 0x00123456;
    colours.at(1, 0) = 0x00FFFFFF;
    colours.at(2, 0) = 0x00000000;
    colours.at(3, 0) = 0x00123456;
    SetBkColor(colours.dc(), RGB(0x12, 0x34, 0x56));  // pixel 0x00123456
    ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 4, 1, colours.dc(), 0, 0, SRCPAINT));
    // The four colours convert to 1001; OR with the left half 1100 gives 1101, and the right half
    // 1100 is outside the copy.
    EXPECT_EQ(destination.bits(8), "11011100");

    // A brush on a 1-bit surface: black and white as they are.
    const MonoSurface painted({"00110011"});
    // Inverting with white flips each bit and with black changes none, so after both rounds
    // 00110011 must read 11001100.
    for (COLORREF color : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
        SCOPED_TRACE(color);
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ previous = SelectObject(painted.dc(), brush);
        ASSERT_TRUE(PatBlt(painted.dc(), 0, 0, 8, 1, PATINVERT));
        SelectObject(painted.dc(), previous);
        DeleteObject(brush);
    }
    EXPECT_EQ(painted.bits(8), "11001100");
}

}  // namespace
