/*
 * Exact row half-widths of an ellipse region (see ellipse_rows.h).
 *
 * Depends on ellipse_rows.h and wide_math.h.
 */
#include "platform/gdi/raster/ellipse_rows.h"

#include <cmath>

namespace kelvo::gdi {

namespace {

// How far half_width_after walks before it falls back to an estimate.
constexpr int kStepsBeforeEstimate = 3;

}  // namespace

EllipseRows::EllipseRows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (left > right || top > bottom) {
        return;
    }
    empty_ = false;
    a_ = right - left;
    b_ = bottom - top;
    narrow_ = a_ < (std::int64_t{1} << 32) && b_ < (std::int64_t{1} << 32) &&
              static_cast<std::uint64_t>(a_) * static_cast<std::uint64_t>(b_) < (std::uint64_t{1} << 32);
    if (narrow_) {
        a2_ = static_cast<std::uint64_t>(a_) * static_cast<std::uint64_t>(a_);
        b2_ = static_cast<std::uint64_t>(b_) * static_cast<std::uint64_t>(b_);
    }
    a2_wide_ = square_wide(static_cast<std::uint64_t>(a_));
    b2_wide_ = square_wide(static_cast<std::uint64_t>(b_));
    slope_ = b_ > 0 ? static_cast<double>(a_) / static_cast<double>(b_) : 0.0;
}

// A guess at h for row k (0 < k <= B), within a step or two of the truth.
std::int64_t EllipseRows::estimate(std::int64_t k) const {
    // (B - k)(B + k) rather than B^2 - k^2: no cancellation for huge boxes.
    const double span = std::sqrt(static_cast<double>(b_ - k) * static_cast<double>(b_ + k)) * slope_;
    std::int64_t x = span >= static_cast<double>(a_) ? a_ : static_cast<std::int64_t>(span);
    if (((x ^ a_) & 1) != 0) {
        --x;  // h has the parity of A
    }
    return x;
}

// Moves a guess x (parity of A, at most A) to the largest x that fits.
template <class Fits>
std::int64_t EllipseRows::settle(std::int64_t x, const Fits& fits) const {
    if (x >= 0 && !fits(x)) {
        do {
            x -= 2;
        } while (x >= 0 && !fits(x));
        return x < 0 ? -1 : x;
    }
    while (x + 2 <= a_ && fits(x + 2)) {
        x += 2;
    }
    return x < 0 ? -1 : x;
}

// Walks down from `wider` a few steps; estimates when the row is much narrower.
template <class Fits>
std::int64_t EllipseRows::step_down(std::int64_t k, std::int64_t wider, const Fits& fits) const {
    std::int64_t x = wider;
    for (int step = 0; step < kStepsBeforeEstimate; ++step, x -= 2) {
        if (x < 0) {
            return -1;
        }
        if (fits(x)) {
            return x;
        }
    }
    const std::int64_t guess = estimate(k);
    return settle(guess < x ? guess : x, fits);
}

std::int64_t EllipseRows::half_width(std::int64_t k) const {
    if (empty_ || k > b_) {
        return -1;
    }
    // A flat box is its middle row; a thin one its middle column.
    if (b_ == 0 || a_ == 0) {
        return a_;
    }
    if (narrow_) {
        const std::uint64_t limit = a2_ * (b2_ - static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(k));
        const auto fits = [&](std::int64_t x) {
            return static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(x) * b2_ <= limit;
        };
        return settle(estimate(k), fits);
    }
    const Uint256 limit = multiply_wide(a2_wide_, static_cast<Uint128>(b_ - k) * static_cast<std::uint64_t>(b_ + k));
    const auto fits = [&](std::int64_t x) {
        return multiply_wide(square_wide(static_cast<std::uint64_t>(x)), b2_wide_) <= limit;
    };
    return settle(estimate(k), fits);
}

std::int64_t EllipseRows::half_width_after(std::int64_t k, std::int64_t wider) const {
    if (empty_ || k > b_ || wider < 0) {
        return -1;
    }
    if (b_ == 0 || a_ == 0) {
        return a_;
    }
    if (wider > a_) {
        wider = a_;
    }
    if (narrow_) {
        const std::uint64_t limit = a2_ * (b2_ - static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(k));
        const auto fits = [&](std::int64_t x) {
            return static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(x) * b2_ <= limit;
        };
        return step_down(k, wider, fits);
    }
    const Uint256 limit = multiply_wide(a2_wide_, static_cast<Uint128>(b_ - k) * static_cast<std::uint64_t>(b_ + k));
    const auto fits = [&](std::int64_t x) {
        return multiply_wide(square_wide(static_cast<std::uint64_t>(x)), b2_wide_) <= limit;
    };
    return step_down(k, wider, fits);
}

}  // namespace kelvo::gdi
