/*
 * Arcs as polylines, for pens drawn as areas (stroke.h takes paths of
 * points): the ellipse of a box followed along a sweep in straight pieces.
 *
 * The ellipse is the one the 1-pixel outline of the box runs through: its
 * centre the box's centre, its radii half the box's width and height
 * (edges included, in pixel centres). A radial picks the point of the
 * ellipse in its direction. The pieces are short enough that the polyline
 * keeps within a quarter pixel of the curve before its points are rounded
 * to the nearest pixel (halves up).
 * Limits: at most 2^17 pieces whatever the ellipse (a box of the whole
 * device range needs about 2^16); a box of no width or height follows the
 * segment it collapses to.
 * Depends on raster.h, arc.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_ARC_PATH_H
#define KELVO_PLATFORM_GDI_RASTER_ARC_PATH_H

#include <vector>

#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Appends the arc's points, from the start radial's point to the end
// radial's along the sweep (the whole ellipse for radials of one direction),
// leaving out a point that repeats the one before it.
void flatten_arc(const Box& box, const ArcSweep& sweep, std::vector<DevicePoint>& points);

}  // namespace kelvo::gdi

#endif
