/*
 * Glyph outlines turned into coverage: loaded from a face at a style's size,
 * emboldened, sheared and rotated as the style says, then rasterised by
 * FreeType either into a glyph bitmap (for the cache) or, for glyphs too
 * large to keep, straight into spans within a clip box.
 *
 * Thread safety: the caller holds the GDI lock (the face's glyph slot and the
 * FreeType library are shared).
 * Depends on: face_cache.h, glyph_cache.h, FreeType.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_GLYPH_RENDER_H
#define KELVO_PLATFORM_GDI_TEXT_GLYPH_RENDER_H

#include <functional>

#include "platform/gdi/text/face_cache.h"
#include "platform/gdi/text/glyph_cache.h"

namespace kelvo::gdi::text {

// Glyphs whose bitmap would pass this many bytes are not kept.
inline constexpr long kMaxKeptGlyphBytes = 256 * 1024;

// A horizontal run of `length` pixels from (x, y) (device pixels, y down)
// with one coverage value.
using SpanSink = std::function<void(int x, int y, int length, std::uint8_t coverage)>;

// A box in device pixels (half-open), y down.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Loads the glyph's outline into the face's slot at the style's size and
// shape (relative to the origin, FreeType's y up). False when it has none.
bool load_outline(OpenFace& face, FT_UInt index, const GlyphStyle& style);

// The glyph rendered from the outline just loaded, or a too-large record.
Glyph render_loaded(OpenFace& face, const GlyphStyle& style);

// Rasterises an outline (26.6 coordinates, y up, so that device row r is
// outline rows -r-1..-r) within `clip`, handing each covered span to `sink`.
// With `exact` false coverage is reduced to none or full, as for
// non-antialiased glyphs and the boxes drawn with text.
void render_spans(FT_Outline& outline, const PixelBox& clip, bool exact, const SpanSink& sink);

}  // namespace kelvo::gdi::text

#endif
