/*
 * draw_outline: each piece to the rasterizer in turn, moved as asked.
 * Depends on: curve_outline.h, raster/arc.h.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gdi/curve_outline.h"
#include "platform/gdi/raster/arc.h"

namespace kelvo::gdi {

// Pieces are stroked in path order because each draw call takes the phase the previous one
// returned; reordering them would shift the pen's pattern. An empty path returns the phase it was
// given.
std::uint64_t draw_outline(const Canvas& canvas, const std::vector<OutlinePiece>& path, const LinePen& pen,
                           std::uint64_t phase, int dx, int dy) {
    for (const OutlinePiece& piece : path) {
        if (piece.kind == OutlinePiece::Kind::segment) {
            phase = draw_line(canvas, {piece.from.x + dx, piece.from.y + dy}, {piece.to.x + dx, piece.to.y + dy}, pen,
                              phase);
        } else if (dx == 0 && dy == 0) {
            phase = draw_pixel_run(canvas, piece.pixels, pen, phase);
        } else {
            // The path is const and may be stroked again at another offset, so the shift goes into
            // a copy; unmoved runs skip this allocation.
            std::vector<DevicePoint> moved = piece.pixels;
            for (DevicePoint& p : moved) p = {p.x + dx, p.y + dy};
            phase = draw_pixel_run(canvas, moved, pen, phase);
        }
    }
    return phase;
}

// Works from the path's unshifted coordinates: offsets given to draw_outline are not known here,
// and only `box` can widen the area.
void report_damage(const Target& target, const std::vector<OutlinePiece>& path, const Box* box) {
    if (!target.notify) return;
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = left;
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = right;
    const auto take = [&](DevicePoint p) {
        left = std::min<std::int64_t>(left, p.x);
        top = std::min<std::int64_t>(top, p.y);
        // One past the pixel makes the bounds half-open: x = 5 gives left 5, right 6. Widening
        // first keeps the largest int from overflowing.
        right = std::max<std::int64_t>(right, static_cast<std::int64_t>(p.x) + 1);
        bottom = std::max<std::int64_t>(bottom, static_cast<std::int64_t>(p.y) + 1);
    };
    for (const OutlinePiece& piece : path) {
        if (piece.kind == OutlinePiece::Kind::segment) {
            take(piece.from);
            // The end point counts although the segment leaves it undrawn, so the area may be
            // slightly larger than the pixels changed.
            take(piece.to);
        } else {
            for (const DevicePoint& p : piece.pixels) take(p);
        }
    }
    if (box) {
        take({box->left, box->top});
        take({box->right, box->bottom});
    }
    const RECT& clip = target.writable;
    // Clipping precedes the narrowing to LONG: with a clip of 0..100, columns -5 to 20 give 0..21.
    const RECT area{static_cast<LONG>(std::max<std::int64_t>(clip.left, left)),
                    static_cast<LONG>(std::max<std::int64_t>(clip.top, top)),
                    static_cast<LONG>(std::min<std::int64_t>(clip.right, right)),
                    static_cast<LONG>(std::min<std::int64_t>(clip.bottom, bottom))};
    // A path wholly beside the clip crosses over, as with left 120 and right 100, and is not
    // reported.
    if (area.left < area.right && area.top < area.bottom) target.notify->damaged(area);
}

}  // namespace kelvo::gdi
