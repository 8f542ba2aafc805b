// The text operations on both targets (the screen on the headless display,
// and an off-screen surface): where the ink of text falls for each alignment,
// its cell in the two background modes against the measured size, the current
// point under TA_UPDATECP, batch drawing, the font style and its reset, text
// in a box, wide text, and bad input through the public functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/draw/utf16_from_utf32.h"
#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"
#include "tests/graphics/draw/draw_test_support.h"

namespace {

using namespace draw_test;
using draw_test::DrawOps;  // not the table of operations of the same name

// Colours go in as COLORREF and come out as pixel words, with red and blue exchanged: red is
// 0x0000FF going in and 0xFF0000 in an image. kRedPixel and its like are for comparing images.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr std::uint32_t kRedPixel = 0xFF0000;
constexpr std::uint32_t kWhitePixel = 0xFFFFFF;
constexpr std::uint32_t kBluePixel = 0x0000FF;

// The box edges are inclusive, so one single pixel has right equal to left and is not empty.
bool empty(const RECT& box) { return box.right < box.left; }

// The box of the pixels of `image` that are `pixel`.
RECT extent_of_pixel(const std::vector<std::uint32_t>& image, std::uint32_t pixel) {
    // extent_of boxes everything that is not black, so each other colour is first turned to 0.
    // With white ink on a red cell this gives the ink, where extent_of on the image gives the
    // cell.
    std::vector<std::uint32_t> only(image.size(), 0);
    for (std::size_t i = 0; i < image.size(); ++i) only[i] = image[i] == pixel ? 1 : 0;
    return extent_of(only);
}

class TextOps : public DrawOps {
protected:
    // The image of `draw` on `target` (the surface made current first), from
    // black with the default state; on the screen the window shows the same.
    std::vector<std::uint32_t> image(Target target, const std::function<void()>& draw) {
        if (target == Target::surface) use(target);
        return figure_image(target, draw);
    }
};

TEST(Utf16FromUtf32, EncodesCodePointsAndReplacesWhatIsNone) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> in;
        std::u16string out;
    };
    // 0x1F600 less 0x10000 is 0xF600: its upper part 0x3D gives 0xD83D and its lower ten bits
    // 0x200 give 0xDE00. Each value that is no code point becomes one 0xFFFD, so a pair of
    // surrogate values gives two.
    const Case cases[] = {
        {"ASCII and a zero unit", {'a', 0, 'b'}, {u'a', 0, u'b'}},
        {"the last unit before the surrogates, and the first after", {0xD7FF, 0xE000, 0xFFFF}, u"\uD7FF\uE000\uFFFF"},
        {"the first and last code points beyond U+FFFF", {0x10000, 0x10FFFF}, {0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
        {"an emoji between letters", {'x', 0x1F600, 'y'}, {u'x', 0xD83D, 0xDE00, u'y'}},
        {"lone surrogates", {0xD800, 'a', 0xDFFF}, {0xFFFD, u'a', 0xFFFD}},
        {"a surrogate pair given as two units is no code point", {0xD83D, 0xDE00}, {0xFFFD, 0xFFFD}},
        {"beyond U+10FFFF and a negative wchar_t", {0x110000, 0xFFFFFFFF}, {0xFFFD, 0xFFFD}},
        {"nothing", {}, u""},
    };
    for (const Case& c : cases) {
        // The length is passed apart from the data, so a zero in the middle is converted like any
        // other unit and does not end the text.
        EXPECT_EQ(utf16_from_utf32(c.in.data(), c.in.size()), c.out) << c.name;
    }
}

TEST_F(TextOps, OpaqueCellIsTheMeasuredSizeAndTheScreenDrawsAsTheSurface) {
    // In the opaque mode the cell is filled: its box is what measure_text gives.
    for (const char* text : {"Hg", "Tx 12", "W"}) {
        std::vector<std::uint32_t> images[2];
        for (Target target : {Target::screen, Target::surface}) {
            SCOPED_TRACE(target_name(target) + ", " + text);
            images[target == Target::surface] = image(target, [&] {
                // A red cell stands out from the black start, so the extent of all that is not
                // black is the whole cell.
                set_background_color(kRed);
                const SIZE size = measure_text(text);
                draw_text(4, 6, text);
                const RECT cell = extent_of(dc_pixels(graphics_context.target_dc, kSize, kSize));
                EXPECT_EQ(cell.left, 4);
                EXPECT_EQ(cell.top, 6);
                EXPECT_EQ(cell.right, 4 + size.cx - 1);
                EXPECT_EQ(cell.bottom, 6 + size.cy - 1);
            });
            const RECT ink = extent_of_pixel(images[target == Target::surface], kWhitePixel);
            EXPECT_FALSE(empty(ink));
        }
        EXPECT_EQ(images[0], images[1]) << text;
    }
}

TEST_F(TextOps, TransparentModeLeavesTheCellAndInkStaysWithinIt) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        SIZE size{};
        const std::vector<std::uint32_t> pixels = image(target, [&] {
            // With blue underneath and a red background colour, a cell filled by mistake shows as
            // red, which neither allowed colour covers.
            set_fill_color(RGB(0, 0, 255));
            paint_rectangle(0, 0, kSize - 1, kSize - 1);
            set_background_color(kRed);
            set_background_mode(TRANSPARENT);
            EXPECT_EQ(read_background_mode(), TRANSPARENT);
            size = measure_text("Hello");
            draw_text(3, 5, "Hello");
        });
        for (std::uint32_t p : pixels) ASSERT_TRUE(p == kBluePixel || p == kWhitePixel) << std::hex << p;
        const RECT ink = extent_of_pixel(pixels, kWhitePixel);
        ASSERT_FALSE(empty(ink));
        // The glyphs lie within the cell, and fill most of its width.
        EXPECT_GE(ink.left, 3);
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.right, 3 + size.cx - 1);
        EXPECT_LE(ink.bottom, 5 + size.cy - 1);
        // Up to three columns may stay free of ink, for the space the font leaves at either side
        // of its letters.
        EXPECT_GE(ink.right - ink.left + 1, size.cx - 3);
    }
}

TEST_F(TextOps, AlignmentPlacesTheCellAroundThePoint) {
    use(Target::surface);
    const SIZE size = measure_text("Abc");
    FontMetrics metrics;
    read_font_metrics(metrics);
    ASSERT_GT(metrics.ascent, 0);
    ASSERT_EQ(metrics.height, size.cy);
    constexpr int x = 32, y = 32;
    struct Case {
        const char* name;
        UINT align;
        int left, top;
    };
    // The cell is placed by moving its top left corner from (32, 32): with a width of 20, right
    // alignment starts it at 12 and centring at 22.
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP, x, y},
        {"right top", TA_RIGHT | TA_TOP, x - size.cx, y},
        {"centre top", TA_CENTER | TA_TOP, x - size.cx / 2, y},
        {"left bottom", TA_LEFT | TA_BOTTOM, x, y - size.cy},
        {"left baseline", TA_LEFT | TA_BASELINE, x, y - metrics.ascent},
        {"right baseline", TA_RIGHT | TA_BASELINE, x - size.cx, y - metrics.ascent},
    };
    for (Target target : {Target::screen, Target::surface}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(target_name(target) + ", " + c.name);
            const std::vector<std::uint32_t> pixels = image(target, [&] {
                set_background_color(kRed);
                set_text_align(c.align);
                EXPECT_EQ(read_text_align(), c.align);
                draw_text(x, y, "Abc");
            });
            const RECT cell = extent_of(pixels);
            // A centred cell of odd width may lean either way by a pixel.
            EXPECT_NEAR(cell.left, c.left, c.align & TA_CENTER ? 1 : 0);
            EXPECT_EQ(cell.top, c.top);
            EXPECT_EQ(cell.right - cell.left + 1, size.cx);
            EXPECT_EQ(cell.bottom - cell.top + 1, size.cy);
        }
    }
}

TEST_F(TextOps, UpdateCurrentPointDrawsAtItAndMovesItPastTheText) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        SIZE first{}, second{};
        const std::vector<std::uint32_t> pixels = image(target, [&] {
            set_background_color(kRed);
            first = measure_text("ab");
            second = measure_text("cd");
            move_to(2, 7);
            set_text_align(TA_UPDATECP);
            draw_text(40, 40, "ab");  // the point given is not used
            // The point moves by the measured width: a first text 16 wide takes it from 2 to 18.
            // The next text starts there, and y stays.
            EXPECT_EQ(read_current_point().x, 2 + first.cx);
            EXPECT_EQ(read_current_point().y, 7);
            draw_text(0, 0, "cd");
            EXPECT_EQ(read_current_point().x, 2 + first.cx + second.cx);
            // A line from there starts where the text stopped.
            set_text_align(TA_LEFT | TA_TOP);
            draw_text(40, 40, "x");
            EXPECT_EQ(read_current_point().x, 2 + first.cx + second.cx);
        });
        // The cell of the x at (40, 40) is red too. It lies to the right and below, so left and
        // top still belong to the first text, while right has a lower bound alone.
        const RECT cells = extent_of_pixel(pixels, kRedPixel);
        EXPECT_EQ(cells.left, 2);
        EXPECT_EQ(cells.top, 7);
        // Ink at the end of the last cell may cover some red, hence the two columns of slack.
        EXPECT_GE(cells.right, 2 + first.cx + second.cx - 2);
    }
}

TEST_F(TextOps, BatchDrawingHoldsTheWindowBackUntilFlushed) {
    use(Target::screen);
    // The window thread repaints from the window surface whenever the display
    // asks (an expose may come at any time), which would show the batch early;
    // holding the context's lock keeps repaints out until the checks are done.
    EnterCriticalSection(&graphics_context.lock);
    // A critical section can be entered again by the thread that owns it, so drawing calls that
    // take this lock still work from here.
    start_batch();
    set_text_align(TA_UPDATECP);
    move_to(1, 1);
    draw_text(0, 0, "Batch");
    RECT box{0, 30, kSize - 1, kSize - 1};
    draw_text_in_box(box, "Box", -1, DT_CENTER);
    const std::vector<std::vector<std::uint32_t>> held = drawn(Target::screen);
    LeaveCriticalSection(&graphics_context.lock);
    EXPECT_FALSE(empty(extent_of(held[0])));
    EXPECT_TRUE(empty(extent_of(held[1])));
    finish_batch();
    // Held again so that both images show the same moment; a repaint between them could change the
    // window.
    EnterCriticalSection(&graphics_context.lock);
    const std::vector<std::vector<std::uint32_t>> shown = drawn(Target::screen);
    LeaveCriticalSection(&graphics_context.lock);
    EXPECT_EQ(shown[0], shown[1]);
    // Both DCs go on from the same current point after the batch.
    draw_text(0, 0, "more");
    // TA_UPDATECP is still set, so the (0, 0) above was ignored. Had the window's DC missed the
    // batch's moves, the word would land in different places in the two images.
    EnterCriticalSection(&graphics_context.lock);
    const std::vector<std::vector<std::uint32_t>> after = drawn(Target::screen);
    LeaveCriticalSection(&graphics_context.lock);
    EXPECT_EQ(after[0], after[1]);
    EXPECT_NE(after[0], shown[0]);
}

TEST_F(TextOps, ResetPutsTheSystemFontAlignmentModeAndSpacingBack) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        use(target);
        const SIZE before = measure_text("Hello");
        set_font("Arial", 30, FW_BOLD, true);
        set_text_align(TA_RIGHT | TA_BASELINE | TA_UPDATECP);
        set_background_mode(TRANSPARENT);
        set_text_spacing(3);
        // Shows that the new font took effect, so equal sizes later mean that the old one came
        // back.
        EXPECT_NE(measure_text("Hello").cy, before.cy);
        reset_defaults();
        FontStyle style;
        read_font_style(style);
        EXPECT_STREQ(style.face, "System");
        EXPECT_EQ(style.height, 16);
        EXPECT_EQ(style.weight, FW_NORMAL);
        EXPECT_FALSE(style.italic);
        EXPECT_EQ(read_text_align(), static_cast<UINT>(TA_LEFT | TA_TOP));
        EXPECT_EQ(read_background_mode(), OPAQUE);
        EXPECT_EQ(read_text_spacing(), 0);
        EXPECT_EQ(measure_text("Hello").cx, before.cx);
        EXPECT_EQ(measure_text("Hello").cy, before.cy);
        // The DCs themselves, the window's too.
        std::vector<HDC> dcs{graphics_context.target_dc};
        // The screen has two DCs, the target's and the window's, and each holds its own alignment,
        // mode and spacing; a reset of one would leave text different in the window.
        if (target == Target::screen) dcs.push_back(graphics_context.window_dc);
        for (HDC dc : dcs) {
            EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_LEFT | TA_TOP));
            EXPECT_EQ(GetBkMode(dc), OPAQUE);
            EXPECT_EQ(GetTextCharacterExtra(dc), 0);
        }
        if (target == Target::screen) graph_close();
    }
}

TEST_F(TextOps, FontStyleChangesTheTextOnBothDCs) {
    use(Target::surface);
    set_font("Arial", 20);
    const SIZE normal = measure_text("Wide text");
    // A null face keeps the current one, as the check for Arial below shows; the height and weight
    // come from the call.
    set_font(nullptr, 20, FW_BOLD);
    FontStyle style;
    read_font_style(style);
    EXPECT_STREQ(style.face, "Arial");
    EXPECT_GT(measure_text("Wide text").cx, normal.cx);
    set_font(nullptr, 40);
    EXPECT_GT(measure_text("Wide text").cy, normal.cy);
    set_text_spacing(2);
    EXPECT_EQ(read_text_spacing(), 2);
    set_font(nullptr, 20);
    // The spacing outlives the change of font and is added after each character, the last
    // included: nine characters at 2 give 18 more.
    EXPECT_EQ(measure_text("Wide text").cx, normal.cx + 2 * 9);

    // Rotated a quarter turn, a line of text runs upwards from its point.
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        const std::vector<std::uint32_t> pixels = image(target, [&] {
            FontStyle turned;
            read_font_style(turned);
            std::strcpy(turned.face, "Arial");
            turned.height = 14;
            turned.angle = 90.0;
            apply_font_style(turned);
            set_background_mode(TRANSPARENT);
            draw_text(20, 60, "HHHHHH");
        });
        const RECT ink = extent_of(pixels);
        ASSERT_FALSE(empty(ink));
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
        EXPECT_LE(ink.bottom, 60);
        // The start of the cell's top edge stays on (20, 60) and the letters stand with their tops
        // to the left, so the ink lies right of 20 and above 60.
        EXPECT_GE(ink.left, 20);
    }
}

TEST_F(TextOps, TextInABoxIsPlacedByItsFlagsAndMeasuredWithoutDrawing) {
    // The right and bottom edges belong to the box, so it is 48 wide and a cell at the right ends
    // at column 55: 56 - size.cx is its left. With a width of 20 that gives 36, and centring gives
    // 8 + 28 / 2 = 22.
    constexpr RECT kBox{8, 8, 55, 55};
    use(Target::surface);
    const SIZE size = measure_text("Ab");
    struct Case {
        const char* name;
        UINT format;
        int left, top;  // of the opaque cell
    };
    // DT_BOTTOM and DT_VCENTER work on a single line, so those cases carry DT_SINGLELINE.
    const Case cases[] = {
        {"left top", DT_LEFT | DT_TOP, 8, 8},
        {"right", DT_RIGHT, 56 - size.cx, 8},
        {"centre", DT_CENTER, 8 + (48 - size.cx) / 2, 8},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, 8, 56 - size.cy},
        {"middle", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 8 + (48 - size.cx) / 2, 8 + (48 - size.cy) / 2},
    };
    for (Target target : {Target::screen, Target::surface}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(target_name(target) + ", " + c.name);
            int height = 0;
            const std::vector<std::uint32_t> pixels = image(target, [&] {
                set_background_color(kRed);
                RECT box = kBox;
                // DT_MODIFYSTRING allows the text to be changed, but a literal must not be written
                // to, so the call has to leave the caller's text alone. A length of -1 means that
                // the text ends at its zero.
                height = draw_text_in_box(box, "Ab", -1, c.format | DT_MODIFYSTRING);
                EXPECT_EQ(box.left, kBox.left);
                EXPECT_EQ(box.bottom, kBox.bottom);
            });
            EXPECT_GT(height, 0);
            const RECT cell = extent_of(pixels);
            EXPECT_NEAR(cell.left, c.left, 1);
            EXPECT_NEAR(cell.top, c.top, 1);
            EXPECT_EQ(cell.right - cell.left + 1, size.cx);
        }
        SCOPED_TRACE(target_name(target) + ", measuring");
        const std::vector<std::uint32_t> pixels = image(target, [&] {
            RECT box{4, 4, 34, 4};
            const int one_line = draw_text_in_box(box, "word word word", -1, DT_CALCRECT);
            EXPECT_EQ(box.left, 4);
            EXPECT_EQ(box.top, 4);
            EXPECT_EQ(box.right - box.left, measure_text("word word word").cx);
            EXPECT_EQ(box.bottom - box.top, one_line);
            // The first call widened the box, so it is set again; otherwise the words would all
            // fit on one line.
            box = {4, 4, 34, 4};
            const int broken = draw_text_in_box(box, "word word word", -1, DT_CALCRECT | DT_WORDBREAK);
            // The narrow box leaves no room for two words together, so the three words take three
            // lines.
            EXPECT_EQ(broken, 3 * one_line);
            EXPECT_EQ(box.bottom - box.top, broken);
            // As wide as its widest line, a word that may not fit the box given.
            EXPECT_EQ(box.right - box.left, measure_text("word").cx);
        });
        EXPECT_TRUE(empty(extent_of(pixels)));
    }
}

TEST_F(TextOps, WideTextDrawsAsTheSameNarrowText) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        const std::vector<std::uint32_t> narrow = image(target, [] { draw_text(2, 2, "Wide 42"); });
        SIZE size{};
        const std::vector<std::uint32_t> wide = image(target, [&] {
            draw_text_wide(2, 2, L"Wide 42");
            // The count stops at 7, the length of Wide 42, so xyz must add nothing to the width.
            size = measure_text_wide(L"Wide 42xyz", 7);
        });
        EXPECT_FALSE(empty(extent_of(wide)));
        EXPECT_EQ(wide, narrow);
        use(Target::surface);
        EXPECT_EQ(size.cx, measure_text("Wide 42").cx);
    }
#ifndef _WIN32
    // Narrow text is UTF-8 here: the same letters as the wide code points.
    use(Target::surface);
    set_font("DejaVu Sans", 16);
    // Each accented letter is two bytes, so five bytes have to measure as three letters; taken
    // byte by byte the text would come out wider.
    EXPECT_EQ(measure_text("\xC3\xA9t\xC3\xA9").cx, measure_text_wide(L"\u00E9t\u00E9").cx);
    EXPECT_EQ(measure_text_wide(L"\u00E9t\u00E9").cx, measure_text_wide(L"\u00E9t\u00E9\u00E9", 3).cx);
#endif
}

TEST_F(TextOps, BadInputDrawsNothingAndChangesNothing) {
    for (Target target : {Target::screen, Target::surface}) {
        SCOPED_TRACE(target_name(target));
        const std::vector<std::uint32_t> pixels = image(target, [] {
            set_background_color(kRed);
            draw_text(5, 5, nullptr);
            draw_text_wide(5, 5, nullptr, 4);
            draw_text(5, 5, "abc", 0);
            RECT box{0, 0, 40, 40};
            EXPECT_EQ(draw_text_in_box(box, nullptr, -1, 0), 0);
            EXPECT_EQ(draw_text_in_box_wide(box, nullptr, 3, DT_CALCRECT), 0);
            EXPECT_EQ(box.right, 40);
            EXPECT_EQ(measure_text(nullptr).cx, 0);
            EXPECT_EQ(measure_text_wide(nullptr).cy, 0);
            EXPECT_EQ(measure_text("abc", 0).cx, 0);
            EXPECT_EQ(measure_text("abcdef", 3).cx, measure_text("abc").cx);
        });
        EXPECT_TRUE(empty(extent_of(pixels)));
    }

    use(Target::surface);
    set_font("Arial", 18);
    // The valid style is the base: each refused copy differs from it in one field, so that field
    // alone causes the refusal.
    FontStyle before;
    read_font_style(before);
    const SIZE size = measure_text("Kept");
    FontStyle not_a_number = before;
    not_a_number.angle = std::nan("");
    FontStyle unterminated = before;
    // Filling the whole array leaves no zero to end the name, which a plain string read would run
    // past.
    std::fill(std::begin(unterminated.face), std::end(unterminated.face), 'A');
    FontStyle too_heavy = before;
    too_heavy.weight = 5000;
    for (const FontStyle* refused : {&not_a_number, &unterminated, &too_heavy}) apply_font_style(*refused);
    // The name is longer than lfFaceName of a LOGFONTA can hold with its ending zero. The call is
    // refused as a whole: the height stays 18 and does not become 40.
    set_font("A face name longer than thirty-one characters", 40);
    // TA_CENTER is 6 and TA_RIGHT 2, which leaves 4, no horizontal alignment. The checks below
    // expect the default still in place.
    set_text_align(TA_CENTER & ~TA_RIGHT);
    set_text_align(0x8000);
    // 7 is neither TRANSPARENT (1) nor OPAQUE (2), so the mode stays.
    set_background_mode(7);
    FontStyle after;
    read_font_style(after);
    EXPECT_STREQ(after.face, "Arial");
    EXPECT_EQ(after.height, 18);
    EXPECT_EQ(after.weight, FW_NORMAL);
    EXPECT_EQ(measure_text("Kept").cx, size.cx);
    EXPECT_EQ(read_text_align(), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(read_background_mode(), OPAQUE);

    // A huge height: whatever font the platform makes, measuring agrees with it.
    set_font(nullptr, 1 << 20);
    FontMetrics metrics;
    read_font_metrics(metrics);
    const SIZE huge = measure_text("Ab");
    EXPECT_EQ(huge.cy, metrics.height);
    EXPECT_GE(huge.cx, 0);
    draw_text(0, 0, "Ab");
    // A negative height asks for the character height instead of the cell height. No result is
    // checked; the calls just have to return.
    set_font(nullptr, -(1 << 20));
    draw_text(0, 0, "Ab");
}

}  // namespace
