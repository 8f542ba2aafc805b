/*
 * A logical font made real: the face fontconfig chose for it at the pixel
 * size its height asks for, the text metrics the platform reports for it,
 * and each character's glyph, advance and ABC widths.
 *
 * Heights: lfHeight > 0 is the cell height (the face's Windows ascent plus
 * descent, OS/2 usWinAscent and usWinDescent when it has them), < 0 the em
 * height, 0 a cell of 16 pixels; the em is held within 1..kMaxEmPixels
 * pixels, and every metric follows the size actually used, so what is
 * measured is what is drawn. lfWidth != 0 sets the average character width.
 * A character the face lacks is drawn from the face fontconfig finds for it
 * (font_match.h), or as the face's missing glyph when none has it. With no
 * face installed at all, every character has no glyph and no advance, and
 * the metrics are those of the cell alone.
 * Thread safety: the caller holds the GDI lock.
 * Depends on: font_match.h, glyph_cache.h, wingdi.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_REALIZED_FONT_H
#define KELVO_PLATFORM_GDI_TEXT_REALIZED_FONT_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gdi/text/font_match.h"
#include "platform/gdi/text/glyph_cache.h"
#include "wingdi.h"

namespace kelvo::gdi::text {

inline constexpr int kMaxEmPixels = 16384;

struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    std::uint8_t pitch_and_family = 0;  // TEXTMETRIC's form
    std::uint8_t char_set = 0;
    int em = 0;
    // Rows below the baseline where the underline starts, and above it where
    // the strike-out starts (its top), and their thickness; device pixels.
    int underline_offset = 0;
    int underline_thickness = 1;
    int strike_offset = 0;
    int strike_thickness = 1;
};

struct CharGlyph {
    OpenFace* face = nullptr;  // null: nothing to draw
    FT_UInt index = 0;
    int advance = 0;
    int abc_a = 0;
    int abc_b = 0;  // abc_c is advance - abc_a - abc_b
    mutable GlyphSlot slot;  // its glyph in the glyph cache, found once
};

class RealizedFont {
public:
    explicit RealizedFont(const LOGFONTW& logical);

    const FontMetrics& metrics() const { return metrics_; }
    const std::u32string& face_name() const { return choice_.report_name; }
    // The style its glyphs are drawn in (rotation included).
    const GlyphStyle& style() const { return style_; }
    const CharGlyph& character(char32_t c) {
        if (c < 128 && ascii_known_[c]) return ascii_[c];
        return character_slow(c);
    }

private:
    const CharGlyph& character_slow(char32_t c);
    CharGlyph resolve(char32_t c);
    void measure(CharGlyph& glyph);

    FaceChoice choice_;
    OpenFace* face_ = nullptr;
    FontMetrics metrics_;
    GlyphStyle style_;
    GlyphStyle upright_;
    std::unordered_map<char32_t, CharGlyph> characters_;
    // ASCII, which most text is, without hashing.
    CharGlyph ascii_[128];
    bool ascii_known_[128] = {};
};

// The realized form of a logical font; fonts made from equal LOGFONTWs share one.
std::shared_ptr<RealizedFont> realize(const LOGFONTW& logical);

}  // namespace kelvo::gdi::text

#endif
