/*
 * What the DC's pen draws a 1-pixel line with: the rasterizer's LinePen,
 * resolved from the selected pen, the DC's background colour and mode and the
 * world transform at the moment of a drawing call.
 *
 * Dash patterns, in pixels along the line:
 * - cosmetic pens (CreatePen of width 0 or 1, ExtCreatePen PS_COSMETIC) count
 *   in style units of 3 pixels: PS_DASH 6 on, 2 off; PS_DOT 1, 1; PS_DASHDOT
 *   3, 2, 1, 2; PS_DASHDOTDOT 3, 1, 1, 1, 1, 1; PS_USERSTYLE its entries;
 *   PS_ALTERNATE is 1 pixel on, 1 off. Their gaps take the background colour
 *   in OPAQUE mode, as the platform documents for styled lines.
 * - geometric pens count in their width w (geometric_width): PS_DASH 3w,
 *   w; PS_DOT w, w; PS_DASHDOT 3w, w, w, w; PS_DASHDOTDOT 3w, w, w, w, w, w;
 *   PS_USERSTYLE its entries as pixels. Their gaps are never
 *   painted: a geometric pen's dashes are areas of their own.
 * A pattern of an odd number of entries runs twice before it repeats, the
 * second time with its dashes and gaps swapped.
 * CreatePen's pens wider than 1 and PS_INSIDEFRAME draw solid.
 * Depends on: gdi_objects.h, raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_LINE_PEN_H
#define KELVO_PLATFORM_GDI_LINE_PEN_H

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// A geometric pen's width in device pixels: its own scaled by the world
// transform (the geometric mean of the axis scales), rounded, at least 1.
// ExtCreatePen's width of 1 scales too; CreatePen's as figure_style.h has it.
int geometric_width(const DeviceContext& dc);

// False when the pen draws nothing (PS_NULL, or a null brush).
bool pen_draws(const DeviceContext& dc);
LinePen line_pen_of(const DeviceContext& dc);

}  // namespace kelvo::gdi

#endif
