/*
 * What the text calls share: a string as code points (narrow strings in
 * UTF-8, the stand-in's multibyte code page; wide ones in UTF-16) and the
 * advance of each of its characters.
 *
 * A character's advance is its glyph's advance plus the DC's character extra
 * (SetTextCharacterExtra), or, when the caller gives a spacing array, the sum
 * of the array's entries for the units the character was made of: the array
 * has one entry per unit, as the platform's has one per byte of a multibyte
 * string.
 * Thread safety: the caller holds the GDI lock.
 * Depends on: gdi_objects.h, text/realized_font.h, text/unicode_text.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_RUN_H
#define KELVO_PLATFORM_GDI_TEXT_RUN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/realized_font.h"

namespace kelvo::gdi {

struct TextRun {
    std::u32string characters;
    std::vector<std::uint8_t> unit_counts;  // units each character was made of
    std::vector<std::int64_t> advances;     // filled by measure_run
};

// Decodes a string into `run`, reusing its storage.
void decode_run(const char* text, std::size_t length, TextRun& run);
void decode_run(const WCHAR* text, std::size_t length, TextRun& run);

// Fills in the advance of each character, in device pixels. `spacing` (one
// entry per unit, or null) replaces the glyphs' advances and the character
// extra. Returns their total.
std::int64_t measure_run(text::RealizedFont& font, TextRun& run, int character_extra, const INT* spacing);

// The calling thread's run, lent to one text call, so that once a thread
// has drawn a string, drawing or measuring one no longer allocates. A text
// call calls no other while it holds it. Storage for more than
// kKeptCharacters is given back when the loan ends.
class LentTextRun {
public:
    static constexpr std::size_t kKeptCharacters = 4096;
    LentTextRun();
    ~LentTextRun();
    LentTextRun(const LentTextRun&) = delete;
    LentTextRun& operator=(const LentTextRun&) = delete;
    TextRun& run() { return run_; }

private:
    TextRun& run_;
};

// The character a GetCharWidth32A or GetCharABCWidthsA value stands for: a
// byte, or the bytes of a multibyte character most significant first.
char32_t narrow_character(UINT value);
// The character a wide value stands for (a surrogate alone is no character).
char32_t wide_character(UINT value);

// The TEXTMETRIC (either form) fields shared by the metrics calls and font
// enumeration; the character range is left to the caller.
template <class Metrics>
void fill_text_metrics(const text::FontMetrics& m, Metrics& out) {
    out.tmHeight = m.height;
    out.tmAscent = m.ascent;
    out.tmDescent = m.descent;
    out.tmInternalLeading = m.internal_leading;
    out.tmExternalLeading = m.external_leading;
    out.tmAveCharWidth = m.average_width;
    out.tmMaxCharWidth = m.max_width;
    out.tmWeight = m.weight;
    out.tmOverhang = 0;
    out.tmDigitizedAspectX = 96;
    out.tmDigitizedAspectY = 96;
    out.tmItalic = m.italic ? 255 : 0;
    out.tmUnderlined = m.underline ? 255 : 0;
    out.tmStruckOut = m.strike_out ? 255 : 0;
    out.tmPitchAndFamily = m.pitch_and_family;
    out.tmCharSet = m.char_set == DEFAULT_CHARSET ? ANSI_CHARSET : m.char_set;
}

// The font selected into the DC, realized.
text::RealizedFont& selected_font(const DeviceContext& dc);

}  // namespace kelvo::gdi

#endif
