/*
 * transfer_block: see block_transfer.h.
 *
 * Row by row: the source's pixels for the row are gathered into words (read
 * in place where the source needs no change), the pattern is laid out along
 * the row, and the operation's row kernel combines them with the destination.
 * A 1-bit destination row is unpacked into words of all zeros or all ones and
 * packed again, so the same kernels serve it.
 * Depends on: block_transfer.h, picked_rows.h, pixel_format.h,
 * raster/ternary_rop.h, raster/stretch_axis.h.
 */
#include "platform/gdi/block_transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/picked_rows.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/stretch_axis.h"
#include "platform/gdi/raster/ternary_rop.h"

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;
constexpr Word kAllOnes = 0xFFFFFFFFu;

std::int64_t floor_mod(std::int64_t x, std::int64_t period) {
    const std::int64_t r = x % period;
    return r < 0 ? r + period : r;
}

// How source words become the destination's operand words.
struct Conversion {
    enum class Kind { none, bits_to_colors, colors_to_bits } kind = Kind::none;
    Word zero_bit_pixel = 0;
    Word one_bit_pixel = 0;
    Word source_bk_pixel = 0;

    void apply(Word* words, std::size_t count) const {
        if (kind == Kind::bits_to_colors) {
            for (std::size_t i = 0; i < count; ++i) words[i] = words[i] ? one_bit_pixel : zero_bit_pixel;
        } else if (kind == Kind::colors_to_bits) {
            for (std::size_t i = 0; i < count; ++i) words[i] = (words[i] & kColorMask) == source_bk_pixel ? kAllOnes : 0;
        }
    }
};

Conversion conversion_of(const BlockTransfer& transfer) {
    Conversion conversion;
    const bool mono_source = transfer.from->rows.bits_per_pixel == 1;
    const bool mono_destination = transfer.to.rows.bits_per_pixel == 1;
    if (mono_source && !mono_destination) conversion.kind = Conversion::Kind::bits_to_colors;
    if (!mono_source && mono_destination) conversion.kind = Conversion::Kind::colors_to_bits;
    conversion.zero_bit_pixel = transfer.zero_bit_pixel;
    conversion.one_bit_pixel = transfer.one_bit_pixel;
    conversion.source_bk_pixel = transfer.source_bk_pixel & kColorMask;
    return conversion;
}

// A source row's pixels as they are stored: pixel words, or for 1-bit rows
// words of all zeros or all ones. Points into the rows when it can.
class SourceReader {
public:
    explicit SourceReader(const PixelRows& rows, bool always_copy) : rows_(rows), always_copy_(always_copy) {}

    // Columns x..x+count-1 of row y, in place or copied; valid until the next call.
    const Word* row(int y, int x, std::size_t count) {
        if (rows_.bits_per_pixel == 32 && !always_copy_) {
            return reinterpret_cast<const Word*>(rows_.row(y)) + x;
        }
        return copy(y, x, count, buffer_);
    }

    // The same, always into `out` (which the caller may change).
    Word* copy(int y, int x, std::size_t count, std::vector<Word>& out) const {
        out.resize(count);
        if (rows_.bits_per_pixel == 32) {
            std::memcpy(out.data(), reinterpret_cast<const Word*>(rows_.row(y)) + x, count * sizeof(Word));
        } else {
            for (std::size_t i = 0; i < count; ++i) out[i] = rows_.get_bit(x + static_cast<int>(i), y) ? kAllOnes : 0;
        }
        return out.data();
    }

private:
    PixelRows rows_;
    bool always_copy_;
    std::vector<Word> buffer_;
};

// The pattern along columns x..x+count-1 of a row, as operand words.
class PatternRow {
public:
    PatternRow(const Paint& paint, bool mono, int x, std::size_t count)
        : paint_(paint), mono_(mono), x_(x), count_(count) {
        if (paint.kind == Paint::Kind::solid) {
            words_.assign(count, operand(paint.pixel));
            laid_out_ = 0;
        }
    }

    const Word* words(int y) {
        if (paint_.kind == Paint::Kind::tile) lay_out(y);
        return words_.empty() ? nullptr : words_.data();
    }
    // 0 where the pattern leaves the destination alone, else all ones; null when it covers every pixel.
    const Word* mask(int y) {
        if (paint_.kind != Paint::Kind::tile || paint_.mask == nullptr) return nullptr;
        lay_out(y);
        return mask_.data();
    }

private:
    Word operand(Word pixel) const {
        if (!mono_) return pixel;
        return nearest_mono_bit(pixel) ? kAllOnes : 0;
    }

    void lay_out(int y) {
        const auto tile_row = floor_mod(static_cast<std::int64_t>(y) - paint_.origin_y, paint_.tile_height);
        if (tile_row == laid_out_) return;
        laid_out_ = tile_row;
        const auto width = static_cast<std::size_t>(paint_.tile_width);
        const Word* pixels = paint_.tile + static_cast<std::size_t>(tile_row) * width;
        const std::uint8_t* bits = paint_.mask ? paint_.mask + static_cast<std::size_t>(tile_row) * width : nullptr;
        words_.resize(count_);
        if (bits) mask_.resize(count_);
        auto column = static_cast<std::size_t>(floor_mod(static_cast<std::int64_t>(x_) - paint_.origin_x, paint_.tile_width));
        for (std::size_t i = 0; i < count_; ++i) {
            words_[i] = operand(pixels[column]);
            if (bits) mask_[i] = bits[column] ? kAllOnes : 0;
            if (++column == width) column = 0;
        }
    }

    Paint paint_;
    bool mono_;
    int x_;
    std::size_t count_;
    std::int64_t laid_out_ = -1;
    std::vector<Word> words_;
    std::vector<Word> mask_;
};

// Combines rows of the destination, columns x..x+count-1, with the operation.
class RowCombiner {
public:
    RowCombiner(const BlockTransfer& transfer, int x, std::size_t count)
        : rows_(transfer.to.rows), kernel_(rop_row(transfer.table)), x_(x), count_(count),
          pattern_(transfer.pattern, transfer.to.rows.bits_per_pixel == 1, x, count) {}

    void combine(int y, const Word* source) {
        const bool mono = rows_.bits_per_pixel == 1;
        Word* destination = nullptr;
        if (mono) {
            unpacked_.resize(count_);
            for (std::size_t i = 0; i < count_; ++i) {
                unpacked_[i] = rows_.get_bit(x_ + static_cast<int>(i), y) ? kAllOnes : 0;
            }
            destination = unpacked_.data();
        } else {
            destination = reinterpret_cast<Word*>(rows_.row(y)) + x_;
        }
        const Word* pattern = pattern_.words(y);
        const Word* mask = pattern_.mask(y);
        if (mask) {
            scratch_.resize(count_);
            kernel_(scratch_.data(), destination, source, pattern, count_);
            for (std::size_t i = 0; i < count_; ++i) destination[i] = (scratch_[i] & mask[i]) | (destination[i] & ~mask[i]);
        } else {
            kernel_(destination, destination, source, pattern, count_);
        }
        if (mono) {
            for (std::size_t i = 0; i < count_; ++i) rows_.put_bit(x_ + static_cast<int>(i), y, unpacked_[i] & 1u);
        }
    }

private:
    PixelRows rows_;
    RopRow kernel_;
    int x_;
    std::size_t count_;
    PatternRow pattern_;
    std::vector<Word> unpacked_;
    std::vector<Word> scratch_;
};

RECT rect_of(AxisRange columns, AxisRange rows) { return {columns.low, rows.low, columns.high, rows.high}; }

AxisRange intersect(AxisRange a, int low, int high) { return {std::max(a.low, low), std::min(a.high, high)}; }

bool empty(AxisRange range) { return range.low >= range.high; }

RECT without_source(const BlockTransfer& transfer) {
    const RECT& clip = transfer.to.writable;
    const AxisRange columns =
        intersect(span_range({transfer.to_first.x, transfer.to_second.x}), clip.left, clip.right);
    const AxisRange rows = intersect(span_range({transfer.to_first.y, transfer.to_second.y}), clip.top, clip.bottom);
    if (empty(columns) || empty(rows)) return {};
    RowCombiner combiner(transfer, columns.low, static_cast<std::size_t>(columns.high - columns.low));
    for (int y = rows.low; y < rows.high; ++y) combiner.combine(y, nullptr);
    return rect_of(columns, rows);
}

// Same size, same direction: destination (x, y) meets source (x + dx, y + dy).
RECT one_for_one(const BlockTransfer& transfer, const Conversion& conversion) {
    const Target& from = *transfer.from;
    const int dx = transfer.from_first.x - transfer.to_first.x;
    const int dy = transfer.from_first.y - transfer.to_first.y;
    const RECT& clip = transfer.to.writable;
    AxisRange columns = intersect(span_range({transfer.to_first.x, transfer.to_second.x}), clip.left, clip.right);
    AxisRange rows = intersect(span_range({transfer.to_first.y, transfer.to_second.y}), clip.top, clip.bottom);
    // NOTE: no overflow: device coordinates lie within +-2^27.
    columns = intersect(columns, from.readable.left - dx, from.readable.right - dx);
    rows = intersect(rows, from.readable.top - dy, from.readable.bottom - dy);
    if (empty(columns) || empty(rows)) return {};
    const auto count = static_cast<std::size_t>(columns.high - columns.low);
    const bool shared = from.rows.top == transfer.to.rows.top;
    const bool in_place = from.rows.bits_per_pixel == 32 && conversion.kind == Conversion::Kind::none && !shared;
    SourceReader reader(from.rows, !in_place);
    RowCombiner combiner(transfer, columns.low, count);
    std::vector<Word> copied;
    // One surface: rows go in the order that reads each before it is written
    // (and each row is copied before it is written, for columns that overlap).
    const bool bottom_first = shared && dy < 0;
    for (int i = 0; i < rows.high - rows.low; ++i) {
        const int y = bottom_first ? rows.high - 1 - i : rows.low + i;
        if (in_place) {
            combiner.combine(y, reader.row(y + dy, columns.low + dx, count));
            continue;
        }
        Word* source = reader.copy(y + dy, columns.low + dx, count, copied);
        conversion.apply(source, count);
        combiner.combine(y, source);
    }
    return rect_of(columns, rows);
}

// The two axes of a stretch that samples the source.
struct SampledAxes {
    AxisSamples columns;
    AxisSamples rows;
    bool empty() const { return columns.low >= columns.high || rows.low >= rows.high; }
};

SampledAxes sample_axes(const BlockTransfer& transfer, GroupPick column_pick, GroupPick row_pick) {
    const Target& from = *transfer.from;
    const RECT& clip = transfer.to.writable;
    return {sample_axis({transfer.to_first.x, transfer.to_second.x}, {transfer.from_first.x, transfer.from_second.x},
                        {clip.left, clip.right}, {from.readable.left, from.readable.right}, column_pick),
            sample_axis({transfer.to_first.y, transfer.to_second.y}, {transfer.from_first.y, transfer.from_second.y},
                        {clip.top, clip.bottom}, {from.readable.top, from.readable.bottom}, row_pick)};
}

// COLORONCOLOR: each destination pixel one source pixel.
RECT stretch_picked(const BlockTransfer& transfer, const PixelRows& source, const Conversion& conversion) {
    const SampledAxes axes = sample_axes(transfer, GroupPick::last, GroupPick::first);
    if (axes.empty()) return {};
    const AxisSamples& columns = axes.columns;
    const AxisSamples& rows = axes.rows;
    const auto count = static_cast<std::size_t>(columns.high - columns.low);
    const AxisRange read = columns_read(columns);
    const RowLayout layout(columns, read.low);
    SourceReader reader(source, false);
    RowCombiner combiner(transfer, columns.low, count);
    // A plain copy onto 32 bits lays the pixels straight into the destination.
    const bool in_place = transfer.table == kSourceTable && transfer.to.rows.bits_per_pixel == 32;
    std::vector<Word> gathered(in_place ? 0 : count);
    const Word* previous = nullptr;
    int previous_from = -1;
    for (int y = rows.low; y < rows.high; ++y) {
        const int source_y = rows.from[static_cast<std::size_t>(y - rows.low)];
        Word* out = in_place ? reinterpret_cast<Word*>(transfer.to.rows.row(y)) + columns.low : gathered.data();
        // Rows that enlarging repeats are laid out once.
        if (source_y == previous_from) {
            if (in_place) std::memcpy(out, previous, count * sizeof(Word));
        } else {
            layout.expand(out, reader.row(source_y, read.low, static_cast<std::size_t>(read.high - read.low)));
            conversion.apply(out, count);
            previous_from = source_y;
        }
        previous = out;
        if (!in_place) combiner.combine(y, out);
    }
    return rect_of({columns.low, columns.high}, {rows.low, rows.high});
}

// BLACKONWHITE, WHITEONBLACK: each destination pixel the AND (OR) of its group.
RECT stretch_combined(const BlockTransfer& transfer, const PixelRows& source, const Conversion& conversion,
                      bool with_or) {
    const SampledAxes axes = sample_axes(transfer, GroupPick::all, GroupPick::all);
    if (axes.empty()) return {};
    const AxisSamples& columns = axes.columns;
    const AxisSamples& rows = axes.rows;
    const auto count = static_cast<std::size_t>(columns.high - columns.low);
    const AxisRange read = columns_read(columns);
    const auto read_count = static_cast<std::size_t>(read.high - read.low);
    SourceReader reader(source, false);
    RowCombiner combiner(transfer, columns.low, count);
    std::vector<Word> gathered(count);
    const auto combine = [with_or](Word a, Word b) { return with_or ? a | b : a & b; };
    int gathered_from = -1;
    int gathered_to = -1;
    for (int y = rows.low; y < rows.high; ++y) {
        const auto r = static_cast<std::size_t>(y - rows.low);
        // Rows that enlarging repeats need no second gathering.
        if (rows.from[r] != gathered_from || rows.to[r] != gathered_to) {
            gathered_from = rows.from[r];
            gathered_to = rows.to[r];
            std::fill(gathered.begin(), gathered.end(), with_or ? 0 : kAllOnes);
            for (int source_y = gathered_from; source_y <= gathered_to; ++source_y) {
                const Word* pixels = reader.row(source_y, read.low, read_count);
                for (std::size_t k = 0; k < count; ++k) {
                    Word value = pixels[columns.from[k] - read.low];
                    for (int x = columns.from[k] + 1 - read.low; x <= columns.to[k] - read.low; ++x) {
                        value = combine(value, pixels[x]);
                    }
                    gathered[k] = combine(gathered[k], value);
                }
            }
            conversion.apply(gathered.data(), count);
        }
        combiner.combine(y, gathered.data());
    }
    return rect_of({columns.low, columns.high}, {rows.low, rows.high});
}

// Whether destination coordinates k and k - 1 read the same taps alike.
bool same_taps(const AxisWeights& axis, std::size_t k) {
    if (k == 0) return false;
    const std::uint32_t begin = axis.starts[k], previous = axis.starts[k - 1];
    if (begin - previous != axis.starts[k + 1] - begin) return false;
    for (std::uint32_t t = 0; t < begin - previous; ++t) {
        if (axis.source[begin + t] != axis.source[previous + t] || axis.weight[begin + t] != axis.weight[previous + t]) {
            return false;
        }
    }
    return true;
}

// HALFTONE: each destination pixel the area-weighted average of what it
// covers. Each axis' weights add up to 2^16, so a pixel's sum is its average
// times 2^32. Neighbours that read the same (enlarging) are worked out once.
RECT stretch_halftone(const BlockTransfer& transfer, const PixelRows& source, const Conversion& conversion) {
    const Target& from = *transfer.from;
    const RECT& clip = transfer.to.writable;
    const AxisWeights columns =
        weigh_axis({transfer.to_first.x, transfer.to_second.x}, {transfer.from_first.x, transfer.from_second.x},
                   {clip.left, clip.right}, {from.readable.left, from.readable.right});
    const AxisWeights rows =
        weigh_axis({transfer.to_first.y, transfer.to_second.y}, {transfer.from_first.y, transfer.from_second.y},
                   {clip.top, clip.bottom}, {from.readable.top, from.readable.bottom});
    if (columns.low >= columns.high || rows.low >= rows.high) return {};
    const auto count = static_cast<std::size_t>(columns.high - columns.low);
    const int read_low = *std::min_element(columns.source.begin(), columns.source.end());
    const int read_high = *std::max_element(columns.source.begin(), columns.source.end()) + 1;
    const auto read_count = static_cast<std::size_t>(read_high - read_low);
    // Per column: 1 when it reads what the one before it reads; and the one
    // source column it covers whole, or -1 when it blends several.
    std::vector<std::uint8_t> column_repeats(count);
    std::vector<int> column_whole(count);
    bool every_column_whole = true;
    for (std::size_t k = 0; k < count; ++k) {
        column_repeats[k] = same_taps(columns, k) ? 1 : 0;
        const bool whole = columns.starts[k + 1] - columns.starts[k] == 1;
        column_whole[k] = whole ? columns.source[columns.starts[k]] - read_low : -1;
        every_column_whole = every_column_whole && whole;
    }
    SourceReader reader(source, true);
    RowCombiner combiner(transfer, columns.low, count);
    std::vector<Word> pixels;
    // Per source column, the rows' weighed sums of blue, green and red (each below 2^24).
    std::vector<std::uint32_t> sums(read_count * 3);
    std::vector<Word> averaged(count);
    for (int y = rows.low; y < rows.high; ++y) {
        const auto r = static_cast<std::size_t>(y - rows.low);
        if (!same_taps(rows, r)) {
            // A row that covers one source row whole takes its pixels as they are where the column does too.
            const bool row_whole = rows.starts[r + 1] - rows.starts[r] == 1;
            std::fill(sums.begin(), sums.end(), 0u);
            for (std::uint32_t tap = rows.starts[r]; tap < rows.starts[r + 1]; ++tap) {
                const std::uint32_t weight = rows.weight[tap];
                reader.copy(rows.source[tap], read_low, read_count, pixels);
                conversion.apply(pixels.data(), read_count);
                for (std::size_t c = 0; c < read_count && !(row_whole && every_column_whole); ++c) {
                    sums[3 * c] += weight * (pixels[c] & 0xFFu);
                    sums[3 * c + 1] += weight * ((pixels[c] >> 8) & 0xFFu);
                    sums[3 * c + 2] += weight * ((pixels[c] >> 16) & 0xFFu);
                }
            }
            for (std::size_t k = 0; k < count; ++k) {
                if (column_repeats[k]) {
                    averaged[k] = averaged[k - 1];
                    continue;
                }
                if (row_whole && column_whole[k] >= 0) {
                    averaged[k] = pixels[static_cast<std::size_t>(column_whole[k])] & kColorMask;
                    continue;
                }
                std::uint64_t blue = 0, green = 0, red = 0;
                for (std::uint32_t tap = columns.starts[k]; tap < columns.starts[k + 1]; ++tap) {
                    const std::uint64_t weight = columns.weight[tap];
                    const auto c = static_cast<std::size_t>(columns.source[tap] - read_low);
                    blue += weight * sums[3 * c];
                    green += weight * sums[3 * c + 1];
                    red += weight * sums[3 * c + 2];
                }
                constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
                const auto channel = [](std::uint64_t sum) { return static_cast<Word>((sum + kHalf) >> 32); };
                averaged[k] = channel(blue) | (channel(green) << 8) | (channel(red) << 16);
            }
        }
        combiner.combine(y, averaged.data());
    }
    return rect_of({columns.low, columns.high}, {rows.low, rows.high});
}

}  // namespace

RECT transfer_block(const BlockTransfer& transfer) {
    const bool uses_source = rop_uses(transfer.table, kSourceTable);
    const bool uses_pattern = rop_uses(transfer.table, kPatternTable);
    if (uses_pattern && transfer.pattern.kind == Paint::Kind::none) return {};
    if (!uses_source) return without_source(transfer);
    if (!transfer.from) return {};
    const Conversion conversion = conversion_of(transfer);
    const auto length = [](POINT first, POINT second) {
        return POINT{second.x - first.x, second.y - first.y};
    };
    const POINT to_size = length(transfer.to_first, transfer.to_second);
    const POINT from_size = length(transfer.from_first, transfer.from_second);
    if (from_size.x == 0 || from_size.y == 0) return {};
    if (to_size.x == from_size.x && to_size.y == from_size.y) return one_for_one(transfer, conversion);

    std::unique_ptr<SurfaceCopy> snapshot;
    if (transfer.from->rows.top == transfer.to.rows.top) snapshot = std::make_unique<SurfaceCopy>(transfer.from->rows);
    const PixelRows& source = snapshot ? snapshot->rows : transfer.from->rows;
    int mode = transfer.stretch_mode;
    if (mode == HALFTONE && transfer.to.rows.bits_per_pixel == 1) mode = COLORONCOLOR;
    if (mode == HALFTONE) return stretch_halftone(transfer, source, conversion);
    if (mode == COLORONCOLOR) return stretch_picked(transfer, source, conversion);
    return stretch_combined(transfer, source, conversion, mode == WHITEONBLACK);
}

}  // namespace kelvo::gdi
