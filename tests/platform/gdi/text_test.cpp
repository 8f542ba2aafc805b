// Conformance of the text calls on a memory DC with a 32-bit DIB section:
// where the ink of a string falls against what the calls measure, how the
// alignment flags, the background modes and ExtTextOut's rectangle place and
// clip it, rotation, underline and strike-out, quality, and bad input. Built
// for the stand-in and for Windows (run under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Colours as DIB pixels, 0x00RRGGBB; comparisons mask off the top byte, which holds no colour.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// A UTF-16 literal in the platform's WCHAR.
std::basic_string<WCHAR> wide(const char16_t* text) {
    // Copies unit by unit because WCHAR and char16_t are distinct types, so the literal cannot be
    // passed on as it is. The terminating zero is not copied; c_str() supplies one.
    std::basic_string<WCHAR> units;
    for (; *text; ++text) units.push_back(static_cast<WCHAR>(*text));
    return units;
}

// A half-open box that starts inside out, so the first pixel sets all four edges through min and
// max. Until then any() is false and width() and height() would overflow, so tests check any()
// before they use the size.
struct Ink {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;  // exclusive
    int bottom = INT_MIN;
    bool any() const { return left < right; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The box around every pixel that differs from `background`.
Ink ink_of(const TestSurface& surface, std::uint32_t background = kWhite) {
    Ink ink;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if ((surface.at(x, y) & 0xFFFFFF) == background) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            // One past the pixel: ink in column 7 alone gives left 7, right 8 and width 1.
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// A font selected into a DC for the life of a test.
class SelectedFont {
public:
    // The escapement also serves as the orientation, so the glyphs turn with the line they stand
    // on. The members are initialised in the order they are declared: the font must exist before
    // it is selected, and the selection hands back the font to restore.
    SelectedFont(HDC dc, int height, const char* face, int escapement = 0, DWORD quality = DEFAULT_QUALITY,
                 bool underline = false, bool strike_out = false)
        : dc_(dc),
          font_(CreateFontA(height, 0, escapement, escapement, FW_NORMAL, FALSE, underline, strike_out, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face)),
          previous_(SelectObject(dc, font_)) {}
    // The old font goes back first, because a font should not be deleted while a DC still has it
    // selected. Declare this object after its surface, so that it is destroyed while the DC still
    // exists.
    ~SelectedFont() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    HFONT handle() const { return font_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

SIZE extent_of(HDC dc, const std::string& text) {
    // Starts at -1 so that a failed call that writes nothing cannot pass for an empty extent. The
    // length is passed explicitly, so a zero inside the text is measured too.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size));
    return size;
}

TEXTMETRICA metrics_of(HDC dc) {
    TEXTMETRICA metrics{};
    EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
    return metrics;
}

void draw(HDC dc, int x, int y, const std::string& text) {
    // A fatal assertion leaves only this helper: the test that called it goes on, and its own ink
    // checks then run on what was drawn.
    ASSERT_TRUE(TextOutA(dc, x, y, text.data(), static_cast<int>(text.size())));
}

struct FontCase {
    const char* name;
    // A positive height asks for the height of the character cell, a negative one for that of the
    // em, which leaves out the internal leading.
    int height;
    const char* face;
    DWORD quality;
};

const FontCase kFonts[] = {
    {"Arial20", 20, "Arial", ANTIALIASED_QUALITY},
    {"ArialEm30Plain", -30, "Arial", NONANTIALIASED_QUALITY},
    {"CourierNew16", 16, "Courier New", DEFAULT_QUALITY},
    {"TimesEm13", -13, "Times New Roman", ANTIALIASED_QUALITY},
};

class EachFont : public ::testing::TestWithParam<FontCase> {};

// Draws at (20, 30) and holds the ink against two measures: the extent, which must contain it, and
// the A and C widths of the outer letters, which say how far it stays from the box's ends.
TEST_P(EachFont, InkLiesInTheMeasuredBoxAndReachesWhereTheAbcWidthsSay) {
    TestSurface surface(400, 120);
    surface.fill(kWhite);
    // With an opaque background the whole cell box would differ from white and hide where the
    // glyphs end.
    SetBkMode(surface.dc(), TRANSPARENT);
    SelectedFont font(surface.dc(), GetParam().height, GetParam().face, 0, GetParam().quality);
    const std::string text = "Hamburgefonts";
    const SIZE size = extent_of(surface.dc(), text);
    ABC first{}, last{};
    ASSERT_TRUE(GetCharABCWidthsA(surface.dc(), 'H', 'H', &first));
    ASSERT_TRUE(GetCharABCWidthsA(surface.dc(), 's', 's', &last));
    draw(surface.dc(), 20, 30, text);

    const Ink ink = ink_of(surface);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + size.cx);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 30 + size.cy);
    // A looser bound than the last check: with an extent of 130 and a C width of 1 the ink must
    // reach 20 + 130 - 1 - 4 = 145. A negative C width counts as 0 here.
    EXPECT_GE(ink.right, 20 + size.cx - std::max(0, last.abcC) - 4);
    EXPECT_EQ(size.cy, metrics_of(surface.dc()).tmHeight);

    KNOWN_WINE_DIFFERENCE(InkEndsShortOfTheAbcWidths);
    // The A width is the gap before the first letter's ink and the C width the gap after the last
    // one's; a pixel either way is left for rounding.
    EXPECT_NEAR(ink.left, 20 + first.abcA, 1);
    EXPECT_NEAR(ink.right, 20 + size.cx - last.abcC, 1);
}

TEST_P(EachFont, ExtentIsTheSumOfCharacterWidthsPlusExtra) {
    TestSurface surface(8, 8);
    SelectedFont font(surface.dc(), GetParam().height, GetParam().face, 0, GetParam().quality);
    for (const std::string text : {"W", "Hello, world", "iiii  llll", "a\tb~"}) {
        int sum = 0;
        // Read as unsigned char, since a plain char may be signed and a code above 127 would then
        // widen to a huge character number.
        for (unsigned char c : text) {
            INT width = -1;
            ASSERT_TRUE(GetCharWidth32A(surface.dc(), c, c, &width));
            ABC abc{};
            ASSERT_TRUE(GetCharABCWidthsA(surface.dc(), c, c, &abc));
            // abcB is unsigned while A and C may be negative; the cast keeps the sum signed.
            EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, width) << c;
            sum += width;
        }
        EXPECT_EQ(extent_of(surface.dc(), text).cx, sum) << text;
        // The same text a second time must give the same extent, whatever the first call may have
        // kept.
        EXPECT_EQ(extent_of(surface.dc(), text).cx, sum) << text << " (measured again)";
        SetTextCharacterExtra(surface.dc(), 3);
        // The extra is added after every character, the last one included: \"W\" grows by 3 and
        // the twelve characters of \"Hello, world\" by 36.
        EXPECT_EQ(extent_of(surface.dc(), text).cx, sum + 3 * static_cast<int>(text.size())) << text;
        // The DC is shared by all the texts, so an extra left set would widen the next one's first
        // measurement.
        SetTextCharacterExtra(surface.dc(), 0);
    }
}

// Each font's name becomes the end of its test's name, so the names in kFonts must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Text, EachFont, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& font) { return std::string(font.param.name); });

TEST(TextAlign, EachFlagMovesTheInkAsDocumented) {
    const std::string text = "Align";
    struct Case {
        UINT align;
        int along;   // multiples of half the width to the left
        int across;  // 0 top, 1 baseline, 2 bottom
    };
    // The left and top case has to stay first: it sets the reference ink from which the other
    // cases are offset, and an unset reference holds INT_MAX.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},      {TA_CENTER | TA_TOP, 1, 0},      {TA_RIGHT | TA_TOP, 2, 0},
        {TA_LEFT | TA_BASELINE, 0, 1}, {TA_CENTER | TA_BASELINE, 1, 1}, {TA_RIGHT | TA_BOTTOM, 2, 2},
        {TA_LEFT | TA_BOTTOM, 0, 2},
    };
    Ink reference;
    SIZE size{};
    TEXTMETRICA metrics{};
    for (const Case& c : cases) {
        // A new surface for each case keeps the ink of one alignment out of the box of the next.
        TestSurface surface(300, 160);
        surface.fill(kWhite);
        SetBkMode(surface.dc(), TRANSPARENT);
        SelectedFont font(surface.dc(), 24, "Arial");
        size = extent_of(surface.dc(), text);
        metrics = metrics_of(surface.dc());
        ASSERT_NE(SetTextAlign(surface.dc(), c.align), GDI_ERROR);
        EXPECT_EQ(GetTextAlign(surface.dc()), c.align);
        draw(surface.dc(), 150, 80, text);
        const Ink ink = ink_of(surface);
        ASSERT_TRUE(ink.any()) << c.align;
        if (c.align == (TA_LEFT | TA_TOP)) reference = ink;
        // For a width of 51 centred text moves left by 25, as the division drops the half, and
        // right-aligned text by 51. The half may be rounded the other way when drawing, so only
        // the centred cases get a pixel of tolerance below.
        const int dx = c.along == 0 ? 0 : c.along == 1 ? -size.cx / 2 : -size.cx;
        // The reference point is the top of the cell, the baseline or the bottom, so the ink rises
        // by nothing, by the ascent or by the full cell height.
        const int dy = c.across == 0 ? 0 : c.across == 1 ? -metrics.tmAscent : -metrics.tmHeight;
        EXPECT_NEAR(ink.left, reference.left + dx, c.along == 1 ? 1 : 0) << "align " << c.align;
        EXPECT_EQ(ink.width(), reference.width()) << "align " << c.align;
        EXPECT_EQ(ink.top, reference.top + dy) << "align " << c.align;
        EXPECT_EQ(ink.height(), reference.height()) << "align " << c.align;
    }
}

TEST(TextAlign, UpdateCpDrawsFromTheCurrentPositionAndAdvancesIt) {
    TestSurface surface(300, 100);
    surface.fill(kWhite);
    SelectedFont font(surface.dc(), 20, "Arial");
    const SIZE size = extent_of(surface.dc(), "abc");
    ASSERT_TRUE(MoveToEx(surface.dc(), 40, 10, nullptr));
    SetTextAlign(surface.dc(), TA_UPDATECP);
    SetBkMode(surface.dc(), TRANSPARENT);
    // With TA_UPDATECP the coordinates given here are ignored; the ink bounds below would fail if
    // the text landed at (250, 80) and not at the current position (40, 10).
    draw(surface.dc(), 250, 80, "abc");
    POINT position{};
    ASSERT_TRUE(GetCurrentPositionEx(surface.dc(), &position));
    EXPECT_EQ(position.x, 40 + size.cx);
    EXPECT_EQ(position.y, 10);
    const Ink ink = ink_of(surface);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 40 + size.cx);
    EXPECT_LE(ink.bottom, 10 + size.cy);

    // Right-aligned text ends at the current position and moves it back by its width, so from 40 +
    // size.cx it returns to 40.
    SetTextAlign(surface.dc(), TA_UPDATECP | TA_RIGHT);
    draw(surface.dc(), 0, 0, "abc");
    ASSERT_TRUE(GetCurrentPositionEx(surface.dc(), &position));
    EXPECT_EQ(position.x, 40);
}

TEST(Background, OpaqueFillsExactlyTheCellBoxAndTransparentLeavesTheRest) {
    constexpr std::uint32_t kGround = 0x102030;
    constexpr std::uint32_t kBack = 0x00FF00;
    constexpr std::uint32_t kText = 0xFF0000;  // red, as a DIB pixel
    for (int mode : {OPAQUE, TRANSPARENT}) {
        TestSurface surface(200, 80);
        surface.fill(kGround);
        // Without antialiasing a pixel is either text or background, which lets the test name the
        // exact set of colours in the box.
        SelectedFont font(surface.dc(), 22, "Arial", 0, NONANTIALIASED_QUALITY);
        SetBkMode(surface.dc(), mode);
        SetBkColor(surface.dc(), RGB(0, 255, 0));
        // RGB() puts red in the lowest byte, a DIB pixel puts it in the third: this value is
        // 0x0000FF as a COLORREF and 0xFF0000 when read back.
        SetTextColor(surface.dc(), RGB(255, 0, 0));
        const SIZE size = extent_of(surface.dc(), "Hi, jq");
        draw(surface.dc(), 30, 20, "Hi, jq");
        std::set<std::uint32_t> inside;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                const std::uint32_t pixel = surface.at(x, y) & 0xFFFFFF;
                const bool in_box = x >= 30 && x < 30 + size.cx && y >= 20 && y < 20 + size.cy;
                if (!in_box) {
                    ASSERT_EQ(pixel, kGround) << "mode " << mode << " at " << x << "," << y;
                } else {
                    inside.insert(pixel);
                }
            }
        }
        const std::set<std::uint32_t> expected =
            mode == OPAQUE ? std::set<std::uint32_t>{kBack, kText} : std::set<std::uint32_t>{kGround, kText};
        // The sets must match exactly. In opaque mode one ground pixel left in the box would fail,
        // and so would text that never appeared; in transparent mode the background colour must
        // not show at all.
        EXPECT_EQ(inside, expected) << "mode " << mode;
    }
}

TEST(ExtTextOut, OpaqueFillsTheRectangleEvenWithoutText) {
    TestSurface surface(40, 30);
    surface.fill(kWhite);
    SetBkColor(surface.dc(), RGB(0, 0, 255));
    // The right and bottom edges are exclusive, so 20 by 10 pixels are filled.
    const RECT rect{5, 6, 25, 16};
    ASSERT_TRUE(ExtTextOutA(surface.dc(), 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
            ASSERT_EQ(surface.at(x, y) & 0xFFFFFF, inside ? 0x0000FFu : kWhite) << x << "," << y;
        }
    }
}

TEST(ExtTextOut, ClippedKeepsTheTextWithinTheRectangle) {
    TestSurface surface(200, 100);
    surface.fill(kWhite);
    SetBkMode(surface.dc(), OPAQUE);
    SetBkColor(surface.dc(), RGB(0, 255, 0));
    // The cell box starts at (10, 10), above and left of the rectangle, and a height of 60 takes
    // it down to 70, past the rectangle's bottom at 50. As the background is opaque, the box has
    // to be clipped along with the glyphs.
    SelectedFont font(surface.dc(), 60, "Arial");
    const RECT rect{20, 20, 60, 50};
    ASSERT_TRUE(ExtTextOutA(surface.dc(), 10, 10, ETO_CLIPPED, &rect, "WWW", 3, nullptr));
    const Ink ink = ink_of(surface);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.right, 60);
    EXPECT_LE(ink.bottom, 50);
}

TEST(ExtTextOut, SpacingArrayReplacesTheAdvances) {
    TestSurface surface(300, 60);
    surface.fill(kWhite);
    SetBkMode(surface.dc(), TRANSPARENT);
    SelectedFont font(surface.dc(), 20, "Arial");
    // Only the first two entries move any ink here; the third would place a character after the
    // last.
    const INT spacing[] = {40, 40, 40};
    ASSERT_TRUE(ExtTextOutA(surface.dc(), 10, 10, 0, nullptr, "lll", 3, spacing));
    // Three narrow strokes 40 pixels apart: the ink spans two gaps and a stroke.
    const Ink ink = ink_of(surface);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.width(), 80);
    EXPECT_LE(ink.width(), 90);
}

TEST(Faces, UnknownFaceFallsBackToAFaceThatDraws) {
    TestSurface surface(200, 60);
    surface.fill(kWhite);
    SelectedFont font(surface.dc(), 20, "No Such Face Anywhere");
    draw(surface.dc(), 5, 5, "Fallback");
    EXPECT_TRUE(ink_of(surface).any());
    char face[LF_FACESIZE] = {};
    const int copied = GetTextFaceA(surface.dc(), LF_FACESIZE, face);
    EXPECT_GT(copied, 0);
    // Given a buffer, the call counts the characters without the terminator; given none, it
    // returns the size needed with it. A five-letter name gives 5 here and 6 below.
    EXPECT_EQ(copied, static_cast<int>(std::string(face).size()));
    EXPECT_NE(std::string(face), "No Such Face Anywhere");
    EXPECT_EQ(GetTextFaceA(surface.dc(), 0, nullptr), copied + 1);
    // A buffer of one holds the terminator alone: no character copied.
    char one[1] = {'x'};
    EXPECT_EQ(GetTextFaceA(surface.dc(), 1, one), 0);
    EXPECT_EQ(one[0], '\0');
}

TEST(Rotation, TextAtNinetyDegreesRunsUpWithTheMeasuredWidthAsItsHeight) {
    const std::string text = "Rotated";
    // The same text drawn level gives the ink length that the rotated text must keep.
    Ink upright;
    {
        TestSurface surface(300, 300);
        surface.fill(kWhite);
        SetBkMode(surface.dc(), TRANSPARENT);
        SelectedFont font(surface.dc(), 24, "Arial");
        draw(surface.dc(), 100, 200, text);
        upright = ink_of(surface);
    }
    TestSurface surface(300, 300);
    surface.fill(kWhite);
    SetBkMode(surface.dc(), TRANSPARENT);
    // Escapement is in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
    SelectedFont font(surface.dc(), 24, "Arial", 900);
    // The extent is measured along the baseline even for a rotated font, so size.cx bounds the
    // ink's height and size.cy its width.
    const SIZE size = extent_of(surface.dc(), text);
    draw(surface.dc(), 100, 200, text);
    const Ink ink = ink_of(surface);
    ASSERT_TRUE(ink.any());
    // Two pixels are allowed because the turned outlines may fall differently on the pixel grid.
    EXPECT_NEAR(ink.height(), upright.width(), 2);
    EXPECT_LE(ink.height(), size.cx);
    // The text runs upwards from the reference point, its top (the ascent) to the left.
    EXPECT_LE(ink.bottom, 200 + 1);
    EXPECT_GE(ink.left, 100 - 1);
    EXPECT_LE(ink.right, 100 + size.cy + 1);
}

TEST(Lines, UnderlineAndStrikeOutAddInkWhereDocumented) {
    for (const bool underline : {true, false}) {
        TestSurface surface(200, 80);
        surface.fill(kWhite);
        SetBkMode(surface.dc(), TRANSPARENT);
        // Exactly one of the two lines is on in each pass, so the ink found belongs to that line
        // alone.
        SelectedFont font(surface.dc(), 40, "Arial", 0, DEFAULT_QUALITY, underline, !underline);
        const TEXTMETRICA metrics = metrics_of(surface.dc());
        EXPECT_EQ(metrics.tmUnderlined != 0, underline);
        EXPECT_EQ(metrics.tmStruckOut != 0, !underline);
        // Spaces have no ink of their own: what is drawn is the line alone.
        const SIZE size = extent_of(surface.dc(), "    ");
        draw(surface.dc(), 10, 10, "    ");
        const Ink ink = ink_of(surface);
        ASSERT_TRUE(ink.any()) << underline;
        const int baseline = 10 + metrics.tmAscent;
        // The line runs over the full advance of the spaces, so both ends are checked without
        // tolerance.
        EXPECT_EQ(ink.left, 10);
        EXPECT_EQ(ink.right, 10 + size.cx);
        if (underline) {
            EXPECT_GE(ink.top, baseline);
            EXPECT_LE(ink.bottom, 10 + metrics.tmHeight);
        } else {
            // About the middle of the lower-case letters: between a fifth and
            // two fifths of the ascent above the baseline.
            const int middle = (ink.top + ink.bottom) / 2;
            // With an ascent of 35 the baseline is at 45, and the middle of the line must lie
            // strictly between 45 - 14 = 31 and 45 - 7 = 38.
            EXPECT_LT(middle, baseline - metrics.tmAscent / 5);
            EXPECT_GT(middle, baseline - metrics.tmAscent * 2 / 5);
        }
        EXPECT_LE(ink.height(), 4);
    }
}

TEST(Quality, NonAntialiasedUsesTwoValuesAndAntialiasedBlends) {
    for (DWORD quality : {NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY}) {
        TestSurface surface(200, 60);
        surface.fill(kWhite);
        SetBkMode(surface.dc(), TRANSPARENT);
        SelectedFont font(surface.dc(), 28, "Arial", 0, quality);
        draw(surface.dc(), 5, 5, "Swirl @ 0.8");
        std::set<std::uint32_t> values;
        for (std::uint32_t pixel : surface.snapshot()) values.insert(pixel & 0xFFFFFF);
        if (quality == NONANTIALIASED_QUALITY) {
            // The text colour is never set, so the glyphs come out in the DC's default black.
            EXPECT_EQ(values, (std::set<std::uint32_t>{kWhite, kBlack}));
        } else {
            // At least four values: besides plain black and white there must be two or more blends
            // of them.
            EXPECT_GT(values.size(), 3u);
        }
    }
}

TEST(BadInput, RefusedAsThePlatformDoes) {
    TestSurface surface(16, 16);
    SIZE size{};
    INT width = 0;
    ABC abc{};
    TEXTMETRICA metrics{};
    // A marker no call here would set by itself; if it is still there after the four refusals,
    // none of them touched the last error. The calls with a null DC come after that check, as they
    // may set one.
    SetLastError(0xBEEF);
    EXPECT_FALSE(TextOutA(surface.dc(), 0, 0, "abc", -1));
    EXPECT_FALSE(TextOutW(surface.dc(), 0, 0, wide(u"abc").c_str(), -1));
    EXPECT_FALSE(GetTextExtentPoint32A(surface.dc(), "abc", -1, &size));
    EXPECT_FALSE(GetCharWidth32A(surface.dc(), 'b', 'a', &width));
    EXPECT_EQ(GetLastError(), 0xBEEFu) << "negative lengths and reversed ranges leave the last error alone";
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
    EXPECT_FALSE(GetTextMetricsA(nullptr, &metrics));
    EXPECT_FALSE(GetCharABCWidthsA(nullptr, 'a', 'a', &abc));

    // A length of zero succeeds with nothing to draw, and the string pointer may then be null.
    EXPECT_TRUE(TextOutA(surface.dc(), 0, 0, "abc", 0));
    EXPECT_TRUE(TextOutA(surface.dc(), 0, 0, nullptr, 0));
    surface.fill(kWhite);
    // Right and bottom alignment subtract the text's size from the origin, and INT_MIN less a
    // width does not fit in an int; left and top do the same at the other end when the width is
    // added to INT_MAX.
    for (UINT align : {TA_LEFT | TA_TOP, TA_RIGHT | TA_BOTTOM}) {
        SetTextAlign(surface.dc(), align);
        EXPECT_TRUE(TextOutA(surface.dc(), INT_MAX, INT_MIN, "abc", 3)) << align;
        EXPECT_TRUE(TextOutA(surface.dc(), INT_MIN, INT_MAX, "abc", 3)) << align;
    }
    SetTextAlign(surface.dc(), TA_LEFT | TA_TOP);
    EXPECT_FALSE(ink_of(surface).any()) << "text far off draws nothing here";
    EXPECT_TRUE(GetTextExtentPoint32A(surface.dc(), "abc", 0, &size));
    EXPECT_EQ(size.cx, 0);
    // Empty text has no height either, though the font's cell does.
    EXPECT_EQ(size.cy, 0);
}

TEST(BadInput, TextAlignOfAnInvalidDcIsGdiError) {
    EXPECT_EQ(SetTextAlign(nullptr, TA_RIGHT), GDI_ERROR);
    KNOWN_WINE_DIFFERENCE(TextAlignOfInvalidDcIsZero);
    EXPECT_EQ(GetTextAlign(nullptr), GDI_ERROR);
}

TEST(BadInput, NullStringOfSomeLengthIsRefused) {
    KNOWN_WINE_DIFFERENCE(NullTextOfSomeLengthSucceeds);
    TestSurface surface(16, 16);
    SIZE size{};
    // Cleared first, so that the error read below can only come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(TextOutA(surface.dc(), 0, 0, nullptr, 3));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetTextExtentPoint32A(surface.dc(), nullptr, 3, &size));
    EXPECT_FALSE(ExtTextOutW(surface.dc(), 0, 0, 0, nullptr, nullptr, 2, nullptr));
}

TEST(BadInput, AnyHeightMeasuresWhatItDraws) {
    // Zero asks for a default height, and INT_MIN has no positive counterpart, so taking its
    // absolute value as an int would overflow. Whatever size is chosen for the extremes, the
    // metrics, widths and extent must agree on it.
    for (int height : {1, 0, -1, 10000, -10000, 1000000, INT_MIN, INT_MAX}) {
        TestSurface surface(64, 64);
        surface.fill(kWhite);
        SelectedFont font(surface.dc(), height, "Arial");
        ASSERT_NE(font.handle(), nullptr) << height;
        const TEXTMETRICA metrics = metrics_of(surface.dc());
        EXPECT_GT(metrics.tmHeight, 0) << height;
        EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent) << height;
        // One entry for each character of the range, so 'M' to 'N' fills both.
        INT widths[2] = {};
        ASSERT_TRUE(GetCharWidth32A(surface.dc(), 'M', 'N', widths)) << height;
        EXPECT_EQ(extent_of(surface.dc(), "MN").cx, widths[0] + widths[1]) << height;
        EXPECT_EQ(extent_of(surface.dc(), "MN").cy, metrics.tmHeight) << height;
        // Starts partly off the surface; only success is asked for, since at some heights no ink
        // need land on it.
        EXPECT_TRUE(TextOutA(surface.dc(), -5, -5, "MN", 2)) << height;
    }
}

TEST(BadInput, EmbeddedZeroIsACharacterMeasuredAsDrawn) {
    TestSurface surface(100, 40);
    SelectedFont font(surface.dc(), 20, "Arial");
    INT zero = -1, a = -1, b = -1;
    ASSERT_TRUE(GetCharWidth32A(surface.dc(), 0, 0, &zero));
    ASSERT_TRUE(GetCharWidth32A(surface.dc(), 'a', 'a', &a));
    ASSERT_TRUE(GetCharWidth32A(surface.dc(), 'b', 'b', &b));
    // The string is built with its length, as the literal alone would stop at the zero and measure
    // 'a' only.
    EXPECT_EQ(extent_of(surface.dc(), std::string("a\0b", 3)).cx, a + zero + b);
    EXPECT_TRUE(TextOutA(surface.dc(), 0, 0, "a\0b", 3));
}

TEST(BadInput, LoneSurrogateMeasuresAsTheReplacementCharacter) {
    TestSurface surface(100, 40);
    SelectedFont font(surface.dc(), 20, "Arial");
    // The 'x' after the high surrogate cannot complete a pair. Both strings end in it, so any
    // difference in width comes from the first character.
    const std::basic_string<WCHAR> lone = {static_cast<WCHAR>(0xD800), static_cast<WCHAR>('x')};
    const std::basic_string<WCHAR> replaced = {static_cast<WCHAR>(0xFFFD), static_cast<WCHAR>('x')};
    SIZE lone_size{}, replaced_size{};
    ASSERT_TRUE(GetTextExtentPoint32W(surface.dc(), lone.data(), 2, &lone_size));
    ASSERT_TRUE(GetTextExtentPoint32W(surface.dc(), replaced.data(), 2, &replaced_size));
    EXPECT_EQ(lone_size.cx, replaced_size.cx);
    EXPECT_TRUE(TextOutW(surface.dc(), 0, 0, lone.data(), 2));
}

TEST(Objects, FontDescriptionsComeBackInBothForms) {
    // The string from wide() lives until the end of this full expression, which is long enough for
    // the call.
    HFONT font = CreateFontW(-17, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN, wide(u"Times New Roman").c_str());
    ASSERT_NE(font, nullptr);
    LOGFONTW w{};
    // GetObject returns the number of bytes it stored, so the full structure size shows that every
    // field was filled.
    ASSERT_EQ(GetObjectW(font, sizeof w, &w), static_cast<int>(sizeof w));
    EXPECT_EQ(w.lfHeight, -17);
    EXPECT_EQ(w.lfWeight, FW_BOLD);
    EXPECT_EQ(std::basic_string<WCHAR>(w.lfFaceName), wide(u"Times New Roman"));
    LOGFONTA a{};
    // The font was made with the wide call; reading it in the narrow form checks that the face
    // name is converted.
    ASSERT_EQ(GetObjectA(font, sizeof a, &a), static_cast<int>(sizeof a));
    EXPECT_EQ(a.lfItalic, TRUE);
    EXPECT_EQ(std::string(a.lfFaceName), "Times New Roman");
    EXPECT_TRUE(DeleteObject(font));
}

// The LPARAM carries a pointer to the caller's vector. The callback returns 1 after the first face
// and 0 after the second, which ends the enumeration.
int CALLBACK count_faces(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* seen = reinterpret_cast<std::vector<std::string>*>(data);
    seen->push_back(font->lfFaceName);
    EXPECT_EQ(type & TRUETYPE_FONTTYPE, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    return seen->size() < 2 ? 1 : 0;
}

TEST(Enumeration, StopsWhenTheCallbackReturnsZero) {
    TestSurface surface(4, 4);
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::string> seen;
    // The call passes on the callback's last answer, so 0 means it was stopped. At least two faces
    // must be installed, or the callback never returns 0.
    EXPECT_EQ(EnumFontFamiliesExA(surface.dc(), &filter, count_faces, reinterpret_cast<LPARAM>(&seen), 0), 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].empty());
}

// Never asks to stop, so the vector ends up with everything the filter lets through.
int CALLBACK list_faces(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(font->lfFaceName);
    return 1;
}

TEST(Enumeration, AFaceNameListsThatFaceAloneAndAnUnknownNameNothing) {
    TestSurface surface(4, 4);
    // Returns the face names listed for a filter on that name and leaves the call's own return
    // value in result, which every use overwrites.
    const auto faces_named = [&](const std::string& name, int& result) {
        LOGFONTA filter{};
        filter.lfCharSet = DEFAULT_CHARSET;
        // Copies at most LF_FACESIZE - 1 characters; the filter was zeroed, so the last one stays
        // a terminator even for a longer name.
        std::strncpy(filter.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        std::vector<std::string> seen;
        result = EnumFontFamiliesExA(surface.dc(), &filter, list_faces, reinterpret_cast<LPARAM>(&seen), 0);
        return seen;
    };
    int result = 0;
    const std::vector<std::string> families = faces_named("", result);
    // Must hold before back() is taken below, which is undefined on an empty vector.
    ASSERT_FALSE(families.empty());
    // A family's faces (its styles), and nothing of another family; the
    // callback never said stop, so the call gives its last answer, 1.
    const std::vector<std::string> named = faces_named(families.back(), result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(named.empty());
    for (const std::string& face : named) EXPECT_EQ(face, families.back());
    // Nothing listed: the callback is never called and the call gives 1.
    EXPECT_TRUE(faces_named("No Such Face Anywhere", result).empty());
    EXPECT_EQ(result, 1);
}

}  // namespace
