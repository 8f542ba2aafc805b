/*
 * draw_stroke_reference: the plain rasterizer of wide pens, one pixel at a
 * time from the stroke's definition: a pixel is covered when its sample
 * point lies within half the width of a piece's segment (measured across it,
 * and along it no further than the segment, or half the width beyond an end
 * with a square cap), within half the width of an end with a round cap or of
 * a corner with a round join, or, for a piece of one point, within the dot
 * its cap makes. Boundaries count as covered.
 *
 * Limits: slow (every pixel of the clip against every segment); bevel and
 * miter joins are drawn as no join. Shares the dash walk (dash_path) and the
 * clip with the fast version. Depends on stroke.h, clip_bounds.h.
 */
#include <cmath>
#include <cstdint>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/stroke.h"

namespace kelvo::gdi {
namespace {

bool near_point(double x, double y, const StrokePoint& p, double half) {
    const double dx = x - p.x;
    const double dy = y - p.y;
    return dx * dx + dy * dy <= half * half;
}

bool on_band(double x, double y, const StrokePoint& a, const StrokePoint& b, double half, double before,
             double beyond) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double along = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / length;
    const double across = ((x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x)) / length;
    return along >= -before && along <= length + beyond && std::fabs(across) <= half;
}

bool covers(const StrokePiece& piece, const StrokeStyle& style, double x, double y) {
    const double half = style.width / 2;
    const std::vector<StrokePoint>& p = piece.points;
    const std::size_t n = p.size();
    const bool round = style.cap == StrokeCap::round;
    const bool square = style.cap == StrokeCap::square;
    const double reach = style.square_reach < 0 ? half : style.square_reach;
    if (n == 1) {
        if (round) return near_point(x, y, p[0], half);
        const StrokePoint h = piece.heading;
        if (!square) return false;
        if (h.x == 0 && h.y == 0) return std::fabs(x - p[0].x) <= half && std::fabs(y - p[0].y) <= half;
        const double along = (x - p[0].x) * h.x + (y - p[0].y) * h.y;
        const double across = (x - p[0].x) * h.y - (y - p[0].y) * h.x;
        return std::fabs(along) <= reach && std::fabs(across) <= half;
    }
    const std::size_t segments = piece.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const double before = !piece.closed && i == 0 && square ? reach : 0;
        const double beyond = !piece.closed && i + 1 == segments && square ? reach : 0;
        if (on_band(x, y, p[i], p[(i + 1) % n], half, before, beyond)) return true;
    }
    if (style.join == StrokeJoin::round) {
        for (std::size_t i = piece.closed ? 0 : 1; i < (piece.closed ? n : n - 1); ++i) {
            if (near_point(x, y, p[i], half)) return true;
        }
    }
    return !piece.closed && round && (near_point(x, y, p[0], half) || near_point(x, y, p[n - 1], half));
}

std::uint32_t paint_at(const Paint& paint, int x, int y, std::uint32_t below) {
    if (paint.kind == Paint::Kind::solid) return paint.pixel;
    const auto floor_mod = [](std::int64_t v, int m) { return static_cast<int>(((v % m) + m) % m); };
    const int tx = floor_mod(static_cast<std::int64_t>(x) - paint.origin_x, paint.tile_width);
    const int ty = floor_mod(static_cast<std::int64_t>(y) - paint.origin_y, paint.tile_height);
    const std::size_t at = static_cast<std::size_t>(ty) * static_cast<std::size_t>(paint.tile_width) +
                           static_cast<std::size_t>(tx);
    if (paint.mask && !paint.mask[at]) return below;
    return paint.tile[at];
}

bool valid(const Paint& paint) {
    if (paint.kind == Paint::Kind::solid) return true;
    return paint.kind == Paint::Kind::tile && paint.tile && paint.tile_width > 0 && paint.tile_height > 0 &&
           static_cast<std::int64_t>(paint.tile_width) * paint.tile_height <= (std::int64_t{1} << 31);
}

}  // namespace

void draw_stroke_reference(const Canvas& canvas, const StrokePath* paths, int path_count, const StrokeStyle& style,
                           const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || !valid(paint) || !(style.width > 0)) return;
    std::vector<StrokePiece> pieces;
    for (int i = 0; i < path_count; ++i) dash_path(paths[i], style.dashes, style.dash_count, pieces);
    for (int y = clip.top; y < clip.bottom; ++y) {
        std::uint32_t* row = canvas_row(canvas, y);
        for (int x = clip.left; x < clip.right; ++x) {
            for (const StrokePiece& piece : pieces) {
                if (covers(piece, style, x, y)) {
                    row[x] = paint_at(paint, x, y, row[x]);
                    break;
                }
            }
        }
    }
}

}  // namespace kelvo::gdi
