/*
 * Lays a line of text out along its baseline and paints it onto a canvas:
 * the opaque cell box, the glyphs' coverage blended in the text colour, the
 * underline and the strike-out, all rotated with the font's escapement.
 *
 * Geometry, in device pixels: the baseline starts at `origin` and runs along
 * the escapement's direction (counterclockwise on screen); character i's
 * glyph origin lies the sum of the advances before it along that line,
 * rounded to a pixel. The cell box runs from `ascent` above the baseline to
 * `descent` below it, over the advances' total.
 * Coverage meets the canvas as dst + (text - dst) * coverage / 255 in each
 * channel; boxes and lines are drawn without antialiasing.
 * Thread safety: the caller holds the GDI lock.
 * Depends on: realized_font.h, glyph_render.h, raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_TEXT_PAINTER_H
#define KELVO_PLATFORM_GDI_TEXT_TEXT_PAINTER_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "platform/gdi/text/glyph_render.h"
#include "platform/gdi/text/realized_font.h"

namespace kelvo::gdi::text {

// A point in device space with fractions (the baseline's run is not on the grid when rotated).
struct TextPoint {
    double x = 0;
    double y = 0;
};

// The direction of the baseline (along) and of the descent (down), unit vectors in device space.
struct TextAxes {
    TextPoint along{1, 0};
    TextPoint down{0, 1};
};
TextAxes axes_of(int escapement);

// The point `forward` pixels along the baseline and `below` pixels below it from `from`.
TextPoint offset(const TextPoint& from, const TextAxes& axes, double forward, double below);

// Fills the box with a corner at `corner` reaching `forward` pixels along the
// baseline and `below` pixels down from it, with one pixel value. Returns the
// area it changed (within the clip).
PixelBox fill_rotated_box(const Canvas& canvas, const TextAxes& axes, TextPoint corner, double forward, double below,
                          std::uint32_t pixel);

struct TextLine {
    const std::u32string* characters = nullptr;
    const std::vector<std::int64_t>* advances = nullptr;  // one per character
    double total = 0;                                     // the advances' sum
    TextPoint origin;                                     // start of the baseline
    std::uint32_t text_pixel = 0;
    bool opaque = false;
    std::uint32_t background_pixel = 0;
};

// Paints the line within the canvas's clip; returns the area it changed.
PixelBox paint_text(const Canvas& canvas, RealizedFont& font, const TextLine& line);

// The smallest box holding both (an empty box holds nothing).
inline PixelBox united(const PixelBox& a, const PixelBox& b) {
    if (a.left >= a.right || a.top >= a.bottom) return b;
    if (b.left >= b.right || b.top >= b.bottom) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace kelvo::gdi::text

#endif
