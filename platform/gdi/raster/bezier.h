/*
 * Cubic Bézier curves flattened into the points of a polyline, for
 * PolyBezier and PolyBezierTo.
 *
 * The curve is halved (de Casteljau) in fixed point, 1/256 of a pixel, until
 * each piece's control points lie within half a pixel of its chord; the
 * pieces' ends, rounded to the nearest pixel (halves up), are the polyline's
 * points, repeats left out. The first point is the curve's start, the last
 * its end, exactly.
 * Limits: points within the device range (2^27); subdivision stops at a
 * depth of 16 (65536 pieces) whatever the curve.
 * Depends on raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_BEZIER_H
#define KELVO_PLATFORM_GDI_RASTER_BEZIER_H

#include <vector>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Appends the points of the curve from p0 to p3 (p1 and p2 its control
// points) to `points`, leaving out p0 when it is already the last one there.
void flatten_bezier(DevicePoint p0, DevicePoint p1, DevicePoint p2, DevicePoint p3, std::vector<DevicePoint>& points);

}  // namespace kelvo::gdi

#endif
