/*
 * The edges of a set of polygons as both polygon fillers read them: each
 * polygon closed from its last point back to its first, coordinates held
 * within kCoordinateLimit, every non-horizontal edge turned to run down with
 * the direction it had kept as +1 (down) or -1 (up).
 *
 * Limits: null arrays, a non-positive polygon count and polygons of fewer
 * than two points yield no edges; a negative point count is read as zero.
 * Depends on polygon.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_POLYGON_EDGES_H
#define KELVO_PLATFORM_GDI_RASTER_POLYGON_EDGES_H

#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster/polygon.h"

namespace kelvo::gdi {

// A non-horizontal edge from (x0, y0) down to (x1, y1): y0 < y1.
struct DownEdge {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;
    int direction = 1;  // +1: the polygon runs down along it, -1: up
};

inline FixedPoint held_point(const FixedPoint& point) {
    return {std::clamp(point.x, -kCoordinateLimit, kCoordinateLimit),
            std::clamp(point.y, -kCoordinateLimit, kCoordinateLimit)};
}

// Calls visit(const DownEdge&) for each non-horizontal edge of the polygons.
template <typename Visit>
void for_each_edge(const FixedPoint* points, const int* counts, int polygon_count, Visit&& visit) {
    if (points == nullptr || counts == nullptr) {
        return;
    }
    std::int64_t start = 0;
    for (int polygon = 0; polygon < polygon_count; ++polygon) {
        const std::int64_t count = std::max(counts[polygon], 0);
        for (std::int64_t i = 0; i < count && count >= 2; ++i) {
            const FixedPoint from = held_point(points[start + i]);
            const FixedPoint to = held_point(points[start + (i + 1 == count ? 0 : i + 1)]);
            if (from.y < to.y) {
                visit(DownEdge{from.x, from.y, to.x, to.y, 1});
            } else if (from.y > to.y) {
                visit(DownEdge{to.x, to.y, from.x, from.y, -1});
            }
        }
        start += count;
    }
}

// The first pixel row (or column) whose sample line lies at or past the
// subpixel coordinate `fixed`: its ceiling in pixels.
inline std::int64_t pixel_at_or_after(std::int64_t fixed) {
    return (fixed + (std::int64_t{1} << kSubpixelBits) - 1) >> kSubpixelBits;
}

}  // namespace kelvo::gdi

#endif
