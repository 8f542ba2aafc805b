/*
 * draw_ellipse_reference: the plain rasterizer of ellipses, one pixel at a
 * time straight from the definition. It is the yardstick the fast
 * draw_ellipse is tested against, and a fallback the GDI layer can force.
 *
 * For a box l..r, t..b (edges included), I(box) is the set of pixels of the
 * box with X^2 B^2 + Y^2 A^2 <= A^2 B^2, where X = 2x - (l + r),
 * Y = 2y - (t + b), A = r - l, B = b - t; the products are formed exactly in
 * 256 bits. A pen of width w gives O = I(box grown by g) and N = I(box shrunk
 * by s), g = (w - 1) / 2, s = w - 1 - g. A pixel of N whose four neighbours
 * are all in N takes the paint; any other pixel of O takes the pen. Tiles are
 * indexed with a floor-mod per pixel.
 *
 * Limits: slow (several 256-bit products per pixel of the clipped box);
 * shares only the clip and wide arithmetic with the fast version. An inverted
 * box draws nothing; a pen width below 1 counts as 1; an invalid tile paints
 * nothing. Depends on clip_bounds.h and wide_math.h.
 */
#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {

namespace {

// A box in 64-bit coordinates, so that growing it by a pen cannot overflow.
struct WideBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

std::uint64_t magnitude(std::int64_t value) {
    return static_cast<std::uint64_t>(value < 0 ? -value : value);
}

// Whether pixel (x, y) belongs to I(box).
bool in_region(const WideBox& box, std::int64_t x, std::int64_t y) {
    if (box.left > box.right || box.top > box.bottom) {
        return false;
    }
    if (x < box.left || x > box.right || y < box.top || y > box.bottom) {
        return false;
    }
    const Uint128 x2 = square_wide(magnitude(2 * x - (box.left + box.right)));
    const Uint128 y2 = square_wide(magnitude(2 * y - (box.top + box.bottom)));
    const Uint128 a2 = square_wide(magnitude(box.right - box.left));
    const Uint128 b2 = square_wide(magnitude(box.bottom - box.top));
    return add_wide(multiply_wide(x2, b2), multiply_wide(y2, a2)) <= multiply_wide(a2, b2);
}

// value mod period, never negative.
std::int64_t floor_mod(std::int64_t value, std::int64_t period) {
    const std::int64_t rest = value % period;
    return rest < 0 ? rest + period : rest;
}

bool paint_usable(const Paint& paint) {
    if (paint.kind == Paint::Kind::solid) {
        return true;
    }
    return paint.kind == Paint::Kind::tile && paint.tile != nullptr && paint.tile_width > 0 &&
           paint.tile_height > 0 &&
           static_cast<std::int64_t>(paint.tile_width) * paint.tile_height <= (std::int64_t{1} << 31);
}

// Paints one pixel with a usable paint.
void paint_pixel(std::uint32_t* pixel, std::int64_t x, std::int64_t y, const Paint& paint) {
    if (paint.kind == Paint::Kind::solid) {
        *pixel = paint.pixel;
        return;
    }
    const std::int64_t column = floor_mod(x - paint.origin_x, paint.tile_width);
    const std::int64_t row = floor_mod(y - paint.origin_y, paint.tile_height);
    const std::int64_t index = row * paint.tile_width + column;
    if (paint.mask == nullptr || paint.mask[index] != 0) {
        *pixel = paint.tile[index];
    }
}

}  // namespace

void draw_ellipse_reference(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || box.left > box.right || box.top > box.bottom) {
        return;
    }
    const bool fill = paint_usable(paint);
    if (!fill && !stroke.visible) {
        return;
    }
    const std::int64_t pen_width = std::max(stroke.width, 1);
    const std::int64_t grow = (pen_width - 1) / 2;
    const std::int64_t shrink = (pen_width - 1) - grow;
    const WideBox outer{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
    const WideBox inner{box.left + shrink, box.top + shrink, box.right - shrink, box.bottom - shrink};

    const std::int64_t first_row = std::max<std::int64_t>(outer.top, clip.top);
    const std::int64_t last_row = std::min<std::int64_t>(outer.bottom, clip.bottom - 1);
    const std::int64_t first_column = std::max<std::int64_t>(outer.left, clip.left);
    const std::int64_t last_column = std::min<std::int64_t>(outer.right, clip.right - 1);
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        std::uint32_t* row = canvas_row(canvas, static_cast<int>(y));
        for (std::int64_t x = first_column; x <= last_column; ++x) {
            if (!in_region(outer, x, y)) {
                continue;
            }
            const bool interior = in_region(inner, x, y) && in_region(inner, x - 1, y) &&
                                  in_region(inner, x + 1, y) && in_region(inner, x, y - 1) &&
                                  in_region(inner, x, y + 1);
            if (interior) {
                if (fill) {
                    paint_pixel(row + x, x, y, paint);
                }
            } else if (stroke.visible) {
                row[x] = stroke.pixel;
            }
        }
    }
}

}  // namespace kelvo::gdi
