/*
 * The rows and columns of an ellipse region (see ellipse_rows.h).
 *
 * Depends on ellipse_rows.h and wide_math.h.
 */
#include "platform/gdi/raster/ellipse_rows.h"

#include <algorithm>

namespace kelvo::gdi {

namespace {

// The first x in [low, high] for which `passes` holds, given that it fails
// before that x and holds from there on; high + 1 when it never holds. Starts
// at `low` and gallops, so a first pass near `low` costs few tests.
template <class Passes>
std::int64_t first_passing(std::int64_t low, std::int64_t high, const Passes& passes) {
    if (low > high) {
        return high + 1;
    }
    if (passes(low)) {
        return low;
    }
    // passes(failing) is false; find a passing x above it, doubling the step.
    std::int64_t failing = low;
    std::int64_t step = 1;
    std::int64_t passing = high + 1;
    while (failing + step <= high) {
        if (passes(failing + step)) {
            passing = failing + step;
            break;
        }
        failing += step;
        step *= 2;
    }
    if (passing > high) {
        if (failing == high || !passes(high)) {
            return high + 1;
        }
        passing = high;
    }
    while (passing - failing > 1) {
        const std::int64_t middle = failing + (passing - failing) / 2;
        if (passes(middle)) {
            passing = middle;
        } else {
            failing = middle;
        }
    }
    return passing;
}

}  // namespace

EllipseRows::EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                         std::int64_t low, std::int64_t high) {
    if (left > right || top > bottom) {
        return;
    }
    empty_ = false;
    a_ = right - left;
    b_ = bottom - top;
    b1_ = b_ & 1;
    rectangle_ = a_ <= 1 || b_ <= 1;
    if (rectangle_) {
        return;
    }
    last_column_ = a_ / 2;
    narrow_ = a_ < (std::int64_t{1} << 15) && b_ < (std::int64_t{1} << 15);
    if (narrow_) {
        a2_ = static_cast<std::uint64_t>(a_) * static_cast<std::uint64_t>(a_);
        b2_ = static_cast<std::uint64_t>(b_) * static_cast<std::uint64_t>(b_);
    } else {
        a2_wide_ = square_wide(static_cast<std::uint64_t>(a_));
        b2_wide_ = square_wide(static_cast<std::uint64_t>(b_));
    }
    // Rows n of the asked range and the margins; the walk is out of rows
    // within B of the middle whatever the range.
    first_kept_ = std::max<std::int64_t>((std::max(low, b1_) - b1_) / 2 - kMargin, 0);
    const std::int64_t last_kept = std::min((std::max(high, b1_) - b1_) / 2 + kMargin, b_);
    if (first_kept_ > last_kept) {
        first_kept_ = last_kept + 1;
    }
    entries_.reserve(static_cast<std::size_t>(last_kept - first_kept_ + 1));
    if (a_ < kNarrowTermLimit && b_ < kNarrowTermLimit) {
        walk_by_additions<std::int64_t>(last_kept);
        return;
    }
    if (a_ < kWideTermLimit && b_ < kWideTermLimit) {
        walk_by_additions<Int128>(last_kept);
        return;
    }
    std::int64_t start = 0;
    std::int64_t entry = 0;
    start_near_kept_rows(start, entry);
    for (std::int64_t n = start; n <= last_kept; ++n) {
        if (n > start) {
            entry = entry_after(n - 1, entry);
            if (entry == kNone) {
                last_row_ = n - 1;
                return;
            }
        }
        if (n >= first_kept_) {
            entries_.push_back(entry);
        }
    }
    last_row_ = last_kept;
}

// Where the walk starts: the middle row, or, when the first kept row is far
// from it, a row shortly before that one whose entry known_entry settles.
void EllipseRows::start_near_kept_rows(std::int64_t& row, std::int64_t& entry) const {
    row = 0;
    entry = 0;
    if (first_kept_ <= kFarRows) {
        return;
    }
    for (std::int64_t m = first_kept_; m >= std::max<std::int64_t>(first_kept_ - kFarRows, 2); --m) {
        const std::int64_t known = known_entry(m);
        if (known != kNone) {
            row = m;
            entry = known;
            return;
        }
    }
}

template <class Term>
void EllipseRows::walk_by_additions(std::int64_t last_kept) {
    const Term a2 = static_cast<Term>(a_) * a_;
    const Term b2 = static_cast<Term>(b_) * b_;
    const Term dx0 = 4 * (1 - static_cast<Term>(a_)) * b2;
    const Term dy0 = 4 * static_cast<Term>(b1_ + 1) * a2;
    const Term err0 = dx0 + dy0 + static_cast<Term>(b1_) * a2;
    std::int64_t i = 0;
    std::int64_t n = 0;
    Term dx = dx0;
    Term dy = dy0;
    Term err = err0;
    // The error terms at pixel (i, n), in closed form: for a jump.
    const auto place = [&](std::int64_t column, std::int64_t row) {
        const Term c = column;
        const Term r = row;
        dx = dx0 + 8 * b2 * c;
        dy = dy0 + 8 * a2 * r;
        err = err0 + r * dy0 + 4 * a2 * r * (r + 1) + c * dx0 + 4 * b2 * c * (c + 1);
    };
    const auto keep = [&](std::int64_t row, std::int64_t entry) {
        if (row >= first_kept_) {
            entries_.push_back(entry);
        }
    };
    start_near_kept_rows(n, i);
    if (n > 0) {
        place(i, n);
    }
    int along = 0;  // steps along the current row
    int down = 0;   // steps down the current column
    keep(n, i);
    for (;;) {
        const Term e = 2 * err;
        const bool outwards = e <= dy;
        const bool inwards = e >= dx;
        if (outwards) {
            ++n;
            dy += 8 * a2;
            err += dy;
        }
        if (inwards) {
            ++i;
            dx += 8 * b2;
            err += dx;
        }
        if (i > last_column_) {
            last_row_ = outwards ? n - 1 : n;  // a row entered past the middle column is not the walk's
            return;
        }
        if (outwards && n > last_kept) {
            last_row_ = last_kept;
            return;
        }
        if (outwards) {
            keep(n, i);
        }
        along = outwards ? 0 : along + 1;
        down = inwards ? 0 : down + 1;
        if (along == kLongRun) {
            // A flat stretch: find where the walk leaves this row and carry on from there.
            const std::int64_t exit = first_outwards(n, i);
            if (exit == kNone) {
                last_row_ = n;
                return;
            }
            i = exit;
            place(i, n);
            along = 0;
        } else if (down == kLongRun) {
            // A steep stretch: find the row where the walk leaves this column; every
            // row on the way is entered here.
            const std::int64_t leave =
                first_passing(n, b_, [&](std::int64_t row) { return steps_inwards(i, row); });
            for (std::int64_t row = n + 1; row <= std::min(leave, last_kept); ++row) {
                keep(row, i);
            }
            if (leave > last_kept) {
                last_row_ = last_kept;
                return;
            }
            n = leave;
            place(i, n);
            down = 0;
        }
    }
}

bool EllipseRows::steps_outwards(std::int64_t i, std::int64_t n) const {
    // NOTE: 0 <= i <= A / 2 and A >= 2, so A - 1 - i >= 0.
    if (narrow_) {
        const auto left = static_cast<std::uint64_t>(4 * n * n + 4 * n + 4 * b1_ * n + 3 * b1_ + 2);
        const auto right = static_cast<std::uint64_t>(4 * (i + 1)) * static_cast<std::uint64_t>(a_ - 1 - i);
        return a2_ * left <= b2_ * right;
    }
    const Uint128 left = static_cast<Uint128>(4) * static_cast<Uint128>(n) * static_cast<Uint128>(n) +
                         static_cast<Uint128>(4 * n + 4 * b1_ * n + 3 * b1_ + 2);
    const Uint128 right = static_cast<Uint128>(4 * (i + 1)) * static_cast<Uint128>(a_ - 1 - i);
    return multiply_wide(a2_wide_, left) <= multiply_wide(b2_wide_, right);
}

bool EllipseRows::steps_inwards(std::int64_t i, std::int64_t n) const {
    if (narrow_) {
        const auto left = static_cast<std::uint64_t>(4 * n * n + 4 * n + 4 * (b1_ + 1) * (n + 1) + b1_);
        const auto right = 2 * (static_cast<std::uint64_t>(2 * i) * static_cast<std::uint64_t>(a_ - 1 - i) +
                                static_cast<std::uint64_t>(a_ - 1));
        return a2_ * left >= b2_ * right;
    }
    const Uint128 left = static_cast<Uint128>(4) * static_cast<Uint128>(n) * static_cast<Uint128>(n) +
                         static_cast<Uint128>(4 * n + 4 * (b1_ + 1) * (n + 1) + b1_);
    const Uint128 right = 2 * (static_cast<Uint128>(2 * i) * static_cast<Uint128>(a_ - 1 - i) +
                               static_cast<Uint128>(a_ - 1));
    return multiply_wide(b2_wide_, right) <= multiply_wide(a2_wide_, left);
}

// The first pixel at or after `from` in row n from which the walk steps
// outwards, or kNone when the walk passes the middle column first.
std::int64_t EllipseRows::first_outwards(std::int64_t n, std::int64_t from) const {
    // The test is monotone up to (A - 1) / 2; for an even A the middle column
    // A / 2 lies one further and is tried on its own.
    const std::int64_t monotone_end = (a_ - 1) / 2;
    const std::int64_t i = first_passing(from, monotone_end, [&](std::int64_t x) { return steps_outwards(x, n); });
    if (i <= monotone_end) {
        return i;
    }
    if (last_column_ > monotone_end && last_column_ >= from && steps_outwards(last_column_, n)) {
        return last_column_;
    }
    return kNone;
}

std::int64_t EllipseRows::entry_after(std::int64_t n, std::int64_t entry) const {
    const std::int64_t exit = first_outwards(n, entry);
    if (exit == kNone) {
        return kNone;
    }
    const std::int64_t next = exit + (steps_inwards(exit, n) ? 1 : 0);
    return next > last_column_ ? kNone : next;
}

// The entry of row m when the rows before it settle it: in a row where the
// walk steps outwards further in than in the row before (Q(m - 2) < Q(m - 1),
// Q the first pixel that steps outwards) and no further in than the first
// pixel of the row before that does not step inwards (P(m - 2) <= Q(m - 1)).
// The walk enters any row n no further in than max(P(n - 1), Q(n - 1) + 1)
// (it enters at the pixel it left the row before from, or one further, and
// leaves that row where it first steps outwards unless it entered further
// in), so it entered row m - 1 at Q(m - 1) or before, left it from Q(m - 1),
// and entered row m there, or one further in when it also stepped inwards.
// kNone when that does not hold, or near the middle column.
std::int64_t EllipseRows::known_entry(std::int64_t m) const {
    const std::int64_t outwards = first_outwards(m - 1, 0);
    const std::int64_t outwards_before = first_outwards(m - 2, 0);
    if (outwards == kNone || outwards_before == kNone || outwards_before + 1 > outwards) {
        return kNone;
    }
    const std::int64_t not_inwards_before =
        first_passing(0, last_column_, [&](std::int64_t x) { return !steps_inwards(x, m - 2); });
    if (not_inwards_before > outwards) {
        return kNone;
    }
    const std::int64_t entry = outwards + (steps_inwards(outwards, m - 1) ? 1 : 0);
    return entry + 2 <= last_column_ ? entry : kNone;
}

// The entry of row n; rows before the kept ones are walked again.
std::int64_t EllipseRows::entry_of(std::int64_t n) const {
    if (n > last_row_) {
        return kNone;
    }
    if (n >= first_kept_) {
        return entries_[static_cast<std::size_t>(n - first_kept_)];
    }
    std::int64_t entry = 0;
    for (std::int64_t row = 0; row < n && entry != kNone; ++row) {
        entry = entry_after(row, entry);
    }
    return entry;
}

std::int64_t EllipseRows::half_width_walking(std::int64_t k) const {
    const std::int64_t entry = entry_of((k - b1_) / 2);
    return entry == kNone ? -1 : a_ - 2 * entry;
}

std::int64_t EllipseRows::half_height_after(std::int64_t m, std::int64_t taller) const {
    if (empty_ || m < 0 || m > a_ || taller < 0) {
        return -1;
    }
    if (rectangle_) {
        return b_;
    }
    const std::int64_t column = (a_ - m) / 2;
    std::int64_t index = std::min((std::max(taller, b1_) - b1_) / 2, last_row_) - first_kept_;
    if (index < 0) {
        return half_height(m);
    }
    while (index >= 0 && entries_[static_cast<std::size_t>(index)] > column) {
        --index;
    }
    const std::int64_t row = std::max<std::int64_t>(first_kept_ + index, 0);
    return 2 * row + b1_;
}

std::int64_t EllipseRows::half_height(std::int64_t m) const {
    if (empty_ || m < 0 || m > a_) {
        return -1;
    }
    if (rectangle_) {
        return b_;
    }
    const std::int64_t column = (a_ - m) / 2;
    // The kept rows' entries never decrease: find the last one at most `column`.
    const auto reaches = [&](std::int64_t index) { return entries_[static_cast<std::size_t>(index)] <= column; };
    const auto kept = static_cast<std::int64_t>(entries_.size());
    std::int64_t row;
    if (kept == 0 || !reaches(0)) {
        // Short of the kept rows: reported as reaching the row before them.
        row = first_kept_ - 1;
        if (row < 0) {
            row = 0;
        }
    } else {
        std::int64_t low = 0;
        std::int64_t high = kept - 1;
        while (low < high) {
            const std::int64_t middle = low + (high - low + 1) / 2;
            if (reaches(middle)) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        row = first_kept_ + low;
    }
    return 2 * row + b1_;
}

}  // namespace kelvo::gdi
