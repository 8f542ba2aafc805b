/*
 * Covers spans of canvas rows with one paint: a solid pixel word or a tile
 * repeated across the device from its origin (with an optional mask that lets
 * the destination show through). Figures resolve their paint once into a
 * SpanPainter and then hand it spans.
 *
 * With repeat_tiles (worth it when many spans follow) the tile is prepared:
 *  - each row of a masked tile that draws at most a quarter of its pixels (a
 *    hatch line) is kept as the list of its drawn columns, and a span stores
 *    just those pixels: no reads of the destination and fewer stores than a
 *    solid fill of the same span;
 *  - unless every row is such a list, a tile narrower than kRepeatedRunWords
 *    is laid out side by side into wider rows, cut to its mask, with the mask
 *    widened to words, so that a span copies or blends long runs; when the
 *    tile width divides 16 (an 8x8 pattern) a span holds its row in four
 *    registers and stores at the speed of a solid fill.
 * Without it, spans read the caller's tile and byte mask directly.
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
        } else if (registers_fit_ && count >= 4) {
            // The common 8x8 pattern or dense hatch, kept inline: a call per
            // row would cost a good part of what the row's stores cost.
            // NOTE: registers_fit_ implies a power-of-two tile width.
            const auto phase = static_cast<std::size_t>((run.x0 - origin_x_) & (tile_width_ - 1));
            const std::size_t row_start = tile_row(y) * static_cast<std::size_t>(period_);
            if (tile_cover_ != nullptr) {
                blend_periodic_words(dst, count, tile_words_ + row_start + phase, tile_cover_ + row_start + phase);
            } else {
                set_periodic_words(dst, count, tile_words_ + row_start + phase);
            }
        } else if (kind_ == Paint::Kind::tile) {
            paint_tile(y, run.x0, dst, count);
        }
    }

private:
    // The tile row that covers canvas row y.
    std::size_t tile_row(int y) const {
        const std::int64_t offset = y - origin_y_;
        if ((tile_height_ & (tile_height_ - 1)) == 0) {
            // NOTE: in two's complement the mask is a floor-mod for negative values too.
            return static_cast<std::size_t>(offset & (tile_height_ - 1));
        }
        const std::int64_t row = offset % tile_height_;
        return static_cast<std::size_t>(row < 0 ? row + tile_height_ : row);
    }

    void adopt_tile(const Paint& paint, bool repeat_tiles);
    void paint_tile(int y, int x0, std::uint32_t* dst, std::size_t count) const;
    bool list_sparse_rows(const Paint& paint);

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
    // For a masked tile with repeat_tiles: which rows draw few enough pixels
    // to store them one by one, and their drawn columns, row by row, in
    // drawn_columns_[drawn_begin_[row] .. drawn_begin_[row + 1]).
    std::vector<std::uint8_t> row_is_sparse_;
    std::vector<int> drawn_begin_;
    std::vector<int> drawn_columns_;
};

}  // namespace kelvo::gdi

#endif
