/*
 * fill_polygons_reference: the plain polygon filler, one point-in-polygon
 * test per pixel of the clip: the winding number of the pixel's sample point
 * summed over every edge, each crossing decided by one exact cross-multiplied
 * comparison. Slow (every pixel asks every edge); the yardstick the fast
 * fill_polygons is tested against. Depends on polygon_edges.h, clip_bounds.h
 * and wide_math.h.
 */
#include <cstdint>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/polygon_edges.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {
namespace {

// Whether the sample point (sx, sy) lies on the edge's row and at or right of it.
bool at_or_right_of(const DownEdge& edge, std::int64_t sx, std::int64_t sy) {
    if (sy < edge.y0 || sy >= edge.y1) {
        return false;
    }
    // sx >= x0 + (sy - y0) * (x1 - x0) / (y1 - y0), with y1 - y0 > 0.
    const Int128 left = static_cast<Int128>(sx - edge.x0) * (edge.y1 - edge.y0);
    const Int128 right = static_cast<Int128>(sy - edge.y0) * (edge.x1 - edge.x0);
    return left >= right;
}

}  // namespace

void fill_polygons_reference(const Canvas& canvas, const FixedPoint* points, const int* counts,
                             int polygon_count, FillRule rule, const Paint& paint) {
    std::vector<DownEdge> edges;
    for_each_edge(points, counts, polygon_count, [&](const DownEdge& edge) { edges.push_back(edge); });
    const ClipBounds clip = usable_clip(canvas);
    for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
            const std::int64_t sx = static_cast<std::int64_t>(x) << kSubpixelBits;
            const std::int64_t sy = static_cast<std::int64_t>(y) << kSubpixelBits;
            std::int64_t winding = 0;
            for (const DownEdge& edge : edges) {
                winding += at_or_right_of(edge, sx, sy) ? edge.direction : 0;
            }
            const bool inside = rule == FillRule::alternate ? (winding & 1) != 0 : winding != 0;
            if (inside) {
                fill_span(canvas, y, x, x, paint);
            }
        }
    }
}

}  // namespace kelvo::gdi
