// Building the platform's font for a font style: the record's fields put into
// a logical font, the rotation turned into the escapement the platform takes
// (tenths of a degree), each glyph turned with its line.
// Limits: the character set is the default one; pitch and family are left to
// the face name.
// Depends on: the platform's CreateFontIndirectA.
#include "graphics/draw/font_style.h"

#include <cmath>
#include <cstring>

namespace {

// The rotation in tenths of a degree within 0..3599, as the escapement reads
// it.
LONG escapement_of(double degrees) {
    const double tenths = std::fmod(std::round(degrees * 10.0), 3600.0);
    return static_cast<LONG>(tenths < 0 ? tenths + 3600.0 : tenths);
}

}  // namespace

HFONT create_style_font(const FontStyle& style) {
    // NOTE: a name that fills the array leaves no room for its terminating
    // zero, and the platform would read past it.
    if (std::memchr(style.face, '\0', sizeof style.face) == nullptr) return nullptr;
    if (!std::isfinite(style.angle) || style.width < 0 || style.weight < 0 || style.weight > 1000) return nullptr;
    LOGFONTA font{};
    font.lfHeight = style.height;
    font.lfWidth = style.width;
    font.lfEscapement = escapement_of(style.angle);
    // NOTE: in the advanced graphics mode each glyph turns by the orientation,
    // not the escapement: the same angle turns the glyphs with their line.
    font.lfOrientation = font.lfEscapement;
    font.lfWeight = style.weight;
    font.lfItalic = style.italic;
    font.lfUnderline = style.underline;
    font.lfStrikeOut = style.strike_out;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = style.antialiased ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    std::strcpy(font.lfFaceName, style.face);
    return CreateFontIndirectA(&font);
}
