/*
 * fill_cut_reference: the pie or chord interior decided pixel by pixel, each
 * asked whether it lies in the ellipse's region and within the half-planes of
 * arc_cut.h. Slow (every pixel of the clip is asked); for the cross-check.
 * Depends on arc.h, arc_cut.h, ellipse_rows.h, clip_bounds.h.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/arc_cut.h"
#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/ellipse_rows.h"

namespace kelvo::gdi {

// Writes each clip pixel that passes two tests: membership in the ellipse's region and
// CutPlanes::holds on its doubled coordinates. It shares cut_planes and EllipseRows with fill_cut
// but computes no column ranges, so comparing the two checks that arithmetic and the merging of
// runs. No paint, an empty clip, a reversed box or a single-pixel box draws nothing.
void fill_cut_reference(const Canvas& canvas, const Box& box, const CutShape& shape, const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (paint.kind == Paint::Kind::none || clip.empty() || box.left > box.right || box.top > box.bottom) return;
    if (box.left == box.right && box.top == box.bottom) return;
    const bool thin = static_cast<std::int64_t>(box.right) - box.left <= 1 ||
                      static_cast<std::int64_t>(box.bottom) - box.top <= 1;
    const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right;
    const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom;
    // Covers the distances of all the box's rows, from the one nearest the centre to the edges:
    // top 0 and bottom 9 give 1 to 9.
    const EllipseRows region(box.left, box.top, box.right, box.bottom, cy2 & 1,
                             static_cast<std::int64_t>(box.bottom) - box.top);
    const CutPlanes planes = cut_planes(box, shape);
    for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
            bool inside = false;
            if (thin) {
                // Half-open both ways, which drops the right column and bottom row; a box of no
                // width or height therefore covers nothing.
                inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            } else if (y >= box.top && y <= box.bottom) {
                const std::int64_t h = region.half_width(std::abs(2 * static_cast<std::int64_t>(y) - cy2));
                inside = h >= 0 && std::abs(2 * static_cast<std::int64_t>(x) - cx2) <= h;
            }
            if (!inside || !planes.holds(2 * static_cast<std::int64_t>(x), 2 * static_cast<std::int64_t>(y))) continue;
            std::uint32_t& word = canvas_row(canvas, y)[x];
            if (paint.kind == Paint::Kind::solid) {
                word = paint.pixel;
                continue;
            }
            if (paint.tile == nullptr || paint.tile_width <= 0 || paint.tile_height <= 0) continue;
            // The remainder takes the sign of its left operand, so the width is added before a
            // second one: one pixel left of the origin with a width of 8, -1 becomes 7, the tile's
            // last column.
            const int tx = static_cast<int>(((x - paint.origin_x) % paint.tile_width + paint.tile_width) % paint.tile_width);
            const int ty = static_cast<int>(((y - paint.origin_y) % paint.tile_height + paint.tile_height) % paint.tile_height);
            const std::size_t at = static_cast<std::size_t>(ty) * static_cast<std::size_t>(paint.tile_width) + static_cast<std::size_t>(tx);
            // A zero mask entry leaves the canvas pixel as it was; without a mask the whole tile
            // is copied.
            if (paint.mask == nullptr || paint.mask[at] != 0) word = paint.tile[at];
        }
    }
}

}  // namespace kelvo::gdi
