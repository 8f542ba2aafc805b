/*
 * Set-up and tile painting of SpanPainter (see span_painter.h).
 *
 * Depends on span_painter.h.
 */
#include "platform/gdi/raster/span_painter.h"

#include <algorithm>

namespace kelvo::gdi {

namespace {

// value mod period, never negative.
inline std::int64_t wrap(std::int64_t value, int period) {
    if ((period & (period - 1)) == 0) {
        // NOTE: in two's complement the mask is a floor-mod for negative values too.
        return value & (period - 1);
    }
    const std::int64_t rest = value % period;
    return rest < 0 ? rest + period : rest;
}

// Past this many words preparing the tile costs more than it saves.
constexpr std::int64_t kMaxRepeatedWords = std::int64_t{1} << 20;

}  // namespace

SpanPainter::SpanPainter(const Canvas& canvas, const Paint& paint, bool repeat_tiles)
    : row0_(canvas.row0), stride_(canvas.stride), clip_(usable_clip(canvas)) {
    if (clip_.empty()) {
        return;
    }
    if (paint.kind == Paint::Kind::solid) {
        kind_ = Paint::Kind::solid;
        pixel_ = paint.pixel;
    } else if (paint.kind == Paint::Kind::tile) {
        adopt_tile(paint, repeat_tiles);
    }
}

// Checks the tile and, with repeat_tiles, prepares it for many spans (see span_painter.h).
void SpanPainter::adopt_tile(const Paint& paint, bool repeat_tiles) {
    const std::int64_t area = static_cast<std::int64_t>(paint.tile_width) * paint.tile_height;
    if (paint.tile == nullptr || paint.tile_width <= 0 || paint.tile_height <= 0 || area > (std::int64_t{1} << 31)) {
        return;
    }
    kind_ = Paint::Kind::tile;
    tile_width_ = paint.tile_width;
    tile_height_ = paint.tile_height;
    origin_x_ = paint.origin_x;
    origin_y_ = paint.origin_y;
    tile_words_ = paint.tile;
    tile_mask_ = paint.mask;
    period_ = tile_width_;

    // Preparing a tile takes a pass over it: not for one span, nor for a
    // tile too big to pay that back.
    if (!repeat_tiles || area > kMaxRepeatedWords) {
        return;
    }
    const bool masked = paint.mask != nullptr;
    // A hatch draws so few pixels per row that they are best stored one by
    // one, straight from the tile: then nothing needs laying out.
    if (masked && list_sparse_rows(paint)) {
        return;
    }
    const std::int64_t copies = (kRepeatedRunWords + tile_width_ - 1) / tile_width_;
    if ((copies <= 1 && !masked) || copies * area > kMaxRepeatedWords) {
        return;
    }
    period_ = static_cast<int>(copies) * tile_width_;
    const auto rows = static_cast<std::size_t>(tile_height_);
    const auto period = static_cast<std::size_t>(period_);
    const auto width = static_cast<std::size_t>(tile_width_);
    // Words first, then (for a mask) the covers: one allocation per figure.
    laid_out_.resize(rows * period * (masked ? 2 : 1));
    std::uint32_t* words = laid_out_.data();
    std::uint32_t* covers = masked ? words + rows * period : nullptr;
    for (std::size_t row = 0; row < rows; ++row) {
        std::uint32_t* row_words = words + row * period;
        std::uint32_t* row_covers = masked ? covers + row * period : nullptr;
        for (std::size_t column = 0; column < width; ++column) {
            const std::uint32_t word = paint.tile[row * width + column];
            if (masked) {
                const std::uint32_t cover = paint.mask[row * width + column] != 0 ? ~std::uint32_t{0} : 0;
                row_covers[column] = cover;
                row_words[column] = word & cover;
            } else {
                row_words[column] = word;
            }
        }
        for (std::size_t column = width; column < period; ++column) {
            row_words[column] = row_words[column - width];
        }
        if (masked) {
            for (std::size_t column = width; column < period; ++column) {
                row_covers[column] = row_covers[column - width];
            }
        }
    }
    tile_words_ = words;
    tile_mask_ = nullptr;
    tile_cover_ = covers;
    // A span reads up to kRegisterPeriod + 3 words past a phase below the tile width.
    registers_fit_ = kRegisterPeriod % width == 0 && period >= width + kRegisterPeriod + 3;
}

// Lists the drawn columns of the mask rows that draw at most a quarter of
// their pixels: below that, storing the pixels one by one (no reads, a
// fraction of the stores) beats blending whole runs, and keeps pace with a
// solid fill. Returns whether every row is listed.
bool SpanPainter::list_sparse_rows(const Paint& paint) {
    const auto rows = static_cast<std::size_t>(tile_height_);
    const auto width = static_cast<std::size_t>(tile_width_);
    row_is_sparse_.assign(rows, 0);
    drawn_begin_.assign(rows + 1, 0);
    drawn_columns_.reserve(rows * width / 4 + 1);
    bool all_sparse = true;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* mask = paint.mask + row * width;
        const auto drawn =
            static_cast<std::size_t>(std::count_if(mask, mask + width, [](std::uint8_t bit) { return bit != 0; }));
        if (drawn * 4 <= width) {
            row_is_sparse_[row] = 1;
            for (std::size_t column = 0; column < width; ++column) {
                if (mask[column] != 0) {
                    drawn_columns_.push_back(static_cast<int>(column));
                }
            }
        } else {
            all_sparse = false;
        }
        drawn_begin_[row + 1] = static_cast<int>(drawn_columns_.size());
    }
    return all_sparse;
}

// Covers count words at dst, the columns from x0 of row y, with the tile.
void SpanPainter::paint_tile(int y, int x0, std::uint32_t* dst, std::size_t count) const {
    const std::size_t row = tile_row(y);
    const std::size_t row_start = row * static_cast<std::size_t>(period_);
    // Any offset below the tile width is a valid start: period_ is a whole number of tiles.
    auto phase = static_cast<std::size_t>(wrap(x0 - origin_x_, tile_width_));
    const std::uint32_t* words = tile_words_ + row_start;
    if (!row_is_sparse_.empty() && row_is_sparse_[row] != 0) {
        // Each drawn column of the tile recurs every tile_width_ pixels.
        const auto width = static_cast<std::size_t>(tile_width_);
        for (int index = drawn_begin_[row]; index < drawn_begin_[row + 1]; ++index) {
            const auto column = static_cast<std::size_t>(drawn_columns_[static_cast<std::size_t>(index)]);
            const std::uint32_t pixel = words[column];
            // column and phase are both below width: one subtraction wraps it.
            std::size_t first = column + width - phase;
            if (first >= width) {
                first -= width;
            }
            std::size_t x = first;
            for (; x + 3 * width < count; x += 4 * width) {
                dst[x] = pixel;
                dst[x + width] = pixel;
                dst[x + 2 * width] = pixel;
                dst[x + 3 * width] = pixel;
            }
            for (; x < count; x += width) {
                dst[x] = pixel;
            }
        }
        return;
    }
    const auto period = static_cast<std::size_t>(period_);
    while (count > 0) {
        const std::size_t run = std::min(count, period - phase);
        if (tile_cover_ != nullptr) {
            blend_prepared_words(dst, words + phase, tile_cover_ + row_start + phase, run);
        } else if (tile_mask_ != nullptr) {
            blend_words(dst, words + phase, tile_mask_ + row_start + phase, run);
        } else {
            copy_words(dst, words + phase, run);
        }
        dst += run;
        count -= run;
        phase = 0;
    }
}

}  // namespace kelvo::gdi
