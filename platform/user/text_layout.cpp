/*
 * DrawText's layout. Lines end at CR LF, LF or CR (unless DT_SINGLELINE); a
 * break at the very end of the text starts no further line. DT_WORDBREAK
 * breaks between words when the next word would pass the box's width; a word
 * wider than the box keeps a line of its own, whole, and the spaces at a
 * break are dropped. Widths add up word by word (kerning across a space is
 * left out) so that wrapping stays linear in the text's length. Positions
 * saturate at the int range instead of wrapping. The &
 * prefix (unless DT_NOPREFIX): "&&" is an ampersand, "&x" is x marked for an
 * underline, a lone & at the end stays. DT_END_ELLIPSIS cuts a line that is
 * wider than the box, and the last line when lines are left over, so that
 * what is left and "..." fit.
 * Depends on: text_layout.h.
 */
#include "platform/user/text_layout.h"

#include <algorithm>
#include <climits>

namespace kelvo::user {
namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);

struct Paragraph {
    std::u16string text;
    std::size_t mark = kNoMark;  // the index of the character the & prefix marks
};

struct LineSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

class Layout {
public:
    Layout(const TextLayoutRequest& request, const MeasureText& measure) : request_(request), measure_(measure) {}

    // Where a line is after `text` when it was at `x`: tabs jump to the next
    // stop. Saturates at the int range, however wide the text.
    int advance(int x, const char16_t* text, std::size_t length) const {
        long long at = x;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= length; ++i) {
            if (i < length && !(expand_tabs() && text[i] == u'\t')) continue;
            if (i > start) at = saturated(at + measure_(text + start, i - start));
            if (i < length) at = tab_stop_after(at);
            start = i + 1;
        }
        return static_cast<int>(at);
    }

    int width(const std::u16string& text) const { return advance(0, text.data(), text.size()); }

    std::vector<LineSpan> wrap(const std::u16string& text) const {
        if (!(request_.format & DT_WORDBREAK) || (request_.format & DT_SINGLELINE)) return {{0, text.size()}};
        std::vector<LineSpan> lines;
        // The line so far, without its trailing spaces; the paragraph's first
        // line keeps the spaces before its first word.
        std::size_t line_start = 0, line_end = 0;
        int line_width = 0;
        bool line_open = false;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t word = i;
            while (word < text.size() && text[word] == u' ') ++word;
            if (word == text.size()) break;  // trailing spaces end the paragraph
            std::size_t word_end = word;
            while (word_end < text.size() && text[word_end] != u' ') ++word_end;
            const std::size_t from = line_open ? line_end : line_start;
            const int extended = advance(line_open ? line_width : 0, text.data() + from, word_end - from);
            if (line_open && extended > request_.box_width) {
                lines.push_back({line_start, line_end - line_start});
                line_start = word;
                line_width = advance(0, text.data() + word, word_end - word);
            } else {
                line_width = extended;
            }
            line_end = word_end;
            line_open = true;
            i = word_end;
        }
        lines.push_back({line_start, line_open ? line_end - line_start : 0});
        return lines;
    }

    // The longest start of `text` that fits the box with "..." after it, and the ellipsis.
    std::u16string ellipsize(const std::u16string& text) const {
        // In 64 bits: a box may be as narrow as an int goes (its sides clamped wide).
        const long long room = static_cast<long long>(request_.box_width) - measure_(kEllipsis, 3);
        std::size_t low = 0, high = text.size();  // low fits (or is empty), high does not
        if (width(text) <= room) return text + kEllipsis;
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if (advance(0, text.data(), middle) <= room) {
                low = middle;
            } else {
                high = middle;
            }
        }
        while (low > 0 && text[low - 1] == u' ') --low;  // "word ..." reads as "word..."
        return text.substr(0, low) + kEllipsis;
    }

    LaidLine finish(std::u16string text, std::size_t mark) const {
        LaidLine line;
        if (mark < text.size()) {
            line.underline_x = advance(0, text.data(), mark);
            line.underline_width = advance(line.underline_x, text.data() + mark, 1) - line.underline_x;
        }
        long long x = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !(expand_tabs() && text[i] == u'\t')) continue;
            TextRun run{text.substr(start, i - start), static_cast<int>(x)};
            x = saturated(x + measure_(run.text.data(), run.text.size()));
            if (!run.text.empty()) line.runs.push_back(std::move(run));
            if (i < text.size()) x = tab_stop_after(x);
            start = i + 1;
        }
        line.width = static_cast<int>(x);
        return line;
    }

private:
    bool expand_tabs() const { return (request_.format & DT_EXPANDTABS) != 0; }

    long long tab_stop_after(long long x) const {
        const long long stop = std::max(request_.tab_width, 1);
        return saturated((x / stop + 1) * stop);
    }

    static long long saturated(long long x) { return std::clamp<long long>(x, INT_MIN, INT_MAX); }

    const TextLayoutRequest& request_;
    const MeasureText& measure_;
};

std::vector<Paragraph> split_paragraphs(const char16_t* text, std::size_t length, UINT format) {
    std::vector<Paragraph> paragraphs;
    Paragraph current;
    const bool prefixes = !(format & DT_NOPREFIX);
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (!(format & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) {
            if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
            paragraphs.push_back(std::move(current));
            current = Paragraph{};
            continue;
        }
        if (prefixes && c == u'&' && i + 1 < length) {
            ++i;
            if (text[i] != u'&' && current.mark == kNoMark) current.mark = current.text.size();
        }
        current.text.push_back(text[i]);
    }
    if (!current.text.empty()) paragraphs.push_back(std::move(current));
    return paragraphs;
}

}  // namespace

std::vector<LaidLine> lay_out_text(const char16_t* text, std::size_t length, const TextLayoutRequest& request,
                                   const MeasureText& measure) {
    const Layout layout(request, measure);
    std::vector<LaidLine> lines;
    const bool ellipsis = (request.format & DT_END_ELLIPSIS) != 0;
    const std::vector<Paragraph> paragraphs = split_paragraphs(text, length, request.format);
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        const Paragraph& paragraph = paragraphs[p];
        const std::vector<LineSpan> spans = layout.wrap(paragraph.text);
        for (std::size_t s = 0; s < spans.size(); ++s) {
            std::u16string line = paragraph.text.substr(spans[s].start, spans[s].length);
            const std::size_t mark = paragraph.mark >= spans[s].start ? paragraph.mark - spans[s].start : kNoMark;
            const bool more_follow = s + 1 < spans.size() || p + 1 < paragraphs.size();
            const bool last_allowed = request.max_lines != 0 && lines.size() + 1 == request.max_lines;
            std::size_t kept = line.size();  // characters of the text itself still shown
            if (ellipsis && ((last_allowed && more_follow) || layout.width(line) > request.box_width)) {
                line = layout.ellipsize(line);
                kept = line.size() - 3;
            }
            lines.push_back(layout.finish(std::move(line), mark < kept ? mark : kNoMark));
            if (last_allowed) return lines;
        }
    }
    return lines;
}

}  // namespace kelvo::user
