/*
 * fill_box, invert_box and frame_box: axis-aligned boxes covered with, or
 * inverted by, a paint; what area fills and frames are made of.
 *
 * Boxes are clipped in 64-bit arithmetic, so any int box is safe, and only
 * the rows and columns inside the clip are visited. Covering goes through
 * SpanPainter (a solid box is a run of word stores per row, or one run for
 * whole rows of a surface whose rows lie end to end). Inverting reads
 * each pixel, so it is a plain loop; a tile is looked up with a floor-mod from
 * its origin.
 *
 * Limits: an inverted box (left > right or top > bottom) and a thickness
 * below 1 change nothing; an invalid paint changes nothing (see
 * span_painter.h). Depends on clip_bounds.h, span_painter.h, span_kernels.h.
 */
#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

// Boxes with at least this many rows lay a tile out for fast spans first.
constexpr std::int64_t kRowsWorthLayingOut = 8;

// The rows of `box` within the clip, first..last (empty when first > last).
struct RowRange {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

RowRange clip_rows(const ClipBounds& clip, std::int64_t top, std::int64_t bottom) {
    return {std::max<std::int64_t>(top, clip.top), std::min<std::int64_t>(bottom, clip.bottom - 1)};
}

// Covers rows top..bottom, columns left..right (unclipped, any order-correct range) with the painter.
void cover(const SpanPainter& painter, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const ClippedRun run = clip_run(painter.clip(), left, right);
    if (run.empty()) {
        return;
    }
    const RowRange rows = clip_rows(painter.clip(), top, bottom);
    for (std::int64_t y = rows.first; y <= rows.last; ++y) {
        painter.paint(static_cast<int>(y), run);
    }
}

// Covers rows first..last of a canvas whose rows lie end to end in memory and
// are covered whole, as one block.
bool fill_rows_as_block(const Canvas& canvas, const ClipBounds& clip, const RowRange& rows, ClippedRun run,
                        std::uint32_t pixel) {
    const std::ptrdiff_t row_words = canvas.stride < 0 ? -canvas.stride : canvas.stride;
    if (row_words != canvas.width || run.x0 != 0 || run.x1 != canvas.width - 1 || rows.first > rows.last ||
        clip.left != 0 || clip.right != canvas.width) {
        return false;
    }
    // NOTE: a bottom-up canvas has its last row first in memory.
    const int first_in_memory = static_cast<int>(canvas.stride < 0 ? rows.last : rows.first);
    const auto count = static_cast<std::size_t>(rows.last - rows.first + 1) * static_cast<std::size_t>(row_words);
    set_many_words(canvas_row(canvas, first_in_memory), count, pixel);
    return true;
}

// x mod period, never negative.
inline std::int64_t floor_mod(std::int64_t x, std::int64_t period) {
    const std::int64_t r = x % period;
    return r < 0 ? r + period : r;
}

bool valid_tile(const Paint& paint) {
    return paint.tile != nullptr && paint.tile_width > 0 && paint.tile_height > 0;
}

}  // namespace

void fill_box(const Canvas& canvas, const Box& box, const Paint& paint) {
    if (box.left > box.right || box.top > box.bottom) {
        return;
    }
    const std::int64_t rows = static_cast<std::int64_t>(box.bottom) - box.top + 1;
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/rows >= kRowsWorthLayingOut);
    if (!painter.active() || painter.clip().empty()) {
        return;
    }
    if (paint.kind == Paint::Kind::solid &&
        fill_rows_as_block(canvas, painter.clip(), clip_rows(painter.clip(), box.top, box.bottom),
                           clip_run(painter.clip(), box.left, box.right), paint.pixel)) {
        return;
    }
    cover(painter, box.left, box.top, box.right, box.bottom);
}

void frame_box(const Canvas& canvas, const Box& box, int thickness, const Paint& paint) {
    if (box.left > box.right || box.top > box.bottom || thickness < 1) {
        return;
    }
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/true);
    if (!painter.active() || painter.clip().empty()) {
        return;
    }
    const std::int64_t left = box.left;
    const std::int64_t top = box.top;
    const std::int64_t right = box.right;
    const std::int64_t bottom = box.bottom;
    // A frame thicker than half the box is the whole box: the bands then meet.
    const std::int64_t band = thickness;
    if (2 * band >= bottom - top + 1 || 2 * band >= right - left + 1) {
        cover(painter, left, top, right, bottom);
        return;
    }
    cover(painter, left, top, right, top + band - 1);
    cover(painter, left, bottom - band + 1, right, bottom);
    cover(painter, left, top + band, left + band - 1, bottom - band);
    cover(painter, right - band + 1, top + band, right, bottom - band);
}

void invert_box(const Canvas& canvas, const Box& box, const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || box.left > box.right || box.top > box.bottom || paint.kind == Paint::Kind::none) {
        return;
    }
    if (paint.kind == Paint::Kind::tile && !valid_tile(paint)) {
        return;
    }
    const ClippedRun run = clip_run(clip, box.left, box.right);
    if (run.empty()) {
        return;
    }
    const RowRange rows = clip_rows(clip, box.top, box.bottom);
    for (std::int64_t y = rows.first; y <= rows.last; ++y) {
        std::uint32_t* row = canvas_row(canvas, static_cast<int>(y));
        if (paint.kind == Paint::Kind::solid) {
            for (int x = run.x0; x <= run.x1; ++x) {
                row[x] ^= paint.pixel;
            }
            continue;
        }
        const std::int64_t tile_row = floor_mod(y - paint.origin_y, paint.tile_height) * paint.tile_width;
        for (int x = run.x0; x <= run.x1; ++x) {
            const std::int64_t column = floor_mod(x - static_cast<std::int64_t>(paint.origin_x), paint.tile_width);
            const std::int64_t at = tile_row + column;
            if (paint.mask == nullptr || paint.mask[at] != 0) {
                row[x] ^= paint.tile[at];
            }
        }
    }
}

}  // namespace kelvo::gdi
