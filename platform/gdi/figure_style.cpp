/*
 * stroke_of and paint_of: see figure_style.h.
 * Depends on: figure_style.h, hatch.h, pixel_format.h.
 */
#include "platform/gdi/figure_style.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/hatch.h"
#include "platform/gdi/pixel_format.h"

namespace kelvo::gdi {
namespace {

// A stroke wider than this covers any surface the stand-in can make.
constexpr double kMaxStrokeWidth = 1 << 20;

// The Paint borrows both pointers, so their owner must outlive it. A null mask means the tile has
// no gaps to leave unpainted.
Paint tile_paint(const std::uint32_t* tile, const std::uint8_t* mask, int width, int height) {
    Paint paint;
    paint.kind = Paint::Kind::tile;
    paint.tile = tile;
    paint.mask = mask;
    paint.tile_width = width;
    paint.tile_height = height;
    return paint;
}

// Builds one hatch cell in storage, row by row. An opaque background fills the gaps with the
// background colour; otherwise the mask marks line pixels 1 and gaps 0, and the gap colour is just
// a filler.
Paint hatch_paint(const DeviceContext& dc, const Brush& brush, PaintStorage& storage) {
    const ULONG_PTR hatch = brush.logical.lbHatch;
    const bool opaque = dc.bk_mode == OPAQUE;
    const std::uint32_t line = pixel_of(brush.logical.lbColor);
    const std::uint32_t gap = opaque ? pixel_of(dc.bk_color) : 0;
    storage.tile.resize(kHatchSize * kHatchSize);
    storage.mask.resize(opaque ? 0 : kHatchSize * kHatchSize);
    for (int y = 0; y < kHatchSize; ++y) {
        for (int x = 0; x < kHatchSize; ++x) {
            const bool on_line = on_hatch_line(hatch, x, y);
            storage.tile[y * kHatchSize + x] = on_line ? line : gap;
            if (!opaque) storage.mask[y * kHatchSize + x] = on_line ? 1 : 0;
        }
    }
    return tile_paint(storage.tile.data(), opaque ? nullptr : storage.mask.data(), kHatchSize, kHatchSize);
}

// A colour pattern is used in place, so the Paint points into the brush itself and the brush must
// stay alive while drawing. Only a monochrome one is expanded into storage, since its colours
// depend on the DC.
Paint pattern_paint(const DeviceContext& dc, const Brush& brush, PaintStorage& storage) {
    const Pattern& pattern = brush.pattern;
    if (!pattern.monochrome) return tile_paint(pattern.pixels.data(), nullptr, pattern.width, pattern.height);
    const std::uint32_t zero = pixel_of(dc.text_color);
    const std::uint32_t one = pixel_of(dc.bk_color);
    storage.tile.resize(pattern.bits.size());
    // The bits are held one per byte, and any nonzero byte takes the background colour.
    std::transform(pattern.bits.begin(), pattern.bits.end(), storage.tile.begin(),
                   [&](std::uint8_t bit) { return bit ? one : zero; });
    return tile_paint(storage.tile.data(), nullptr, pattern.width, pattern.height);
}

}  // namespace

Stroke stroke_of(const DeviceContext& dc) {
    Stroke stroke;
    const LOGPEN& pen = dc.pen->logical;
    if (pen.lopnStyle == PS_NULL) return stroke;
    stroke.visible = true;
    stroke.pixel = pixel_of(pen.lopnColor);
    // Widths of 0 and 1 skip the scaling and keep Stroke's default width, whatever the transform.
    if (pen.lopnWidth.x > 1) {
        // fabs keeps a mirrored axis from giving the root a negative argument. With eM11 = 2 and
        // eM22 = -8 the scale is sqrt(16) = 4, so a pen 3 wide becomes 12.
        const double scale = std::sqrt(std::fabs(static_cast<double>(dc.transform.eM11) * dc.transform.eM22));
        const double width = std::floor(pen.lopnWidth.x * scale + 0.5);
        // Clamped while still a double, because converting an out-of-range value to int is
        // undefined. A width of 2 at scale 0.1 rounds to 0 and is raised to 1.
        stroke.width = static_cast<int>(std::clamp(width, 1.0, kMaxStrokeWidth));
    }
    return stroke;
}

Paint paint_of(const DeviceContext& dc, PaintStorage& storage) { return paint_of(dc, *dc.brush, storage); }

Paint paint_of(const DeviceContext& dc, const Brush& brush, PaintStorage& storage) {
    Paint paint;
    switch (brush.logical.lbStyle) {
        case BS_SOLID:
            paint.kind = Paint::Kind::solid;
            paint.pixel = pixel_of(brush.logical.lbColor);
            break;
        case BS_HATCHED: paint = hatch_paint(dc, brush, storage); break;
        case BS_PATTERN:
        case BS_DIBPATTERN:
        case BS_DIBPATTERNPT: paint = pattern_paint(dc, brush, storage); break;
        // Other styles, the null brush among them, keep the default Paint.
        default: break;
    }
    // Set after the switch because the hatch and pattern cases replace the whole Paint, which
    // would discard an origin stored earlier.
    paint.origin_x = dc.brush_origin.x;
    paint.origin_y = dc.brush_origin.y;
    return paint;
}

}  // namespace kelvo::gdi
