// DrawText's layout with a font whose every character is 10 pixels wide:
// line breaks, word wrap, tab stops, the & prefix and the end ellipsis.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/user/text_layout.h"

namespace {

using kelvo::user::LaidLine;
using kelvo::user::TextLayoutRequest;

// Width depends on the number of characters alone, so every expected width can be counted by hand:
// "aaa bbb" is 7 characters and 70 pixels.
const kelvo::user::MeasureText kTenPixelsEach = [](const char16_t*, std::size_t length) {
    return static_cast<int>(length) * 10;
};

// Tab stops lie 80 pixels apart, the width of eight characters. A max_lines of 0 sets no limit,
// which is why the cases that omit it can produce any number of lines.
std::vector<LaidLine> lay_out(const std::u16string& text, UINT format, int box_width, std::size_t max_lines = 0) {
    TextLayoutRequest request;
    request.format = format;
    request.box_width = box_width;
    request.tab_width = 80;
    request.max_lines = max_lines;
    return kelvo::user::lay_out_text(text.data(), text.size(), request, kTenPixelsEach);
}

// Each line's text, tab-separated runs joined with '|'.
std::vector<std::u16string> texts(const std::vector<LaidLine>& lines) {
    std::vector<std::u16string> out;
    for (const LaidLine& line : lines) {
        std::u16string joined;
        // The bar goes in front of every run except the first. A tab that split the text shows as
        // "a|b", while one kept as a character stays "a\tb", so the two results can't be confused.
        // A line without runs gives an empty string and still counts as a line.
        for (std::size_t i = 0; i < line.runs.size(); ++i) joined += (i ? u"|" : u"") + line.runs[i].text;
        out.push_back(joined);
    }
    return out;
}

TEST(TextLayout, LinesBreakAndWrapAsDrawTextDoes) {
    // Box widths are chosen to sit on the edges of the rules. "aaa bbb" is exactly 70 wide and
    // stays on one line at 70, so a line may fill its box completely. With the ellipsis, a box of
    // 60 loses 30 to the three dots and keeps "abc"; a box of 10 can't hold even the dots, but
    // they are still returned whole.
    const struct {
        const char* name;
        std::u16string text;
        UINT format;
        int box_width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"every kind of line end", u"one\ntwo\r\nthree\rfour", 0, 1000, {u"one", u"two", u"three", u"four"}},
        {"a break at the end starts no line", u"one\n", 0, 1000, {u"one"}},
        {"an empty line between breaks", u"one\n\ntwo", 0, 1000, {u"one", u"", u"two"}},
        {"no text, no line", u"", 0, 1000, {}},
        {"one line keeps its line ends", u"a\nb", DT_SINGLELINE, 1000, {u"a\nb"}},
        {"without word break a line runs on", u"aaa bbb ccc", 0, 50, {u"aaa bbb ccc"}},
        {"words fill a line to the width", u"aaa bbb ccc", DT_WORDBREAK, 70, {u"aaa bbb", u"ccc"}},
        {"spaces at a break are dropped", u"aaa    bbb   ", DT_WORDBREAK, 50, {u"aaa", u"bbb"}},
        {"the first line keeps its leading spaces", u"  aa bb", DT_WORDBREAK, 40, {u"  aa", u"bb"}},
        {"a word wider than the box stays whole", u"a abcdefgh b", DT_WORDBREAK, 30, {u"a", u"abcdefgh", u"b"}},
        {"wrapping ignored on one line", u"aaa bbb", DT_WORDBREAK | DT_SINGLELINE, 30, {u"aaa bbb"}},
        {"tabs split runs", u"a\tb", DT_EXPANDTABS, 1000, {u"a|b"}},
        {"a tab is a character without DT_EXPANDTABS", u"a\tb", 0, 1000, {u"a\tb"}},
        {"the prefix disappears", u"&File", 0, 1000, {u"File"}},
        {"a doubled ampersand is one", u"a&&b", 0, 1000, {u"a&b"}},
        {"a lone ampersand at the end stays", u"ab&", 0, 1000, {u"ab&"}},
        {"DT_NOPREFIX keeps ampersands", u"&a&&b", DT_NOPREFIX, 1000, {u"&a&&b"}},
        {"the ellipsis cuts a wide line", u"abcdefghij", DT_END_ELLIPSIS, 60, {u"abc..."}},
        {"a line that fits keeps its end", u"abc", DT_END_ELLIPSIS, 60, {u"abc"}},
        {"a box narrower than the ellipsis", u"abcdef", DT_END_ELLIPSIS, 10, {u"..."}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(lay_out(c.text, c.format, c.box_width)), c.lines) << c.name;
}

TEST(TextLayout, RunsSitOnTabStopsAndWidthsCountThem) {
    // "ab" ends at 20, so c starts at the stop at 80. It ends at 90, the first of the two tabs
    // moves on to 160 and the second to 240, where d starts. Nothing stands between those two
    // tabs, and no run is made for it.
    const std::vector<LaidLine> lines = lay_out(u"ab\tc\t\td", DT_EXPANDTABS, 1000);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<int> starts;
    for (const auto& run : lines[0].runs) starts.push_back(run.x);
    EXPECT_EQ(starts, (std::vector<int>{0, 80, 240}));
    // The width reaches to the end of the last run, gaps included: d starts at 240 and is 10 wide.
    EXPECT_EQ(lines[0].width, 250);
    // Wrapping counts the tab stops too: "ab\tc" is 90 pixels wide.
    EXPECT_EQ(texts(lay_out(u"ab\tc d", DT_EXPANDTABS | DT_WORDBREAK, 100)), (std::vector<std::u16string>{u"ab|c", u"d"}));
}

TEST(TextLayout, ThePrefixMarksItsCharacterForAnUnderline) {
    const struct {
        std::u16string text;
        UINT format;
        int box_width;
        int line;
        int x;
        int width;
    } cases[] = {
        {u"&File", 0, 1000, 0, 0, 10},
        {u"Fi&le", 0, 1000, 0, 20, 10},
        {u"ab cd&e", DT_WORDBREAK, 30, 1, 20, 10},  // the mark follows its character onto the next line
        {u"abcdefg&h", DT_END_ELLIPSIS, 60, 0, 0, 0},  // cut off by the ellipsis: no underline
        {u"a&&b", 0, 1000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<LaidLine> lines = lay_out(c.text, c.format, c.box_width);
        // Stops the test before the line is indexed, in case the layout returned fewer lines than
        // the case names.
        ASSERT_GT(lines.size(), static_cast<std::size_t>(c.line));
        EXPECT_EQ(lines[c.line].underline_width, c.width) << testing::PrintToString(c.text);
        if (c.width) {
            EXPECT_EQ(lines[c.line].underline_x, c.x) << testing::PrintToString(c.text);
        }
    }
}

TEST(TextLayout, TheLastLineAllowedEndsTheTextWithAnEllipsis) {
    const std::u16string text = u"aaa bbb ccc ddd eee";
    // "ccc ddd" would fit the 70 pixels by itself, but "eee" is left over and two lines are the
    // limit, so the second line must also hold the dots. That leaves 40 pixels, enough for "ccc"
    // and a space; the space is dropped, giving "ccc...".
    EXPECT_EQ(texts(lay_out(text, DT_WORDBREAK | DT_END_ELLIPSIS, 70, 2)),
              (std::vector<std::u16string>{u"aaa bbb", u"ccc..."}));
    // A last line that fits with the ellipsis keeps all its words.
    EXPECT_EQ(texts(lay_out(u"aa bb\ncc", DT_WORDBREAK | DT_END_ELLIPSIS, 80, 1)),
              (std::vector<std::u16string>{u"aa bb..."}));
    // Nothing left over: no ellipsis.
    EXPECT_EQ(texts(lay_out(u"aa bb", DT_WORDBREAK | DT_END_ELLIPSIS, 80, 1)), (std::vector<std::u16string>{u"aa bb"}));
    // A box as narrow as an int goes (its sides clamped wide) leaves the ellipsis alone.
    EXPECT_EQ(texts(lay_out(u"aa bb", DT_SINGLELINE | DT_END_ELLIPSIS, INT_MIN)), (std::vector<std::u16string>{u"..."}));
}

TEST(TextLayout, LongTextsStayLinear) {
    // A hundred thousand one-letter words: wrapping measures word by word.
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += u"a ";
    int measured = 0;
    // Adds up the characters handed to the measurer over the whole layout, so the test counts work
    // done and does not depend on how fast the machine is.
    const kelvo::user::MeasureText counting = [&](const char16_t*, std::size_t length) {
        measured += static_cast<int>(length);
        return static_cast<int>(length) * 10;
    };
    TextLayoutRequest request;
    request.format = DT_WORDBREAK | DT_END_ELLIPSIS;
    // Wider than the whole text, which is 200,000 characters or 2,000,000 pixels, so everything
    // lands on one line. That is the costly case for a layout that measures again from the start
    // of the line at each word.
    request.box_width = 1 << 30;
    const std::vector<LaidLine> lines = kelvo::user::lay_out_text(text.data(), text.size(), request, counting);
    EXPECT_EQ(lines.size(), 1u);
    // The limit is ten measurements per character, 2,000,000 in all. Measuring the whole line
    // again for each of the 100,000 words would come to about ten thousand million.
    EXPECT_LT(measured, 10 * static_cast<int>(text.size()));
}

}  // namespace
