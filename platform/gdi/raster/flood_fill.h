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
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Which pixels belong to a region: those not of the colour (it bounds the
// region) or those of it (the region is that colour).
enum class FloodRule { up_to_border, same_color };

// One row's run of a region: columns x0..x1 of row y.
struct FloodRun {
    int y;
    int x0;
    int x1;
};

// The region around (x, y) whose pixels (their low 24 bits) follow `rule` for
// `color`, as runs; none when (x, y) lies outside the clip or does not follow
// the rule. Throws std::bad_alloc when the bookkeeping does not fit in memory.
std::vector<FloodRun> find_flood_region(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule);
// The bounds of the runs; empty for none.
ClipBounds bounds_of(const std::vector<FloodRun>& runs);
// Covers the runs, moved by (dx, dy), with `paint`.
void paint_runs(const Canvas& canvas, const std::vector<FloodRun>& runs, const Paint& paint, int dx = 0, int dy = 0);

// Finds the region and covers it with `paint`; the bounds of what it covered.
ClipBounds flood_fill(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule, const Paint& paint);
// The same region found pixel by pixel, with a queue and no spans: the reference.
ClipBounds flood_fill_reference(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule,
                                const Paint& paint);

}  // namespace kelvo::gdi

#endif
