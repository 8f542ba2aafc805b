/*
 * The rows of one ellipse region, found exactly and fast, for draw_ellipse.
 *
 * A box l..r, t..b (edges included) is measured in doubled coordinates
 * centred on it: pixel (x, y) has X = 2x - (l + r) and Y = 2y - (t + b); the
 * half-extents are A = r - l and B = b - t. The region is the set of pixels of
 * the box with X^2 B^2 + Y^2 A^2 <= A^2 B^2. It is symmetric in X and in Y, so
 * each row is one run of X values -h..h (h has the parity of A) that depends
 * only on k = |Y|.
 *
 * half_width() estimates h in floating point and lets an exact integer test
 * move it to the right value; the test is 64-bit when A * B < 2^32 and
 * 256-bit otherwise, so every box of int edges grown by any pen is exact.
 * half_width_after() steps down from a row nearer the centre. RowWalker visits
 * the rows outwards and, for boxes with A * B < 2^31, keeps the exact residual
 * A^2 (B^2 - k^2) - h^2 B^2 up to date with a few additions per row, in the
 * manner of the midpoint circle algorithm; where the outline is flat and h
 * drops by many steps per row it re-estimates instead.
 *
 * Limits: boxes are given in 64-bit coordinates and must span less than 2^34.
 * Depends on wide_math.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_ELLIPSE_ROWS_H
#define KELVO_PLATFORM_GDI_RASTER_ELLIPSE_ROWS_H

#include <cstdint>

#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {

class EllipseRows {
public:
    // The region of the box left..right, top..bottom; an inverted box is empty.
    EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

    bool empty() const { return empty_; }

    // h of the row whose |Y| is k, or -1 when that row is empty.
    std::int64_t half_width(std::int64_t k) const;
    // The same, given `wider`: h of a row nearer the centre (a smaller k).
    std::int64_t half_width_after(std::int64_t k, std::int64_t wider) const;

private:
    friend class RowWalker;

    std::int64_t estimate(std::int64_t k) const;
    template <class Fits>
    std::int64_t settle(std::int64_t x, const Fits& fits) const;
    template <class Fits>
    std::int64_t step_down(std::int64_t k, std::int64_t wider, const Fits& fits) const;

    bool empty_ = true;
    std::int64_t a_ = 0;
    std::int64_t b_ = 0;
    bool narrow_ = true;  // A * B < 2^32: the test fits in 64 bits
    std::uint64_t a2_ = 0;
    std::uint64_t b2_ = 0;
    Uint128 a2_wide_ = 0;
    Uint128 b2_wide_ = 0;
    double slope_ = 0;  // A / B
};

// The half-widths of a region's rows k, k + 2, k + 4, ... in turn.
class RowWalker {
public:
    RowWalker(const EllipseRows& rows, std::int64_t k) : rows_(rows), k_(k), h_(rows.half_width(k)) {
        additive_ = !rows.empty_ && rows.a_ > 0 && rows.b_ > 0 && rows.narrow_ &&
                    rows.a2_ * rows.b2_ < (std::uint64_t{1} << 62);
        if (additive_) {
            // Copies, so that the loop keeps them in registers while it stores.
            a2_ = static_cast<std::int64_t>(rows.a2_);
            b2_ = static_cast<std::int64_t>(rows.b2_);
            last_k_ = rows.b_;
            if (h_ >= 0) {
                residual_ = residual_at(h_);
            }
        }
    }

    std::int64_t half_width() const { return h_; }

    // Moves to the next row out (k + 2).
    void advance() {
        k_ += 2;
        if (h_ < 0) {
            return;  // rows further out are no wider
        }
        if (!additive_ || k_ > last_k_) {
            h_ = rows_.half_width_after(k_, h_);
            return;
        }
        // (k + 2)^2 - k^2 = 4k + 4, with k the previous row.
        residual_ -= a2_ * (4 * k_ - 4);
        for (int step = 0; residual_ < 0; ++step) {
            if (step == kStepsBeforeEstimate) {
                h_ = rows_.half_width(k_);
                if (h_ >= 0) {
                    residual_ = residual_at(h_);
                }
                return;
            }
            // h^2 - (h - 2)^2 = 4h - 4.
            residual_ += b2_ * (4 * h_ - 4);
            h_ -= 2;
            if (h_ < 0) {
                h_ = -1;
                return;
            }
        }
    }

private:
    static constexpr int kStepsBeforeEstimate = 4;

    std::int64_t residual_at(std::int64_t h) const { return a2_ * (b2_ - k_ * k_) - h * h * b2_; }

    const EllipseRows& rows_;
    std::int64_t k_;
    std::int64_t h_;
    bool additive_ = false;
    std::int64_t a2_ = 0;
    std::int64_t b2_ = 0;
    std::int64_t last_k_ = 0;
    std::int64_t residual_ = 0;
};

}  // namespace kelvo::gdi

#endif
