/*
 * What a DC's pen and brush draw as: the rasterizer's Stroke and Paint,
 * resolved from the selected objects, the DC's colours, background mode and
 * world transform at the moment of a drawing call.
 *
 * Pens: PS_NULL is invisible; every other style draws solid. A geometric pen
 * (width above 1) scales with the transform by the geometric mean of the two
 * axis scales, rounded, at least 1 pixel; a cosmetic pen is always 1 pixel.
 * Brushes: solid, none, hatch tiles (see hatch.h; masked in TRANSPARENT mode),
 * 1-bit patterns in the DC's text colour (0 bits) and background colour
 * (1 bits), colour patterns as they are. Tiles start at the DC's brush origin.
 * Depends on: gdi_objects.h, raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_FIGURE_STYLE_H
#define KELVO_PLATFORM_GDI_FIGURE_STYLE_H

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Tile memory that a Paint may point into; it must outlive the drawing call.
struct PaintStorage {
    std::vector<std::uint32_t> tile;
    std::vector<std::uint8_t> mask;
};

Stroke stroke_of(const DeviceContext& dc);
// The DC's brush, or `brush`, with the DC's colours and background mode.
// Throws std::bad_alloc when a resolved tile does not fit in memory.
Paint paint_of(const DeviceContext& dc, PaintStorage& storage);
Paint paint_of(const DeviceContext& dc, const Brush& brush, PaintStorage& storage);

}  // namespace kelvo::gdi

#endif
