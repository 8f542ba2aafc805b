/*
 * Covers spans of canvas rows with one paint: a solid pixel word or a tile
 * repeated across the device from its origin (with an optional mask that lets
 * the destination show through). Figures resolve their paint once into a
 * SpanPainter and then hand it spans.
 *
 * With repeat_tiles a tile narrower than kRepeatedRunWords is first laid out
 * side by side into wider rows, and a mask is widened to whole words, so that
 * a span copies or blends long runs instead of one short run per tile period.
 * A laid-out tile whose width divides 16 (8x8 patterns and hatches) is held
 * in registers while a span is stored, at the speed of a solid fill.
 * A masked tile row that draws few of its pixels (a hatch line, typically) is
 * instead kept as the list of its drawn columns, and a span stores just those
 * pixels: no read of the destination, and fewer stores than a blend.
 *
 * Limits: an invalid paint (a tile without pixels, a non-positive tile size,
 * or one of more than 2^31 pixels) paints nothing. Depends on clip_bounds.h
 * and span_kernels.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_SPAN_PAINTER_H
#define KELVO_PLATFORM_GDI_RASTER_SPAN_PAINTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"

namespace kelvo::gdi {

// Columns x0..x1 of a row, already clipped; empty when x0 > x1.
struct ClippedRun {
    int x0 = 0;
    int x1 = -1;

    bool empty() const { return x0 > x1; }
};

// Columns first..last cut to the clip's columns.
inline ClippedRun clip_run(const ClipBounds& clip, std::int64_t first, std::int64_t last) {
    if (first < clip.left) {
        first = clip.left;
    }
    if (last >= clip.right) {
        last = clip.right - 1;
    }
    if (first > last) {
        return {};
    }
    return {static_cast<int>(first), static_cast<int>(last)};
}

class SpanPainter {
public:
    // Tile rows are laid out at least this many words wide when repeat_tiles is set.
    static constexpr int kRepeatedRunWords = 64;

    // Paints with `paint`. repeat_tiles pays a set-up cost (one pass over the
    // tile) that pays off when many spans follow, as in a filled figure.
    SpanPainter(const Canvas& canvas, const Paint& paint, bool repeat_tiles);

    SpanPainter(const SpanPainter&) = delete;
    SpanPainter& operator=(const SpanPainter&) = delete;

    bool active() const { return kind_ != Paint::Kind::none; }
    const ClipBounds& clip() const { return clip_; }

    // Covers a clipped, non-empty run of row y, which lies within the clip rows.
    void paint(int y, ClippedRun run) const {
        std::uint32_t* dst = row0_ + static_cast<std::ptrdiff_t>(y) * stride_ + run.x0;
        const auto count = static_cast<std::size_t>(run.x1 - run.x0) + 1;
        if (kind_ == Paint::Kind::solid) {
            set_words(dst, count, pixel_);
        } else if (kind_ == Paint::Kind::tile) {
            paint_tile(y, run.x0, dst, count);
        }
    }

private:
    void adopt_tile(const Paint& paint, bool repeat_tiles);
    void paint_tile(int y, int x0, std::uint32_t* dst, std::size_t count) const;
    void list_sparse_rows(const Paint& paint);

    std::uint32_t* row0_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    ClipBounds clip_;
    Paint::Kind kind_ = Paint::Kind::none;
    std::uint32_t pixel_ = 0;

    // The tile as spans read it: tile_height_ rows of period_ words (a whole
    // number of tiles). Either the caller's tile and byte mask, or the tile
    // laid out side by side (cut to its mask) with the mask widened to words.
    const std::uint32_t* tile_words_ = nullptr;
    const std::uint8_t* tile_mask_ = nullptr;
    const std::uint32_t* tile_cover_ = nullptr;
    int tile_width_ = 0;
    int tile_height_ = 0;
    int period_ = 0;
    bool registers_fit_ = false;  // laid out, and the tile width divides kRegisterPeriod
    std::int64_t origin_x_ = 0;
    std::int64_t origin_y_ = 0;
    std::vector<std::uint32_t> laid_out_;
    // For a laid-out masked tile: which rows draw few enough pixels to store
    // them one by one, and their drawn columns, row by row, in
    // drawn_columns_[drawn_begin_[row] .. drawn_begin_[row + 1]).
    std::vector<std::uint8_t> row_is_sparse_;
    std::vector<int> drawn_begin_;
    std::vector<int> drawn_columns_;
};

}  // namespace kelvo::gdi

#endif
