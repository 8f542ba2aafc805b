/*
 * How DrawText lays text out in a rectangle: hard line breaks, word wrap,
 * tab stops, the & prefix and the end ellipsis, in pixels measured by the
 * caller (the DC's font). Pure: it knows nothing of DCs or drawing.
 * Depends on: winuser.h (the DT_ flags).
 */
#ifndef KELVO_PLATFORM_USER_TEXT_LAYOUT_H
#define KELVO_PLATFORM_USER_TEXT_LAYOUT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "winuser.h"

namespace kelvo::user {

// The width in pixels of a run of characters with no tab in it.
using MeasureText = std::function<int(const char16_t* text, std::size_t length)>;

// A run of one line drawn from `x` pixels after the line's start.
struct TextRun {
    std::u16string text;
    int x = 0;
};

struct LaidLine {
    std::vector<TextRun> runs;  // one per tab-separated part
    int width = 0;
    // The character the & prefix marks, as the pixels it covers from the
    // line's start; underline_width 0 when the line has none.
    int underline_x = 0;
    int underline_width = 0;
};

struct TextLayoutRequest {
    UINT format = 0;
    int box_width = 0;
    int tab_width = 64;  // pixels between tab stops (DT_EXPANDTABS)
    // Lines drawn at most before the end ellipsis ends the text (0: no limit).
    std::size_t max_lines = 0;
};

// The lines of text[0..length) as DrawText draws them.
std::vector<LaidLine> lay_out_text(const char16_t* text, std::size_t length, const TextLayoutRequest& request,
                                   const MeasureText& measure);

}  // namespace kelvo::user

#endif
