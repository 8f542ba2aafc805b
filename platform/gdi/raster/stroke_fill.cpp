/*
 * fill_outline and draw_stroke: see stroke.h. The outline's points are
 * rounded to the polygon fill's subpixels and filled in one pass by the
 * winding rule, so overlapping pieces still cover each pixel once.
 * Depends on stroke.h, polygon.h.
 */
#include <cmath>
#include <vector>

#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/stroke.h"

namespace kelvo::gdi {

void fill_outline(const Canvas& canvas, const StrokeOutline& outline, int dx, int dy, const Paint& paint) {
    if (outline.counts.empty()) return;
    constexpr double kScale = 1 << kSubpixelBits;
    constexpr double kLimit = static_cast<double>(kCoordinateLimit);
    const auto fixed = [&](double value, int shift) {
        const double scaled = std::round((value + shift) * kScale);
        return static_cast<std::int64_t>(scaled < -kLimit ? -kLimit : scaled > kLimit ? kLimit : scaled);
    };
    std::vector<FixedPoint> points;
    points.reserve(outline.points.size());
    for (const StrokePoint& p : outline.points) points.push_back({fixed(p.x, dx), fixed(p.y, dy)});
    fill_polygons(canvas, points.data(), outline.counts.data(), static_cast<int>(outline.counts.size()),
                  FillRule::winding, paint);
}

void draw_stroke(const Canvas& canvas, const StrokePath* paths, int path_count, const StrokeStyle& style,
                 const Paint& paint) {
    StrokeOutline outline;
    for (int i = 0; i < path_count; ++i) outline_stroke(paths[i], style, outline);
    fill_outline(canvas, outline, 0, 0, paint);
}

}  // namespace kelvo::gdi
