/*
 * The pen's outline of a closed figure given by its corners: the one place
 * where polygons (and any figure drawn as one) stroke their edges, so that a
 * pen of another kind changes them all at once.
 *
 * Limits: pens wider than one pixel are drawn as 1-pixel lines for now, with
 * their own dash pattern. Depends on raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_FIGURE_OUTLINE_H
#define KELVO_PLATFORM_GDI_FIGURE_OUTLINE_H

#include <cstddef>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Strokes the closed path through `points` (device pixels), from the last
// back to the first, with `pen`; `stroke` says how wide the DC's pen is.
// The dash pattern starts at the first point and runs on round the figure.
void draw_closed_outline(const Canvas& canvas, const DevicePoint* points, std::size_t count, const LinePen& pen,
                         const Stroke& stroke);

}  // namespace kelvo::gdi

#endif
