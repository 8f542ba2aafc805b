/*
 * Filling polygons: the interior of one or more closed polygons, given in
 * device coordinates with kSubpixelBits fractional bits, covered with a paint
 * by the alternate (even-odd) or winding (non-zero) rule.
 *
 * Which pixels are inside, as the platform's Polygon decides it for integer
 * vertices:
 *  - pixel (x, y) is sampled at the device point (x, y) itself, its top-left
 *    corner, not its centre;
 *  - an edge counts on row y when its upper end lies at or above the row and
 *    its lower end below it (y0 <= y < y1): a horizontal edge never counts,
 *    and a bottom edge leaves its row out;
 *  - an edge crosses row y at the exact rational point x_c; the pixels from
 *    ceil(x_c) on are to its right. A sample exactly on an edge is thus on the
 *    inside of a left edge and on the outside of a right edge;
 *  - the winding number of a pixel is the sum, over the edges that cross its
 *    row at or left of it, of +1 for an edge that runs down and -1 for one that
 *    runs up; alternate fills odd numbers, winding every non-zero one.
 * A rectangle (0,0),(10,0),(10,10),(0,10) so covers columns and rows 0..9.
 *
 * Limits: coordinates are held within +-kCoordinateLimit (2^52 subpixels,
 * 2^44 pixels), where an edge's step fits 64 bits and every product 128; a
 * polygon with fewer than two points, a negative count, or null arrays add
 * nothing. Memory is a record per edge; throws std::bad_alloc when the edges
 * do not fit. Depends on raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_POLYGON_H
#define KELVO_PLATFORM_GDI_RASTER_POLYGON_H

#include <cstdint>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// Device coordinates with kSubpixelBits fractional bits: pixel coordinate x is x << kSubpixelBits.
inline constexpr int kSubpixelBits = 8;
// Coordinates beyond this magnitude (in subpixels) are held at it.
inline constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 52;

struct FixedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

enum class FillRule { alternate, winding };

// The fixed-point form of a device pixel coordinate, held within the limit.
inline FixedPoint fixed_point(std::int64_t x, std::int64_t y) {
    constexpr std::int64_t kPixelLimit = kCoordinateLimit >> kSubpixelBits;
    const auto held = [](std::int64_t value) {
        return (value < -kPixelLimit ? -kPixelLimit : value > kPixelLimit ? kPixelLimit : value) *
               (std::int64_t{1} << kSubpixelBits);
    };
    return {held(x), held(y)};
}

// Covers with `paint` every pixel inside the polygons (`polygon_count` of them, polygon i has
// counts[i] consecutive points of `points`, each polygon closed implicitly) by `rule`,
// within the canvas' clip.
void fill_polygons(const Canvas& canvas, const FixedPoint* points, const int* counts, int polygon_count,
                   FillRule rule, const Paint& paint);
// The plain reference: one point-in-polygon test per pixel; must agree with fill_polygons.
void fill_polygons_reference(const Canvas& canvas, const FixedPoint* points, const int* counts,
                             int polygon_count, FillRule rule, const Paint& paint);

}  // namespace kelvo::gdi

#endif
