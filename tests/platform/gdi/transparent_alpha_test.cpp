// TransparentBlt and AlphaBlend: the transparent colour as the source stores
// it, AlphaBlend's rounding against the formulas the platform documents
// (constant alpha, premultiplied per-pixel alpha, both), stretching by
// picking pixels, clipping, and the calls' failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Draws between surfaces a few pixels in size and compares the stored 32-bit words, top byte
// included, with expected ones. Most tests fill the destination with kUntouched first, so a pixel
// the call skipped can be told from one it wrote, and read the result back through row_of. The two
// rounding tests instead send single pixels through blend_one and compare them with integer
// formulas built on divide_rounded, with grey packing the bytes. Tests of refusals check both the
// return value and that the destination kept its earlier contents.
constexpr std::uint32_t kUntouched = 0xEE;

// Reads the top row only; length must not exceed the surface's width.
std::vector<std::uint32_t> row_of(const TestSurface& surface, int length) {
    std::vector<std::uint32_t> pixels;
    for (int x = 0; x < length; ++x) pixels.push_back(surface.at(x, 0));
    return pixels;
}

// Nearest whole number to x / 255. As 255 is odd there are no ties: 127 gives 254 / 255 = 0, and
// 128 gives 255 / 255 = 1.
std::uint32_t divide_rounded(std::uint32_t x) { return (x + 127) / 255; }

TEST(TransparentBlt, LeavesThePixelsOfTheTransparentColourAsTheSourceStoresThem) {
    TestSurface source(4, 1);
    TestSurface destination(4, 1);
    source.at(0, 0) = 0xFF112233;  // the byte above the colour makes it another pixel
    source.at(1, 0) = 0x00112233;
    source.at(2, 0) = 0x00445566;
    source.at(3, 0) = 0x00112233;
    destination.fill(kUntouched);
    // The key is a COLORREF, with red in the low byte, while the surface's words hold blue there,
    // so the same colour is written 0x112233 in a pixel. The first pixel is copied although its
    // colour equals the key, and arrives with its top byte cleared.
    ASSERT_TRUE(TransparentBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 4, 1, RGB(0x11, 0x22, 0x33)));
    EXPECT_EQ(row_of(destination, 4), (std::vector<std::uint32_t>{0x112233, kUntouched, 0x445566, kUntouched}));
}

TEST(TransparentBlt, MonochromeSourceIsBlackAndWhite) {
    const HBITMAP bitmap = kelvo::test::mono_bitmap({"1010"});
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ original = SelectObject(source, bitmap);
    TestSurface destination(4, 1);
    // Neither colour is black or white, so a conversion of the bits through the destination's text
    // and background colours would show in the result. The third key equals the background colour
    // and must match no pixel.
    SetTextColor(destination.dc(), RGB(1, 2, 3));
    SetBkColor(destination.dc(), RGB(4, 5, 6));
    const struct {
        COLORREF key;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {RGB(255, 255, 255), {kUntouched, 0, kUntouched, 0}},
        {RGB(0, 0, 0), {0xFFFFFF, kUntouched, 0xFFFFFF, kUntouched}},
        {RGB(4, 5, 6), {0xFFFFFF, 0, 0xFFFFFF, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        destination.fill(kUntouched);
        ASSERT_TRUE(TransparentBlt(destination.dc(), 0, 0, 4, 1, source, 0, 0, 4, 1, c.key));
        EXPECT_EQ(row_of(destination, 4), c.expected);
    }
    // A bitmap cannot be deleted while a DC holds it, so the original goes back in first.
    SelectObject(source, original);
    DeleteDC(source);
    DeleteObject(bitmap);
}

// A row of eight pixels, each of its own colour.
class Eight : public TestSurface {
public:
    // Pixel x holds 0x102030 times x + 1. From the sixth pixel on the bytes carry into each other:
    // the eighth is 0x810180, not 0x800080 with a lost carry.
    Eight() : TestSurface(8, 1) {
        for (int x = 0; x < 8; ++x) at(x, 0) = 0x102030u * static_cast<std::uint32_t>(x + 1);
    }
};

TEST(TransparentBlt, EnlargesByRepeatingPixels) {
    const Eight source;
    TestSurface destination(8, 1);
    destination.fill(kUntouched);
    // Three pixels spread over eight as groups of 3, 2 and 3. The key is the second pixel's
    // colour, so its group of two stays untouched.
    ASSERT_TRUE(TransparentBlt(destination.dc(), 0, 0, 8, 1, source.dc(), 0, 0, 3, 1, RGB(0x20, 0x40, 0x60)));
    const std::uint32_t p1 = 0x102030, p3 = 0x306090;
    EXPECT_EQ(row_of(destination, 8), (std::vector<std::uint32_t>{p1, p1, p1, kUntouched, kUntouched, p3, p3, p3}));
}

TEST(TransparentBlt, ShrinksAsColorOnColorWhateverTheMode) {
    KNOWN_WINE_DIFFERENCE(TransparentBltShrinksAsBlackOnWhite);
    const Eight source;
    TestSurface destination(3, 1);
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
        SCOPED_TRACE(mode);
        SetStretchBltMode(destination.dc(), mode);
        // Refilled for each mode, so that a row left by the previous mode cannot pass for this
        // one's.
        destination.fill(kUntouched);
        // The pixels picked are the 3rd, 5th and 8th (the last of each group); the 5th is transparent.
        ASSERT_TRUE(TransparentBlt(destination.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 8, 1, RGB(0x50, 0xA0, 0xF0)));
        EXPECT_EQ(row_of(destination, 3), (std::vector<std::uint32_t>{0x306090, kUntouched, 0x810180}));
    }
}

TEST(TransparentBlt, CopiesWhatLiesInTheSourceAndRefusesNegativeSizes) {
    const Eight source;
    TestSurface destination(4, 1);
    destination.fill(kUntouched);
    // NOTE: what lands beyond the source's edge the platform does not say (the stand-in leaves it, Wine blackens it).
    ASSERT_TRUE(TransparentBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 6, 0, 4, 1, 0xFFFFFF));
    // Overwrites the two unspecified pixels, which makes this row a fixed baseline for the
    // comparison after the calls below.
    destination.at(2, 0) = destination.at(3, 0) = kUntouched;
    EXPECT_EQ(row_of(destination, 4), (std::vector<std::uint32_t>{0x70E150, 0x810180, kUntouched, kUntouched}));
    // An empty destination counts as success, unlike the negative sizes that follow. Those start
    // at x = 4 and run back to 0, so they name pixels that do exist.
    EXPECT_TRUE(TransparentBlt(destination.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 4, 1, 0));
    EXPECT_FALSE(TransparentBlt(destination.dc(), 4, 0, -4, 1, source.dc(), 0, 0, 4, 1, 0));
    EXPECT_FALSE(TransparentBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 4, 0, -4, 1, 0));
    EXPECT_FALSE(TransparentBlt(destination.dc(), 0, 0, 4, 1, nullptr, 0, 0, 4, 1, 0));
    EXPECT_EQ(row_of(destination, 4), (std::vector<std::uint32_t>{0x70E150, 0x810180, kUntouched, kUntouched}));
}

// Blends one source pixel onto one destination pixel and returns the result.
std::uint32_t blend_one(const TestSurface& source, const TestSurface& destination, std::uint32_t s, std::uint32_t d,
                        BLENDFUNCTION blend) {
    // Both pixels are set anew for each blend, so no result feeds the next one and the surfaces
    // can be reused across the loops.
    source.at(0, 0) = s;
    destination.at(0, 0) = d;
    EXPECT_TRUE(AlphaBlend(destination.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1, blend));
    return destination.at(0, 0);
}

// The level must stay within 255, or it would carry into the next byte. For example, grey(0x40,
// 0x80) is 0x80404040.
std::uint32_t grey(std::uint32_t level, std::uint32_t alpha) { return level * 0x010101u | alpha << 24; }

TEST(AlphaBlend, ConstantAlphaRoundsEachByteToTheNearest) {
    const TestSurface source(1, 1);
    const TestSurface destination(1, 1);
    int mismatches = 0;
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        // The steps 15 and 17 both divide 255, so source and destination each reach 0 and 255
        // exactly.
        for (std::uint32_t s = 0; s < 256; s += 15) {
            for (std::uint32_t d = 0; d < 256; d += 17) {
                const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
                // The two products are summed before the single rounding. With alpha 128, s 15 and
                // d 0 that is (1920 + 127) / 255 = 8. Without AC_SRC_ALPHA the top byte is blended
                // like a colour, hence the same value in all four bytes.
                const std::uint32_t expected = divide_rounded(s * alpha + d * (255 - alpha));
                const std::uint32_t got = blend_one(source, destination, grey(s, s), grey(d, d), blend);
                // The count rises only on a mismatch, and only the first five are reported, so a
                // wrong formula does not flood the log.
                if (got != grey(expected, expected) && ++mismatches <= 5) {
                    ADD_FAILURE() << "alpha " << alpha << " s " << s << " d " << d << ": " << std::hex << got;
                }
            }
        }
    }
}

TEST(AlphaBlend, PerPixelAlphaIsPremultipliedAndScaledByTheConstant) {
    const TestSurface source(1, 1);
    const TestSurface destination(1, 1);
    int mismatches = 0;
    for (std::uint32_t constant : {255u, 0u, 1u, 128u, 254u}) {
        for (std::uint32_t alpha = 0; alpha < 256; alpha += 3) {
            // Premultiplied colour never exceeds its alpha. That keeps the expected sum within
            // 255, so grey needs no clamp here.
            for (std::uint32_t s = 0; s <= alpha; s += 11) {
                for (std::uint32_t d = 0; d < 256; d += 13) {
                    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(constant), AC_SRC_ALPHA};
                    // Each product is rounded on its own, unlike the constant-alpha case. With
                    // constant 128, alpha 255, s 110 and d 130: scaled is 55, scaled_alpha is 128,
                    // the destination's share is 127 * 130 / 255 = 65, so the colour is 120 and
                    // the new alpha 193.
                    const std::uint32_t scaled = divide_rounded(s * constant);
                    const std::uint32_t scaled_alpha = divide_rounded(alpha * constant);
                    const std::uint32_t colour = scaled + divide_rounded((255 - scaled_alpha) * d);
                    const std::uint32_t new_alpha = scaled_alpha + divide_rounded((255 - scaled_alpha) * d);
                    const std::uint32_t got = blend_one(source, destination, grey(s, alpha), grey(d, d), blend);
                    if (got != grey(colour, new_alpha) && ++mismatches <= 5) {
                        ADD_FAILURE() << "constant " << constant << " alpha " << alpha << " s " << s << " d " << d
                                      << ": " << std::hex << got;
                    }
                }
            }
        }
    }
}

TEST(AlphaBlend, ColourAboveItsAlphaStaysAt255) {
    KNOWN_WINE_DIFFERENCE(AlphaBlendCarriesAnOverflowIntoTheNextByte);
    const TestSurface source(1, 1);
    const TestSurface destination(1, 1);
    // The constant 255 leaves the source as it is. The unclamped blue would be 392, or 0x188,
    // which would put a 1 into green. The alpha stays 0x0A because the destination's top byte is
    // 0.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // 200 + 200 * 245 / 255 is above 255 in blue; green and red stay 0.
    EXPECT_EQ(blend_one(source, destination, 0x0A0000C8, 0x000000C8, blend), 0x0A0000FFu);
}

TEST(AlphaBlend, StretchesByPickingPixels) {
    TestSurface row(4, 1);
    TestSurface column(1, 4);
    // Opaque pixels replace the destination, so each result word names the source pixel that was
    // picked.
    for (int i = 0; i < 4; ++i) row.at(i, 0) = column.at(0, i) = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
    const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    TestSurface wide(4, 1);
    TestSurface tall(1, 4);
    ASSERT_TRUE(AlphaBlend(wide.dc(), 0, 0, 2, 1, row.dc(), 0, 0, 4, 1, opaque));
    ASSERT_TRUE(AlphaBlend(tall.dc(), 0, 0, 1, 2, column.dc(), 0, 0, 1, 4, opaque));
    // A row keeps the last pixel of each group, a column the first.
    EXPECT_EQ(wide.at(0, 0), 0xFF000002u);
    EXPECT_EQ(wide.at(1, 0), 0xFF000004u);
    EXPECT_EQ(tall.at(0, 0), 0xFF000001u);
    EXPECT_EQ(tall.at(0, 1), 0xFF000003u);
    ASSERT_TRUE(AlphaBlend(wide.dc(), 0, 0, 4, 1, row.dc(), 0, 0, 2, 1, opaque));
    EXPECT_EQ(row_of(wide, 4), (std::vector<std::uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002}));
}

TEST(AlphaBlend, ClipsToTheDestination) {
    TestSurface source(4, 1);
    for (int i = 0; i < 4; ++i) source.at(i, 0) = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
    TestSurface destination(4, 1);
    destination.fill(kUntouched);
    const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Source pixels 1 and 2 fall left of the surface, and 3 and 4 land at x = 0 and 1. The next
    // call starts at x = 3, where only pixel 1 fits.
    ASSERT_TRUE(AlphaBlend(destination.dc(), -2, 0, 4, 1, source.dc(), 0, 0, 4, 1, opaque));
    ASSERT_TRUE(AlphaBlend(destination.dc(), 3, 0, 4, 1, source.dc(), 0, 0, 4, 1, opaque));
    EXPECT_EQ(row_of(destination, 4), (std::vector<std::uint32_t>{0xFF000003, 0xFF000004, kUntouched, 0xFF000001}));
}

TEST(AlphaBlend, RefusesBlocksItCannotBlendAndDrawsNothing) {
    TestSurface source(4, 2);
    TestSurface destination(4, 2);
    source.fill(0xFF808080);
    destination.fill(kUntouched);
    const BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    const struct {
        const char* name;
        int x, y, width, height, source_x, source_y, source_width, source_height;
    } cases[] = {
        {"negative width", 2, 0, -2, 1, 0, 0, 2, 1},          {"negative height", 0, 1, 2, -1, 0, 0, 2, 1},
        {"negative source width", 0, 0, 2, 1, 2, 0, -2, 1},  {"source past the right", 0, 0, 2, 1, 3, 0, 2, 1},
        {"source past the bottom", 0, 0, 2, 2, 0, 1, 2, 2},   {"source left of the edge", 0, 0, 2, 1, -1, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error left by the one before cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(AlphaBlend(destination.dc(), c.x, c.y, c.width, c.height, source.dc(), c.source_x, c.source_y,
                                c.source_width, c.source_height, half));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_TRUE(AlphaBlend(destination.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 2, 1, half));
    EXPECT_EQ(destination.snapshot(), std::vector<std::uint32_t>(8, kUntouched));

    // One DC: blocks that overlap are refused, blocks apart are blended.
    source.at(0, 0) = 0x00000000;
    // Columns 0-1 and 1-2 share column 1. The next call reads columns 2-3, which only touch the
    // destination block.
    EXPECT_FALSE(AlphaBlend(source.dc(), 0, 0, 2, 1, source.dc(), 1, 0, 2, 1, half));
    EXPECT_EQ(source.at(0, 0), 0u);
    EXPECT_TRUE(AlphaBlend(source.dc(), 0, 0, 2, 1, source.dc(), 2, 0, 2, 1, half));
    // Over a zero pixel, 0x80 * 128 / 255 rounds to 0x40 and the top byte 0xFF becomes 0x80.
    EXPECT_EQ(source.at(0, 0), 0x80404040u);

    // Per-pixel alpha needs a 32-bit source.
    const HBITMAP bitmap = CreateBitmap(8, 1, 1, 1, nullptr);
    const HDC mono = CreateCompatibleDC(nullptr);
    const HGDIOBJ original = SelectObject(mono, bitmap);
    const BLENDFUNCTION per_pixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(AlphaBlend(destination.dc(), 0, 0, 1, 1, mono, 0, 0, 1, 1, per_pixel));
    EXPECT_EQ(destination.at(0, 0), kUntouched);
    SelectObject(mono, original);
    DeleteDC(mono);
    DeleteObject(bitmap);
}

TEST(AlphaBlend, RefusesOtherBlendFunctions) {
    KNOWN_WINE_DIFFERENCE(AlphaBlendTakesAnyBlendFunction);
    TestSurface source(1, 1);
    TestSurface destination(1, 1);
    destination.fill(kUntouched);
    // Each entry departs from a valid function in one field: the operation, the flags, then the
    // alpha format.
    for (const BLENDFUNCTION blend : {BLENDFUNCTION{1, 0, 128, 0}, BLENDFUNCTION{AC_SRC_OVER, 1, 128, 0},
                                      BLENDFUNCTION{AC_SRC_OVER, 0, 128, 2}}) {
        SetLastError(0);
        EXPECT_FALSE(AlphaBlend(destination.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1, blend));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(destination.at(0, 0), kUntouched);
}

}  // namespace
