/*
 * The rows (or columns) of one ellipse region, for draw_ellipse.
 *
 * The region of a box l..r, t..b (edges included) is what the platform's
 * ellipse covers: its outline is traced, a quarter at a time, by a walk of
 * the Bresenham kind over the pixels of the box, and the region is every
 * pixel between the traced points of a row. With A = r - l and B = b - t the
 * walk starts at the left edge in the middle row (the two middle rows when B
 * is odd, b1 = B & 1) and moves right and outwards, one pixel at a time, until
 * it passes the middle column; its other three quarters are mirror images.
 * At the walk's pixel i columns in from the left and n rows out from the
 * middle it steps
 *   outwards  when A^2 (4n^2 + 4n + 4 b1 n + 3 b1 + 2) <= 4 B^2 (i + 1)(A - 1 - i),
 *   inwards   when A^2 (4n^2 + 4n + 4 (b1 + 1)(n + 1) + b1) >= 2 B^2 (2i (A - 1 - i) + A - 1),
 * both at once when both hold. (These are the usual error terms of such a
 * walk, the error being that of the diagonal neighbour, rearranged so that
 * both sides are non-negative.) Row n of the region starts where the walk
 * first enters it, entry(n); a row the walk never reaches is empty, so a
 * long thin ellipse can stop short of its box's top and bottom.
 *
 * Boxes of at most two pixels across either way (A <= 1 or B <= 1) are
 * rectangles: the region is the whole box.
 *
 * Each row is centred on the box, so it is reported as its half-width in
 * doubled coordinates, h = A - 2 entry(n), with the parity of A; the row's
 * |Y| = 2n + b1. A column's doubled half-height is 2N + b1 for the last row
 * N whose entry reaches it.
 *
 * Both tests are monotone along a row, so the walk across a row is a search
 * for the first pixel that steps outwards, started where the previous row
 * was entered. A row's entry depends on the rows before it, so a region walks
 * once over the rows a figure can show and keeps their entries: the caller
 * names the |Y| range it will ask about. The walk starts from the middle, or
 * from a row shortly before the range whose entry the rows before it settle
 * (see known_entry in the .cpp); rows past the range are not walked, and a column that reaches past the range is
 * reported as reaching a little past it (far enough that the pixels it hides
 * lie outside the range).
 *
 * Limits: the tests are exact in 64 bits when A and B are below 2^15 and in
 * 256 bits beyond; boxes must span less than 2^34. Time grows with the rows
 * from the middle to the far end of the range, memory with the range.
 * Depends on wide_math.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_ELLIPSE_ROWS_H
#define KELVO_PLATFORM_GDI_RASTER_ELLIPSE_ROWS_H

#include <cstdint>
#include <vector>

#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {

class EllipseRows {
public:
    // The region of the box left..right, top..bottom (an inverted box is
    // empty), to be asked about the rows whose |Y| lies in low..high.
    EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t low,
                std::int64_t high);

    bool empty() const { return empty_; }

    // h of the row whose |Y| is k, or -1 when that row is empty.
    std::int64_t half_width(std::int64_t k) const {
        if (empty_ || k < 0 || k > b_) {
            return -1;
        }
        if (rectangle_) {
            return a_;
        }
        const std::int64_t n = (k - b1_) / 2;
        if (n > last_row_) {
            return -1;
        }
        if (n >= first_kept_) {
            return a_ - 2 * entries_[static_cast<std::size_t>(n - first_kept_)];
        }
        return half_width_walking(k);
    }
    // The doubled half-height of the column whose |X| is m, or -1 when it is empty.
    std::int64_t half_height(std::int64_t m) const;
    // The same, given `taller`: the half-height of the column two nearer the centre.
    std::int64_t half_height_after(std::int64_t m, std::int64_t taller) const;

private:
    static constexpr std::int64_t kNone = -1;
    // Rows kept beyond each end of the asked range, so that a figure's tests
    // one or two rows outside it still see the true region.
    static constexpr std::int64_t kMargin = 3;
    // Boxes below these both ways are walked with error terms kept by
    // additions, as the walk is usually written: 64-bit ones (below 2^60)
    // and 128-bit ones (below 2^124). Larger boxes search row by row.
    static constexpr std::int64_t kNarrowTermLimit = std::int64_t{1} << 14;
    static constexpr std::int64_t kWideTermLimit = std::int64_t{1} << 30;
    // Steps along one row, or down one column, after which the walk searches
    // for where the run ends instead.
    static constexpr int kLongRun = 16;
    // A walk to rows further than this from the middle starts near them when
    // it can (known_entry), looking as far back again for a place to start.
    static constexpr std::int64_t kFarRows = 64;

    bool steps_outwards(std::int64_t i, std::int64_t n) const;
    bool steps_inwards(std::int64_t i, std::int64_t n) const;
    std::int64_t first_outwards(std::int64_t n, std::int64_t from) const;
    std::int64_t entry_after(std::int64_t n, std::int64_t entry) const;
    std::int64_t entry_of(std::int64_t n) const;
    std::int64_t half_width_walking(std::int64_t k) const;
    std::int64_t known_entry(std::int64_t m) const;
    void start_near_kept_rows(std::int64_t& row, std::int64_t& entry) const;
    template <class Term>
    void walk_by_additions(std::int64_t last_kept);

    bool empty_ = true;
    bool rectangle_ = false;  // at most two pixels across: the whole box
    std::int64_t a_ = 0;
    std::int64_t b_ = 0;
    std::int64_t b1_ = 0;
    std::int64_t last_column_ = 0;  // A / 2: the walk ends past it
    bool narrow_ = true;            // A, B < 2^15: the tests fit in 64 bits
    std::uint64_t a2_ = 0;
    std::uint64_t b2_ = 0;
    Uint128 a2_wide_ = 0;
    Uint128 b2_wide_ = 0;
    // The entries of rows first_kept_ .. last_row_: the last kept row, or the
    // last row of all when the walk ended among the kept ones.
    std::vector<std::int64_t> entries_;
    std::int64_t first_kept_ = 0;
    std::int64_t last_row_ = 0;
};

// The half-widths of a region's rows (or half-heights of its columns) k,
// k + 2, k + 4, ... in turn.
class RowWalker {
public:
    enum class Lines { rows, columns };

    RowWalker(const EllipseRows& rows, std::int64_t k, Lines lines = Lines::rows)
        : rows_(rows), k_(k), by_columns_(lines == Lines::columns), h_(measure()) {}

    std::int64_t half_width() const { return h_; }

    // Moves to the next line out (k + 2).
    void advance() {
        k_ += 2;
        if (h_ >= 0) {
            h_ = by_columns_ ? rows_.half_height_after(k_, h_) : rows_.half_width(k_);
        }
    }

private:
    std::int64_t measure() const { return by_columns_ ? rows_.half_height(k_) : rows_.half_width(k_); }

    const EllipseRows& rows_;
    std::int64_t k_;
    bool by_columns_;
    std::int64_t h_;
};

}  // namespace kelvo::gdi

#endif
