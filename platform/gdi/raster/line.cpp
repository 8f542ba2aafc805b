/*
 * draw_line: the 1-pixel line as a Bresenham walk along its major axis.
 *
 * The walk visits only pixels inside the clip: the range of steps whose
 * major coordinate lies within the clip is cut further to the steps whose
 * minor coordinate does (the minor offset only grows along the line, so each
 * bound is one division), and the error term is set up exactly at the first
 * of them from the closed form of line_geometry.h. A line far outside the
 * canvas therefore costs no more than its visible part and gives exactly the
 * pixels the whole line gives there.
 * Depends on raster.h, clip_bounds.h, line_geometry.h, wide_math.h.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/line_geometry.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {
namespace {

// The smallest integer not below numerator / denominator (denominator > 0).
Int128 ceil_div(Int128 numerator, Int128 denominator) {
    const Int128 quotient = numerator / denominator;
    return quotient * denominator < numerator ? quotient + 1 : quotient;
}

// The steps [first, last] of the line inside the clip; false when there are none.
bool visible_steps(const LineAxes& axes, DevicePoint from, const ClipBounds& clip, std::int64_t& first,
                   std::int64_t& last) {
    const std::int64_t major_start = axes.x_major ? from.x : from.y;
    const std::int64_t minor_start = axes.x_major ? from.y : from.x;
    const std::int64_t major_low = axes.x_major ? clip.left : clip.top;
    const std::int64_t major_high = (axes.x_major ? clip.right : clip.bottom) - 1;
    const std::int64_t minor_low = axes.x_major ? clip.top : clip.left;
    const std::int64_t minor_high = (axes.x_major ? clip.bottom : clip.right) - 1;

    // Along the major axis.
    Int128 low = axes.major_sign > 0 ? major_low - major_start : major_start - major_high;
    Int128 high = axes.major_sign > 0 ? major_high - major_start : major_start - major_low;
    low = std::max<Int128>(low, 0);
    high = std::min<Int128>(high, axes.major - 1);

    // Across it: the minor offset k must lie in [k_low, k_high].
    const std::int64_t k_low = axes.minor_sign > 0 ? minor_low - minor_start : minor_start - minor_high;
    const std::int64_t k_high = axes.minor_sign > 0 ? minor_high - minor_start : minor_start - minor_low;
    if (k_high < 0) return false;
    const Int128 twice_major = static_cast<Int128>(2) * axes.major;
    if (axes.minor == 0) {
        if (k_low > 0) return false;
    } else {
        const Int128 twice_minor = static_cast<Int128>(2) * axes.minor;
        // offset(i) >= k_low  <=>  2 i minor >= 2 major k_low - major + bias
        if (k_low > 0) low = std::max(low, ceil_div(twice_major * k_low - axes.major + axes.bias, twice_minor));
        // offset(i) <= k_high  <=>  2 i minor < 2 major (k_high + 1) - major + bias
        const Int128 limit = twice_major * (k_high + 1) - axes.major + axes.bias;
        high = std::min(high, ceil_div(limit, twice_minor) - 1);
    }
    if (low > high) return false;
    first = static_cast<std::int64_t>(low);
    last = static_cast<std::int64_t>(high);
    return true;
}

template <bool kStyled>
void walk(const Canvas& canvas, const LineAxes& axes, DevicePoint from, std::int64_t first,
                   std::int64_t last, const LinePen& pen, std::uint64_t phase, std::uint64_t period) {
    const Int128 numerator = minor_numerator(axes, first);
    const std::int64_t twice_major = 2 * axes.major;
    const std::int64_t twice_minor = 2 * axes.minor;
    const auto offset = static_cast<std::int64_t>(numerator / twice_major);
    std::int64_t error = static_cast<std::int64_t>(numerator % twice_major);

    const std::int64_t major_at = first * axes.major_sign;
    const std::int64_t minor_at = offset * axes.minor_sign;
    const int x = static_cast<int>(from.x + (axes.x_major ? major_at : minor_at));
    const int y = static_cast<int>(from.y + (axes.x_major ? minor_at : major_at));
    std::uint32_t* pixel = canvas_row(canvas, y) + x;
    const std::ptrdiff_t x_step = axes.x_major ? axes.major_sign : axes.minor_sign;
    const std::ptrdiff_t y_step = (axes.x_major ? axes.minor_sign : axes.major_sign) * canvas.stride;
    const std::ptrdiff_t major_step = axes.x_major ? x_step : y_step;
    const std::ptrdiff_t minor_step = axes.x_major ? y_step : x_step;

    int run = 0;
    std::uint64_t left_in_run = 0;
    if (kStyled) run = pattern_run_at(pen, (phase + static_cast<std::uint64_t>(first)) % period, left_in_run);

    for (std::int64_t i = first;; ++i) {
        if (!kStyled || run % 2 == 0) {
            *pixel = mixed(pen.rop2, pen.pixel, *pixel);
        } else if (pen.fill_gaps) {
            *pixel = mixed(pen.rop2, pen.gap_pixel, *pixel);
        }
        if (i == last) break;
        if (kStyled) {
            while (--left_in_run == 0) {
                run = run + 1 == pen.run_count ? 0 : run + 1;
                left_in_run = pen.runs[run] + 1;
            }
        }
        pixel += major_step;
        error += twice_minor;
        if (error >= twice_major) {
            error -= twice_major;
            pixel += minor_step;
        }
    }
}

}  // namespace

std::uint64_t draw_line(const Canvas& canvas, DevicePoint from, DevicePoint to, const LinePen& pen,
                        std::uint64_t phase) {
    const LineAxes axes = line_axes(from, to);
    const std::uint64_t period = pattern_period(pen);
    phase = period == 0 ? 0 : phase % period;
    const std::uint64_t next_phase = period == 0 ? 0 : (phase + static_cast<std::uint64_t>(axes.major)) % period;
    const ClipBounds clip = usable_clip(canvas);
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (axes.major == 0 || clip.empty() || !visible_steps(axes, from, clip, first, last)) return next_phase;
    if (period == 0) {
        walk<false>(canvas, axes, from, first, last, pen, phase, period);
    } else {
        walk<true>(canvas, axes, from, first, last, pen, phase, period);
    }
    return next_phase;
}

}  // namespace kelvo::gdi
