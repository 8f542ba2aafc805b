/*
 * Realizing a logical font: the face, its size and metrics, and the
 * characters' glyphs (see realized_font.h for the size rules).
 *
 * The metrics are the platform's TrueType ones: ascent and descent from the
 * face's Windows metrics scaled to the em; internal leading the cell less the
 * em; external leading the face's line gap beyond its Windows metrics; the
 * average width from OS/2 xAvgCharWidth; the underline from the face's post
 * table and the strike-out from OS/2, held within the cell.
 * Limits: the realized fonts shared between equal logical fonts are kept for
 * the last 64 distinct ones; each font caches 8192 characters at most.
 * Depends on: realized_font.h, font_match.h, glyph_render.h, unicode_text.h.
 */
#include "platform/gdi/text/realized_font.h"

#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <utility>

#include "platform/gdi/text/glyph_render.h"
#include "platform/gdi/text/unicode_text.h"

namespace kelvo::gdi::text {
namespace {

constexpr std::size_t kMaxCharacters = 8192;
constexpr std::size_t kMaxSharedFonts = 64;
constexpr double kDefaultCellHeight = 16.0;

int rounded(double value) { return static_cast<int>(std::lround(value)); }

std::u32string face_name_of(const LOGFONTW& logical) {
    std::size_t length = 0;
    while (length < LF_FACESIZE && logical.lfFaceName[length] != 0) ++length;
    return decode_utf16(logical.lfFaceName, length);
}

// The face's design metrics in font units.
struct DesignMetrics {
    double units_per_em = 2048;
    double win_ascent = 1638;
    double win_descent = 410;
    double line_gap = 0;
    double average_width = 0;
    double max_width = 0;
    double strike_position = 0;
    double strike_size = 0;
};

DesignMetrics design_of(FT_Face face) {
    DesignMetrics design;
    design.units_per_em = face->units_per_EM ? face->units_per_EM : 2048;
    design.win_ascent = face->ascender;
    design.win_descent = -face->descender;
    design.max_width = static_cast<double>(face->bbox.xMax - face->bbox.xMin);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        design.win_ascent = os2->usWinAscent;
        design.win_descent = os2->usWinDescent;
        design.average_width = os2->xAvgCharWidth;
        design.strike_position = os2->yStrikeoutPosition;
        design.strike_size = os2->yStrikeoutSize;
    }
    if (design.win_ascent + design.win_descent <= 0) {
        design.win_ascent = design.units_per_em * 0.8;
        design.win_descent = design.units_per_em * 0.2;
    }
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea) {
        const double beyond = (design.win_ascent + design.win_descent) - (hhea->Ascender - hhea->Descender);
        design.line_gap = std::max(0.0, hhea->Line_Gap - beyond);
    }
    if (design.average_width <= 0) design.average_width = design.units_per_em / 2;
    if (design.strike_size <= 0) {
        design.strike_position = design.units_per_em * 0.26;
        design.strike_size = std::max<double>(face->underline_thickness, design.units_per_em / 20);
    }
    return design;
}

std::uint8_t family_bits(Generic generic) {
    switch (generic) {
        case Generic::serif:
            return FF_ROMAN;
        case Generic::mono:
            return FF_MODERN;
        case Generic::sans:
            break;
    }
    return FF_SWISS;
}

}  // namespace

RealizedFont::RealizedFont(const LOGFONTW& logical) {
    FaceRequest request;
    request.name = face_name_of(logical);
    request.weight = std::clamp<LONG>(logical.lfWeight, 0, 1000);
    request.italic = logical.lfItalic != 0;
    request.pitch_and_family = logical.lfPitchAndFamily;
    choice_ = match_face(request);
    face_ = choice_.found ? open_face(choice_.file) : nullptr;

    const DesignMetrics design = face_ ? design_of(face_->face) : DesignMetrics{};
    const double cell_units = design.win_ascent + design.win_descent;
    const auto height = static_cast<double>(logical.lfHeight);
    double em = height > 0   ? height * design.units_per_em / cell_units
                : height < 0 ? -height
                             : kDefaultCellHeight * design.units_per_em / cell_units;
    const bool held = em > kMaxEmPixels || em < 1;
    em = std::clamp(em, 1.0, static_cast<double>(kMaxEmPixels));
    const double scale = em / design.units_per_em;

    FontMetrics& m = metrics_;
    m.ascent = rounded(design.win_ascent * scale);
    m.descent = rounded(design.win_descent * scale);
    // NOTE: a cell height asked for is the height reported, as on the platform.
    if (height > 0 && !held) m.descent = static_cast<int>(height) - m.ascent;
    m.height = m.ascent + m.descent;
    m.em = rounded(em);
    m.internal_leading = std::max(0, m.height - m.em);
    m.external_leading = rounded(design.line_gap * scale);

    double x_em = em;
    if (logical.lfWidth != 0) {
        const double width = std::fabs(static_cast<double>(logical.lfWidth));
        x_em = std::clamp(width * design.units_per_em / design.average_width, 1.0, static_cast<double>(kMaxEmPixels));
    }
    const double x_scale = x_em / design.units_per_em;
    m.average_width = rounded(design.average_width * x_scale);
    m.max_width = rounded(design.max_width * x_scale);
    m.weight = logical.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(logical.lfWeight, 1, 1000);
    m.italic = logical.lfItalic != 0;
    m.underline = logical.lfUnderline != 0;
    m.strike_out = logical.lfStrikeOut != 0;
    m.char_set = logical.lfCharSet;
    const bool fixed = face_ && FT_IS_FIXED_WIDTH(face_->face);
    // NOTE: TMPF_FIXED_PITCH set means variable pitch, as the platform documents.
    m.pitch_and_family = static_cast<std::uint8_t>(family_bits(choice_.generic) | TMPF_VECTOR | TMPF_TRUETYPE |
                                                   (fixed ? 0 : TMPF_FIXED_PITCH));

    if (face_) {
        m.underline_thickness = std::max(1, rounded(face_->face->underline_thickness * scale));
        m.underline_offset = std::max(1, rounded(-face_->face->underline_position * scale));
        m.strike_thickness = std::max(1, rounded(design.strike_size * scale));
        m.strike_offset = std::max(1, rounded(design.strike_position * scale));
    } else {
        m.underline_offset = std::max(1, m.descent / 2);
        m.strike_offset = std::max(1, m.ascent / 3);
    }
    // The lines stay within the cell, where the opaque background lies.
    m.underline_offset = std::max(1, std::min(m.underline_offset, m.descent - m.underline_thickness));
    m.strike_offset = std::min(m.strike_offset, m.ascent);

    style_.x_size = std::max<FT_F26Dot6>(64, std::lround(x_em * 64));
    style_.y_size = std::max<FT_F26Dot6>(64, std::lround(em * 64));
    style_.antialiased = logical.lfQuality != NONANTIALIASED_QUALITY;
    if (choice_.synthetic_bold) style_.embolden = std::max<FT_Pos>(64, style_.y_size / 24);
    style_.oblique = choice_.synthetic_oblique;
    upright_ = style_;
    const long escapement = logical.lfEscapement % 3600;
    style_.escapement = static_cast<int>(escapement < 0 ? escapement + 3600 : escapement);
}

const CharGlyph& RealizedFont::character_slow(char32_t c) {
    if (c < 128) {
        if (!ascii_known_[c]) {
            ascii_[c] = resolve(c);
            ascii_known_[c] = true;
        }
        return ascii_[c];
    }
    auto found = characters_.find(c);
    if (found != characters_.end()) return found->second;
    if (characters_.size() >= kMaxCharacters) characters_.clear();
    return characters_.emplace(c, resolve(c)).first->second;
}

CharGlyph RealizedFont::resolve(char32_t c) {
    CharGlyph glyph;
    if (!face_) return glyph;
    glyph.face = face_;
    glyph.index = FT_Get_Char_Index(face_->face, c);
    // Control characters keep the face's own (missing or empty) glyph.
    if (glyph.index == 0 && c >= 0x20) {
        if (const std::optional<FaceFile> other = fallback_face(c, choice_.generic)) {
            if (OpenFace* fallback = open_face(*other)) {
                if (const FT_UInt index = FT_Get_Char_Index(fallback->face, c)) {
                    glyph.face = fallback;
                    glyph.index = index;
                }
            }
        }
    }
    measure(glyph);
    return glyph;
}

void RealizedFont::measure(CharGlyph& glyph) {
    if (!load_outline(*glyph.face, glyph.index, upright_)) {
        glyph.face = nullptr;
        return;
    }
    const FT_GlyphSlot slot = glyph.face->face->glyph;
    const int extra = static_cast<int>((upright_.embolden + 32) >> 6);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
    glyph.abc_a = static_cast<int>(slot->metrics.horiBearingX >> 6);
    const FT_Pos right = (slot->metrics.horiBearingX + slot->metrics.width + 63) >> 6;
    glyph.abc_b = slot->metrics.width > 0 ? static_cast<int>(right) - glyph.abc_a + extra : 0;
    if (glyph.abc_b == 0) glyph.abc_a = 0;
}

std::shared_ptr<RealizedFont> realize(const LOGFONTW& logical) {
    // Recently realized fonts, most recent first, found by their LOGFONTW's bytes.
    static std::list<std::pair<LOGFONTW, std::shared_ptr<RealizedFont>>> shared;
    for (auto it = shared.begin(); it != shared.end(); ++it) {
        if (std::memcmp(&it->first, &logical, sizeof logical) == 0) {
            shared.splice(shared.begin(), shared, it);
            return shared.front().second;
        }
    }
    auto font = std::make_shared<RealizedFont>(logical);
    shared.emplace_front(logical, font);
    if (shared.size() > kMaxSharedFonts) shared.pop_back();
    return font;
}

}  // namespace kelvo::gdi::text
