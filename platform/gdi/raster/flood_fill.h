/*
 * Flood fill: the 4-connected region of canvas pixels around a seed, found
 * first and painted after, so the paint never changes which pixels belong to
 * the region (a brush of the very colour being filled cannot make it loop).
 *
 * Limits: a region is found within the canvas' clip only. Finding it takes a
 * bit per clip pixel and a span per region row run. Depends on raster.h,
 * clip_bounds.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_FLOOD_FILL_H
#define KELVO_PLATFORM_GDI_RASTER_FLOOD_FILL_H

#include <cstdint>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Which pixels belong to a region: those not of the colour (it bounds the
// region) or those of it (the region is that colour).
enum class FloodRule { up_to_border, same_color };

// Covers with `paint` the region around (x, y) whose pixels (their low 24
// bits) follow `rule` for `color`, and returns the bounds of what it covered;
// empty when (x, y) lies outside the clip or does not follow the rule.
// Throws std::bad_alloc when the bookkeeping does not fit in memory.
ClipBounds flood_fill(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule, const Paint& paint);
// The same region found pixel by pixel, with a queue and no spans: the reference.
ClipBounds flood_fill_reference(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule,
                                const Paint& paint);

}  // namespace kelvo::gdi

#endif
