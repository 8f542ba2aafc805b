// StretchBlt and the stretching modes: which source pixels land where when
// enlarging and shrinking along rows and columns, mirroring by negative
// sizes, the AND and OR of BLACKONWHITE and WHITEONBLACK, HALFTONE's area
// average, raster operations, clipping to the source, 1-bit sources, and
// stretching within one surface.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Stretches small surfaces whose pixels carry known values and checks which values arrive where.
// For plain sampling a pixel holds its own index, so the result names the source pixel that was
// taken; the combining and averaging tests use chosen bit patterns and colours instead. Where a
// test must show that a call left pixels alone, it first fills the destination with 0xEE, which
// none of the small indices equal. Expected rows are written out by hand, either as tables feeding
// parameterised tests or inside the test itself. The stretch mode belongs to the destination's
// device context, so it is set there before the call.
constexpr std::uint32_t kUntouched = 0xEE;

// A surface of `length` pixels along one axis whose pixel i holds i.
class Numbered : public TestSurface {
public:
    Numbered(int length, bool vertical) : TestSurface(vertical ? 1 : length, vertical ? length : 1) {
        for (int i = 0; i < length; ++i) (vertical ? at(0, i) : at(i, 0)) = static_cast<std::uint32_t>(i);
    }
};

// Reads through at() rather than snapshot() so that a caller can ask for just the first pixels of
// a longer surface, in either direction.
std::vector<std::uint32_t> along(const TestSurface& surface, bool vertical, int length) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < length; ++i) pixels.push_back(vertical ? surface.at(0, i) : surface.at(i, 0));
    return pixels;
}

TEST(StretchMode, DefaultsToBlackOnWhiteAndRefusesUnknownModes) {
    TestSurface surface(1, 1);
    EXPECT_EQ(GetStretchBltMode(surface.dc()), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(surface.dc(), HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(surface.dc(), COLORONCOLOR), HALFTONE);
    for (int mode : {0, 5, -1}) {
        SCOPED_TRACE(mode);
        // Clears the thread's error first, so that the code checked below must come from this call
        // and not from an earlier one.
        SetLastError(0);
        EXPECT_EQ(SetStretchBltMode(surface.dc(), mode), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The three refused calls must leave the last accepted mode in force.
    EXPECT_EQ(GetStretchBltMode(surface.dc()), COLORONCOLOR);
}

// One stretch with its expected result in both directions. For 8 to 3 the source falls into the
// groups 0-2, 3-4 and 5-7: a row shows their last pixels 2, 4, 7, a column their first 0, 3, 5.
// When enlarging, both directions agree.
struct SampleCase {
    int source_length;
    int length;
    std::vector<std::uint32_t> columns;  // the source pixel each destination column shows
    std::vector<std::uint32_t> rows;     // the same along a column
};

// NOTE: a row that shrinks keeps the last pixel of each group, a column the first.
const SampleCase kSamples[] = {
    {3, 5, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 2}},
    {4, 6, {0, 0, 1, 2, 2, 3}, {0, 0, 1, 2, 2, 3}},
    {5, 8, {0, 0, 1, 2, 2, 3, 4, 4}, {0, 0, 1, 2, 2, 3, 4, 4}},
    {8, 3, {2, 4, 7}, {0, 3, 5}},
    {12, 5, {1, 4, 6, 9, 11}, {0, 2, 5, 7, 10}},
    {12, 8, {1, 2, 4, 5, 7, 8, 10, 11}, {0, 2, 3, 5, 6, 8, 9, 11}},
    {6, 4, {1, 2, 4, 5}, {0, 2, 3, 5}},
};

class ColorOnColor : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ColorOnColor, TakesOnePixelOfWhatMeetsInEach) {
    const SampleCase& c = GetParam();
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "column" : "row");
        const Numbered source(c.source_length, vertical);
        // Sixteen pixels leave room behind the longest case, which is 8, for the untouched pixel
        // checked at the end.
        TestSurface destination(vertical ? 1 : 16, vertical ? 16 : 1);
        destination.fill(kUntouched);
        SetStretchBltMode(destination.dc(), COLORONCOLOR);
        // The axis not under test stays one pixel long in source and destination, so nothing is
        // stretched across it.
        const int w = vertical ? 1 : c.length, h = vertical ? c.length : 1;
        const int source_w = vertical ? 1 : c.source_length, source_h = vertical ? c.source_length : 1;
        ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, w, h, source.dc(), 0, 0, source_w, source_h, SRCCOPY));
        std::vector<std::uint32_t> expected = vertical ? c.rows : c.columns;
        // One pixel more than was stretched is compared, so a stretch that writes past its end
        // fails as well.
        expected.push_back(kUntouched);
        EXPECT_EQ(along(destination, vertical, c.length + 1), expected);
    }
}

// Builds names such as From8To3. They must be unique within the suite, so a second case with the
// same two lengths would need another name.
INSTANTIATE_TEST_SUITE_P(Sizes, ColorOnColor, ::testing::ValuesIn(kSamples), [](const auto& test_info) {
    return "From" + std::to_string(test_info.param.source_length) + "To" + std::to_string(test_info.param.length);
});

// The whole row is a single group of eight here, so by the rule for rows pixel 7 remains.
TEST(ColorOnColorKnownDifference, ARowShrunkToOnePixelKeepsItsLast) {
    KNOWN_WINE_DIFFERENCE(ShrunkToOnePixelKeepsAnother);
    const Numbered source(8, false);
    TestSurface destination(1, 1);
    SetStretchBltMode(destination.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 8, 1, SRCCOPY));
    EXPECT_EQ(destination.at(0, 0), 7u);
}

// The corner and signed width of a destination and a source span, passed to StretchBlt as they
// stand. With x 4 and width -4 the span is columns 4, 3, 2, 1, in that order, and source pixels
// are dealt out along that walk.
struct MirrorCase {
    const char* name;
    int x, width, source_x, source_width;
    std::vector<std::uint32_t> row;  // destination columns 0-7
};

constexpr std::uint32_t U = kUntouched;
const MirrorCase kMirrors[] = {
    // A span runs from its corner, included, towards the other, not included.
    {"NegativeDestination", 4, -4, 0, 4, {U, 3, 2, 1, 0, U, U, U}},
    {"NegativeSource", 0, 4, 4, -4, {4, 3, 2, 1, U, U, U, U}},
    {"BothNegative", 4, -4, 4, -4, {U, 1, 2, 3, 4, U, U, U}},
    {"MirroredShrink", 6, -3, 0, 6, {U, U, U, U, 5, 3, 1, U}},
    {"MirroredEnlarge", 0, 8, 4, -4, {4, 4, 3, 3, 2, 2, 1, 1}},
    {"NegativeSourceShrink", 0, 3, 8, -8, {6, 4, 1, U, U, U, U, U}},
    {"OffTheLeftEdge", 0, -4, 0, 4, {0, U, U, U, U, U, U, U}},
};

class Mirroring : public ::testing::TestWithParam<MirrorCase> {};

// When a mirrored row shrinks, the last pixel of a group is the last one in walking order, not the
// rightmost. NegativeSourceShrink walks 8 down to 1 in groups 8-6, 5-4 and 3-1, which leaves 6, 4,
// 1. In OffTheLeftEdge the walk goes 0, -1, -2, -3, so one pixel lands on the surface.
TEST_P(Mirroring, NegativeSizesWalkFromTheirCorner) {
    const MirrorCase& c = GetParam();
    const Numbered source(12, false);
    TestSurface destination(8, 1);
    destination.fill(kUntouched);
    SetStretchBltMode(destination.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(destination.dc(), c.x, 0, c.width, 1, source.dc(), c.source_x, 0, c.source_width, 1, SRCCOPY));
    EXPECT_EQ(destination.snapshot(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Spans, Mirroring, ::testing::ValuesIn(kMirrors),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// BitBlt has one width for both sides, so a negative one turns both spans round and the pixels
// keep their left-to-right order.
TEST(Mirroring, BitBltWithNegativeSizesMeetsTheSourceTheSameWay) {
    const Numbered source(12, false);
    TestSurface destination(8, 1);
    destination.fill(kUntouched);
    // Columns 4 down to 1 from source columns 4 down to 1.
    ASSERT_TRUE(BitBlt(destination.dc(), 4, 0, -4, 1, source.dc(), 4, 0, SRCCOPY));
    EXPECT_EQ(destination.snapshot(), (std::vector<std::uint32_t>{U, 1, 2, 3, 4, U, U, U}));
    // Under a transform that mirrors, the first corner is included too.
    TestSurface mirrored(3, 1);
    mirrored.fill(kUntouched);
    // SetWorldTransform fails unless the context is in advanced graphics mode.
    SetGraphicsMode(mirrored.dc(), GM_ADVANCED);
    // Maps x to 3 - x. Logical columns 0, 1, 2 become device columns 3, 2, 1 and take source
    // pixels 1, 2, 3; column 3 lies off the surface and column 0 is not reached.
    const XFORM mirror = {-1, 0, 0, 1, 3, 0};
    SetWorldTransform(mirrored.dc(), &mirror);
    ASSERT_TRUE(BitBlt(mirrored.dc(), 0, 0, 3, 1, source.dc(), 1, 0, SRCCOPY));
    EXPECT_EQ(mirrored.snapshot(), (std::vector<std::uint32_t>{U, 3, 2}));
}

TEST(CombiningModes, BlackOnWhiteAndsAndWhiteOnBlackOrsWhatMeets) {
    // Eight pixels, the byte above the colour set in every other one.
    const std::uint32_t values[8] = {0x0F, 0xF0, 0x33, 0xCC, 0x01, 0x80, 0xFF, 0x00};
    TestSurface source(8, 1);
    // The high byte shows that the modes work on the full 32 bits: it survives an AND if the whole
    // group has it, and an OR if one member does.
    for (int i = 0; i < 8; ++i) source.at(i, 0) = values[i] | (i % 2 ? 0x11000000u : 0u);
    struct Case {
        int mode;
        int length;
        std::vector<std::uint32_t> row;
    };
    // Eight to five gives the groups 0-1, 2, 3-4, 5 and 6-7. The third is 0xCC with 0x01, which is
    // 0 under AND and 0xCD under OR. With eight to eight nothing meets, so pixels are copied
    // unchanged.
    const Case cases[] = {
        {BLACKONWHITE, 5, {0x00000000, 0x00000033, 0x00000000, 0x11000080, 0x00000000}},
        {BLACKONWHITE, 8, {0x0F, 0x110000F0, 0x33, 0x110000CC, 0x01, 0x11000080, 0xFF, 0x11000000}},
        {WHITEONBLACK, 3, {0x110000FF, 0x110000CD, 0x110000FF}},
        {WHITEONBLACK, 5, {0x110000FF, 0x00000033, 0x110000CD, 0x11000080, 0x110000FF}},
    };
    for (const Case& c : cases) {
        // Puts mode and length into one number for the failure message: mode 1 with length 5 reads
        // 105.
        SCOPED_TRACE(c.mode * 100 + c.length);
        TestSurface destination(c.length, 1);
        SetStretchBltMode(destination.dc(), c.mode);
        ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, c.length, 1, source.dc(), 0, 0, 8, 1, SRCCOPY));
        EXPECT_EQ(destination.snapshot(), c.row);
    }
}

TEST(CombiningModes, ColumnsCombineToo) {
    TestSurface source(1, 4);
    const std::uint32_t values[4] = {0x0F, 0x3C, 0xF3, 0x77};
    for (int i = 0; i < 4; ++i) source.at(0, i) = values[i];
    TestSurface destination(1, 2);
    // No mode is set before this call, so it runs in the default BLACKONWHITE: 0x0F & 0x3C is 0x0C
    // and 0xF3 & 0x77 is 0x73.
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 1, 2, source.dc(), 0, 0, 1, 4, SRCCOPY));
    EXPECT_EQ(destination.snapshot(), (std::vector<std::uint32_t>{0x0C, 0x73}));
    SetStretchBltMode(destination.dc(), WHITEONBLACK);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 1, 2, source.dc(), 0, 0, 1, 4, SRCCOPY));
    EXPECT_EQ(destination.snapshot(), (std::vector<std::uint32_t>{0x3F, 0xF7}));
}

TEST(Halftone, AveragesTheAreaEachPixelCovers) {
    KNOWN_WINE_DIFFERENCE(HalftoneIsNotAnAreaAverage);
    TestSurface source(4, 2);
    const std::uint32_t values[8] = {0x00000000, 0x00102030, 0x00FF0000, 0x0000FF00,
                                     0x00204060, 0x00306090, 0x000000FF, 0x00FFFFFF};
    // The 0xAA in the top byte must not reach the results, which are compared as full 32-bit
    // values with that byte zero.
    for (int i = 0; i < 8; ++i) source.at(i % 4, i / 4) = values[i] | 0xAA000000u;
    TestSurface destination(4, 2);
    destination.fill(kUntouched);
    SetStretchBltMode(destination.dc(), HALFTONE);
    // Each 2 x 2 block to one pixel: the mean of each colour, rounded; no byte above it.
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 2, SRCCOPY));
    // Red is (0x00 + 0x10 + 0x20 + 0x30) / 4 = 0x18; green and blue are averaged separately in the
    // same way.
    EXPECT_EQ(destination.at(0, 0), 0x00183048u);
    EXPECT_EQ(destination.at(1, 0), 0x00808080u);  // (255 + 0 + 0 + 255) / 4 = 127.5 rounds up
    // Three pixels to two: the middle one counts half in each.
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 1, 2, 1, source.dc(), 0, 1, 3, 1, SRCCOPY));
    EXPECT_EQ(destination.at(0, 1), 0x00254B70u);  // red (2 * 0x20 + 0x30) / 3, and so on
    // Blue is (0x90 + 2 * 0xFF) / 3 = 654 / 3 = 218, or 0xDA.
    EXPECT_EQ(destination.at(1, 1), 0x001020DAu);
    // Enlarging by a whole factor repeats each pixel exactly.
    TestSurface enlarged(8, 2);
    SetStretchBltMode(enlarged.dc(), HALFTONE);
    ASSERT_TRUE(StretchBlt(enlarged.dc(), 0, 0, 8, 2, source.dc(), 0, 0, 4, 2, SRCCOPY));
    // Row 1 of the result comes from source row 1, which starts at values[4]; comparing with the
    // bare value also requires the 0xAA to be gone.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(enlarged.at(x, 1), values[4 + x / 2]);
}

TEST(StretchOperations, TheStretchedSourceMeetsTheDestination) {
    TestSurface source(4, 1);
    for (int i = 0; i < 4; ++i) source.at(i, 0) = 0x10u + static_cast<std::uint32_t>(i);
    TestSurface destination(12, 1);
    destination.fill(kUntouched);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 12, 1, source.dc(), 0, 0, 4, 1, SRCINVERT));
    // Tripling makes destination column x show source pixel x / 3, which is then XORed with the
    // fill: columns 0-2 become 0xEE ^ 0x10 = 0xFE.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(destination.at(x, 0), kUntouched ^ (0x10u + static_cast<std::uint32_t>(x / 3)));
    // An operation without a source takes none, and zero sizes change nothing.
    EXPECT_TRUE(StretchBlt(destination.dc(), 0, 0, 2, 1, nullptr, 0, 0, 4, 1, BLACKNESS));
    EXPECT_EQ(destination.at(1, 0), 0u);
    EXPECT_TRUE(StretchBlt(destination.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 0, 1, SRCCOPY));
    EXPECT_TRUE(StretchBlt(destination.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    // Column 2 lies just outside the BLACKNESS rectangle but inside the three columns named by the
    // call with no source width, so it still holds the XOR result if that call drew nothing.
    EXPECT_EQ(destination.at(2, 0), kUntouched ^ 0x10u);
}

TEST(StretchClipping, PixelsWhoseSourceIsMissingStayAsTheyWere) {
    TestSurface source(4, 1);
    for (int i = 0; i < 4; ++i) source.at(i, 0) = 0x10u + static_cast<std::uint32_t>(i);
    TestSurface destination(12, 1);
    destination.fill(kUntouched);
    SetStretchBltMode(destination.dc(), COLORONCOLOR);
    // Source columns -2..3 doubled: the first four destination pixels have none.
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 12, 1, source.dc(), -2, 0, 6, 1, SRCCOPY));
    EXPECT_EQ(destination.snapshot(),
              (std::vector<std::uint32_t>{U, U, U, U, 0x10, 0x10, 0x11, 0x11, 0x12, 0x12, 0x13, 0x13}));
    // Restores the marker, since the first stretch wrote to columns 4-11 and the next check needs
    // 9-11 untouched.
    destination.fill(kUntouched);
    // Tripled from three columns left of the surface's edge.
    ASSERT_TRUE(StretchBlt(destination.dc(), -3, 0, 12, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(destination.snapshot(),
              (std::vector<std::uint32_t>{0x11, 0x11, 0x11, 0x12, 0x12, 0x12, 0x13, 0x13, 0x13, U, U, U}));
}

TEST(StretchFormats, OneBitSourceTakesTheDestinationsColours) {
    HBITMAP bits = kelvo::test::mono_bitmap({"00001111"});
    HDC mono = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(mono, bits);
    TestSurface destination(8, 1);
    // A 0 bit takes the text colour and a 1 bit the background colour, both from the destination's
    // context. Source columns 2-5 hold 0, 0, 1, 1, and doubling gives four pixels of each colour.
    SetTextColor(destination.dc(), RGB(0x11, 0x22, 0x33));
    SetBkColor(destination.dc(), RGB(0x44, 0x55, 0x66));
    SetStretchBltMode(destination.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 8, 1, mono, 2, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(destination.snapshot(), (std::vector<std::uint32_t>{0x112233, 0x112233, 0x112233, 0x112233, 0x445566,
                                                                  0x445566, 0x445566, 0x445566}));
    // The bitmap has to be out of the context before it can be deleted, so the old one is selected
    // back first.
    SelectObject(mono, previous);
    DeleteDC(mono);
    DeleteObject(bits);
}

TEST(StretchWithinOneSurface, ReadsTheSourceAsItWasBefore) {
    TestSurface surface(8, 1);
    for (int i = 0; i < 8; ++i) surface.at(i, 0) = static_cast<std::uint32_t>(i);
    SetStretchBltMode(surface.dc(), COLORONCOLOR);
    // Source columns 0-3 lie inside the destination 0-7. Copying in place from the left would
    // overwrite pixel 1 with 0 before it was read, and the zeros would spread along the row.
    ASSERT_TRUE(StretchBlt(surface.dc(), 0, 0, 8, 1, surface.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(surface.snapshot(), (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
}

}  // namespace
