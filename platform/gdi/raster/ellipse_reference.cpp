/*
 * draw_ellipse_reference: the plain rasterizer of ellipses, one pixel at a
 * time straight from the definition. It is the yardstick the fast
 * draw_ellipse is tested against.
 *
 * The region I(box) of a box l..r, t..b (edges included) is the one
 * ellipse_rows.h describes, found here by running the walk itself, step by
 * step, with the error terms kept up to date by additions as such walks
 * are usually written: with A = r - l, B = b - t, b1 = B & 1, the walk
 * starts at pixel (0, 0) of its quarter with
 *   dx = 4 (1 - A) B^2,  dy = 4 (b1 + 1) A^2,  err = dx + dy + b1 A^2,
 * and at each pixel, with e = 2 err, steps outwards (dy += 8 A^2, err += dy)
 * when e <= dy and inwards (dx += 8 B^2, err += dx) when e >= dx, until it
 * is more than A / 2 columns in. The first pixel it visits in a row is that
 * row's entry; the row covers the box from the entry to its mirror image.
 * Boxes at most two pixels across either way are whole rectangles, and a box
 * of one pixel is empty.
 *
 * A pen of width w gives O = I(box grown by g) and N = I(box shrunk by s),
 * g = (w - 1) / 2, s = w - 1 - g. A pixel of N whose four neighbours are all
 * in N takes the paint; any other pixel of O takes the pen. Without a pen the
 * paint covers all of I(box), or, for a box at most two pixels across, the
 * box without its right column and bottom row. Tiles are indexed with a
 * floor-mod per pixel.
 *
 * Limits: slow, and its time and memory grow with the box (the whole walk is
 * run), so a box more than 2^24 pixels across either way draws nothing.
 * Shares only the clip and the 128-bit type with the fast version. An
 * inverted box draws nothing; a pen width below 1 counts as 1; an invalid
 * tile paints nothing. Depends on clip_bounds.h and wide_math.h.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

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

constexpr std::int64_t kLargestExtent = std::int64_t{1} << 24;

// The walk of one region, run in full; its rows' entries are kept.
class Walk {
public:
    explicit Walk(const WideBox& box) : box_(box) {
        a_ = box.right - box.left;
        b_ = box.bottom - box.top;
        if (a_ <= 1 || b_ <= 1) {
            return;  // a rectangle: no walk
        }
        const Int128 a = a_;
        const Int128 b = b_;
        const Int128 b1 = b_ & 1;
        Int128 dx = 4 * (1 - a) * b * b;
        Int128 dy = 4 * (b1 + 1) * a * a;
        Int128 err = dx + dy + b1 * a * a;
        std::int64_t i = 0;
        std::int64_t n = 0;
        while (2 * i <= a_) {
            if (static_cast<std::size_t>(n) == entries_.size()) {
                entries_.push_back(i);
            }
            const Int128 e = 2 * err;
            if (e <= dy) {
                ++n;
                dy += 8 * a * a;
                err += dy;
            }
            if (e >= dx) {
                ++i;
                dx += 8 * b * b;
                err += dx;
            }
        }
    }

    bool contains(std::int64_t x, std::int64_t y) const {
        if (box_.left > box_.right || box_.top > box_.bottom) {
            return false;
        }
        if (x < box_.left || x > box_.right || y < box_.top || y > box_.bottom) {
            return false;
        }
        if (a_ <= 1 || b_ <= 1) {
            return a_ > 0 || b_ > 0;
        }
        const std::int64_t i = std::min(x - box_.left, box_.right - x);
        const std::int64_t lower_middle = box_.top + (b_ + 1) / 2;
        const std::int64_t n = y >= lower_middle ? y - lower_middle : (lower_middle - (b_ & 1)) - y;
        return static_cast<std::size_t>(n) < entries_.size() && i >= entries_[static_cast<std::size_t>(n)];
    }

private:
    WideBox box_;
    std::int64_t a_ = 0;
    std::int64_t b_ = 0;
    std::vector<std::int64_t> entries_;
};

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
    if (box.left == box.right && box.top == box.bottom) {
        return;
    }
    const std::int64_t pen_width = stroke.visible ? std::max(stroke.width, 1) : 1;
    if (static_cast<std::int64_t>(box.right) - box.left + pen_width > kLargestExtent ||
        static_cast<std::int64_t>(box.bottom) - box.top + pen_width > kLargestExtent) {
        return;
    }
    const bool fill = paint_usable(paint);
    if (!fill && !stroke.visible) {
        return;
    }
    const std::int64_t grow = (pen_width - 1) / 2;
    const std::int64_t shrink = (pen_width - 1) - grow;
    const Walk outer({box.left - grow, box.top - grow, box.right + grow, box.bottom + grow});
    const Walk inner({box.left + shrink, box.top + shrink, box.right - shrink, box.bottom - shrink});
    const bool rectangle = static_cast<std::int64_t>(box.right) - box.left <= 1 ||
                           static_cast<std::int64_t>(box.bottom) - box.top <= 1;

    const std::int64_t first_row = std::max<std::int64_t>(box.top - grow, clip.top);
    const std::int64_t last_row = std::min<std::int64_t>(box.bottom + grow, clip.bottom - 1);
    const std::int64_t first_column = std::max<std::int64_t>(box.left - grow, clip.left);
    const std::int64_t last_column = std::min<std::int64_t>(box.right + grow, clip.right - 1);
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        std::uint32_t* row = canvas_row(canvas, static_cast<int>(y));
        for (std::int64_t x = first_column; x <= last_column; ++x) {
            if (!stroke.visible) {
                const bool covered = rectangle ? x < box.right && y < box.bottom : inner.contains(x, y);
                if (covered) {
                    paint_pixel(row + x, x, y, paint);
                }
                continue;
            }
            if (!outer.contains(x, y)) {
                continue;
            }
            const bool interior = inner.contains(x, y) && inner.contains(x - 1, y) && inner.contains(x + 1, y) &&
                                  inner.contains(x, y - 1) && inner.contains(x, y + 1);
            if (interior) {
                if (fill) {
                    paint_pixel(row + x, x, y, paint);
                }
            } else {
                row[x] = stroke.pixel;
            }
        }
    }
}

}  // namespace kelvo::gdi
