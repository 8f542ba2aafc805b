// DrawText on a memory DC: placement in the rectangle, wrapping, measuring
// with DT_CALCRECT, clipping, the ellipsis and the prefix underline, checked
// against the DC's own text measures so that any installed face will do.
// Also built for Windows and run under Wine.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::TestSurface;

constexpr std::uint32_t kPaper = 0xFFFFFF;

struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // both ends included; right -1: no ink
    bool any() const { return right >= 0; }
};

Ink ink_of(const TestSurface& surface) {
    Ink ink;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if ((surface.at(x, y) & 0xFFFFFF) == kPaper) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class DrawTextTest : public testing::Test {
protected:
    void SetUp() override {
        font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            NONANTIALIASED_QUALITY, DEFAULT_PITCH, reinterpret_cast<LPCWSTR>(u"Arial"));
        ASSERT_NE(font_, nullptr);
        previous_font_ = SelectObject(surface_.dc(), font_);
        SetBkMode(surface_.dc(), TRANSPARENT);
        SetTextColor(surface_.dc(), 0);
        ASSERT_TRUE(GetTextMetricsW(surface_.dc(), &metrics_));
    }
    void TearDown() override {
        SelectObject(surface_.dc(), previous_font_);
        DeleteObject(font_);
    }

    // Draws on clean paper and gives what DrawText returned.
    int draw(const char16_t* text, RECT& rect, UINT format, int length = -1) {
        surface_.fill(kPaper);
        return DrawTextW(surface_.dc(), reinterpret_cast<LPCWSTR>(text), length, &rect, format);
    }
    int extent(const char16_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(surface_.dc(), reinterpret_cast<LPCWSTR>(text), static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
        return static_cast<int>(size.cx);
    }

    TestSurface surface_{400, 200};
    HFONT font_ = nullptr;
    HGDIOBJ previous_font_ = nullptr;
    TEXTMETRICW metrics_{};
};

TEST_F(DrawTextTest, OneLineIsPlacedByTheFormat) {
    const int height = static_cast<int>(metrics_.tmHeight);
    const int width = extent(u"Hello world");
    RECT box{10, 10, 110, 110};
    ASSERT_EQ(draw(u"Hello world", box, DT_SINGLELINE), height);
    const Ink at_left = ink_of(surface_);
    ASSERT_TRUE(at_left.any());
    const struct {
        const char* name;
        UINT format;
        int dx, dy, result;
    } cases[] = {
        {"centre", DT_SINGLELINE | DT_CENTER, (100 - width) / 2, 0, height},
        {"right", DT_SINGLELINE | DT_RIGHT, 100 - width, 0, height},
        {"vertical centre", DT_SINGLELINE | DT_VCENTER, 0, (100 - height + 1) / 2, (100 - height + 1) / 2 + height},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, 0, 100 - height, 100},
        {"bottom without DT_SINGLELINE", DT_BOTTOM, 0, 0, height},
    };
    for (const auto& c : cases) {
        RECT rect = box;
        EXPECT_EQ(draw(u"Hello world", rect, c.format), c.result) << c.name;
        const Ink ink = ink_of(surface_);
        // A pixel either way: the platform may round a half differently.
        EXPECT_NEAR(ink.left, at_left.left + c.dx, 1) << c.name;
        EXPECT_NEAR(ink.top, at_left.top + c.dy, 1) << c.name;
    }
}

TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
    const int height = static_cast<int>(metrics_.tmHeight);
    RECT rect{10, 10, 110, 110};
    EXPECT_EQ(draw(u"Hello world", rect, DT_SINGLELINE | DT_CALCRECT), height);
    EXPECT_FALSE(ink_of(surface_).any());
    EXPECT_EQ(rect.right, 10 + extent(u"Hello world"));
    EXPECT_EQ(rect.bottom, 10 + height);

    rect = {10, 10, 110, 110};
    EXPECT_EQ(draw(u"one\ntwo\n", rect, DT_CALCRECT), 2 * height);
    EXPECT_EQ(rect.right, 10 + std::max(extent(u"one"), extent(u"two")));
    EXPECT_EQ(rect.bottom, 10 + 2 * height);

    // No text: no size, but a line's height.
    rect = {10, 10, 110, 110};
    EXPECT_EQ(draw(u"", rect, DT_CALCRECT), height);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 10);

    // A word wider than the box widens it; wrapped text narrows it to its widest line.
    rect = {10, 10, 20, 110};
    draw(u"Supercalifragilistic word", rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(rect.right, 10 + extent(u"Supercalifragilistic"));
    EXPECT_EQ(rect.bottom, 10 + 2 * height);
}

TEST_F(DrawTextTest, WrappedLinesStayInTheBox) {
    const int height = static_cast<int>(metrics_.tmHeight);
    const char16_t* text = u"Hello world again and again";
    RECT measured{10, 10, 110, 110};
    const int calculated = draw(text, measured, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(calculated, height);  // more than one line
    EXPECT_EQ(calculated % height, 0);
    EXPECT_LE(measured.right, 110);

    RECT box{10, 10, 110, 110};
    EXPECT_EQ(draw(text, box, DT_WORDBREAK), calculated);
    const Ink ink = ink_of(surface_);
    EXPECT_GE(ink.left, 10);
    EXPECT_LT(ink.right, 110);
    EXPECT_LT(ink.bottom, 10 + calculated);
    EXPECT_GT(ink.bottom, 10 + calculated - height);  // the last line has ink
}

TEST_F(DrawTextTest, TextIsClippedToTheBoxUnlessNoClip) {
    const char16_t* text = u"Hello world again and again";
    RECT box{10, 10, 110, 110};
    draw(text, box, DT_SINGLELINE);
    EXPECT_LT(ink_of(surface_).right, 110);
    draw(text, box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GE(ink_of(surface_).right, 110);
    // The ellipsis keeps the line within the box, and DT_CALCRECT says how wide it is then.
    RECT measured = box;
    draw(text, measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(measured.right, 110);
    EXPECT_GT(measured.right, 110 - extent(u"...") - metrics_.tmMaxCharWidth);  // cut at most a character short
    draw(text, box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LT(ink_of(surface_).right, 110);
}

TEST_F(DrawTextTest, ThePrefixUnderlinesItsCharacter) {
    RECT box{10, 10, 110, 110};
    draw(u"File", box, DT_SINGLELINE);
    const Ink plain = ink_of(surface_);
    draw(u"&File", box, DT_SINGLELINE);
    const Ink prefixed = ink_of(surface_);
    EXPECT_GT(prefixed.bottom, plain.bottom);  // the underline
    EXPECT_NEAR(prefixed.right, plain.right, 1);  // no ampersand drawn
    draw(u"&File", box, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(ink_of(surface_).right, plain.right + 2);  // the ampersand drawn
}

TEST_F(DrawTextTest, TabsExpandToStopsOfEightAverageCharacters) {
    RECT box{10, 10, 390, 110};
    draw(u"a\tb", box, DT_SINGLELINE | DT_EXPANDTABS);
    const Ink tabbed = ink_of(surface_);
    draw(u"b", box, DT_SINGLELINE);
    const Ink b_alone = ink_of(surface_);
    EXPECT_NEAR(tabbed.right, b_alone.right + 8 * metrics_.tmAveCharWidth, 1);
}

TEST_F(DrawTextTest, BadInputIsRefused) {
    RECT box{10, 10, 110, 110};
    EXPECT_EQ(DrawTextW(surface_.dc(), nullptr, 5, &box, 0), 0);
    surface_.fill(kPaper);
    EXPECT_EQ(draw(u"abc", box, 0, 0), metrics_.tmHeight);  // nothing to draw is one empty line
    EXPECT_FALSE(ink_of(surface_).any());
    RECT inverted{110, 110, 10, 10};
    draw(u"abc", inverted, DT_SINGLELINE);
    EXPECT_FALSE(ink_of(surface_).any());  // clipped to an empty box
}

TEST_F(DrawTextTest, NarrowTextIsInTheProgramsCodePage) {
    RECT wide_box{10, 10, 210, 110}, narrow_box = wide_box;
    draw(u"Hello", wide_box, DT_SINGLELINE | DT_CALCRECT);
    surface_.fill(kPaper);
    EXPECT_EQ(DrawTextA(surface_.dc(), "Hello", -1, &narrow_box, DT_SINGLELINE | DT_CALCRECT), metrics_.tmHeight);
    EXPECT_EQ(narrow_box.right, wide_box.right);
}

}  // namespace
