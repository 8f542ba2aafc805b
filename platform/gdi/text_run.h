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
};

TextRun run_of(const char* text, std::size_t length);
TextRun run_of(const WCHAR* text, std::size_t length);

// The advance of each character, in device pixels. `spacing` (one entry per
// unit, or null) replaces the glyphs' advances and the character extra.
std::vector<std::int64_t> advances_of(text::RealizedFont& font, const TextRun& run, int character_extra,
                                      const INT* spacing);

// The character a GetCharWidth32A or GetCharABCWidthsA value stands for: a
// byte, or the bytes of a multibyte character most significant first.
char32_t narrow_character(UINT value);
// The character a wide value stands for (a surrogate alone is no character).
char32_t wide_character(UINT value);

// The font selected into the DC, realized.
text::RealizedFont& selected_font(const DeviceContext& dc);

}  // namespace kelvo::gdi

#endif
