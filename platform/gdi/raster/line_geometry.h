/*
 * What the line walk and its reference share: a line's axes, the closed form
 * of its minor coordinate, and the pen pattern's lookup.
 *
 * A line of `major` steps along one axis and `minor` along the other puts
 * pixel i (0 <= i < major) at i steps along the major axis and
 * floor((2 * i * minor + major - bias) / (2 * major)) along the minor one,
 * where bias is 1 when the minor axis runs towards larger coordinates and 0
 * otherwise: the nearest pixel, halves going towards the smaller coordinate
 * whichever way the line is drawn. NOTE: this is the platform's rule as its
 * lines show it, and it makes a line and its reverse cover the same pixels.
 * Deltas of int coordinates reach 2^32 and the numerator 2^66, hence Int128.
 * Depends on raster.h, wide_math.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_LINE_GEOMETRY_H
#define KELVO_PLATFORM_GDI_RASTER_LINE_GEOMETRY_H

#include <cstdint>

#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {

struct LineAxes {
    bool x_major = true;
    std::int64_t major = 0;  // steps along the major axis: the line's pixel count
    std::int64_t minor = 0;  // steps along the minor axis, <= major
    int major_sign = 1;      // +1 or -1
    int minor_sign = 1;
    int bias = 1;  // 1 when minor_sign is +1
};

inline LineAxes line_axes(DevicePoint from, DevicePoint to) {
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    LineAxes axes;
    axes.x_major = ax >= ay;
    axes.major = axes.x_major ? ax : ay;
    axes.minor = axes.x_major ? ay : ax;
    const std::int64_t major_delta = axes.x_major ? dx : dy;
    const std::int64_t minor_delta = axes.x_major ? dy : dx;
    axes.major_sign = major_delta < 0 ? -1 : 1;
    axes.minor_sign = minor_delta < 0 ? -1 : 1;
    axes.bias = axes.minor_sign > 0 ? 1 : 0;
    return axes;
}

// The numerator of pixel i's minor offset; the offset is it divided by 2 * major, rounded down.
inline Int128 minor_numerator(const LineAxes& axes, std::int64_t i) {
    return static_cast<Int128>(2) * i * axes.minor + axes.major - axes.bias;
}

// How far along the minor axis pixel i lies (not negative).
inline std::int64_t minor_offset(const LineAxes& axes, std::int64_t i) {
    return static_cast<std::int64_t>(minor_numerator(axes, i) / (static_cast<Int128>(2) * axes.major));
}

// The length of one repeat of the pen's pattern; 0 for a solid pen.
inline std::uint64_t pattern_period(const LinePen& pen) {
    std::uint64_t period = 0;
    for (int i = 0; i < pen.run_count && i < LinePen::kMaxRuns; ++i) period += pen.runs[i];
    return period;
}

// Which run of the pattern holds position `offset` (< period), and how many positions of it are left from there.
inline int pattern_run_at(const LinePen& pen, std::uint64_t offset, std::uint64_t& left_in_run) {
    int run = 0;
    while (offset >= pen.runs[run]) {
        offset -= pen.runs[run];
        ++run;
    }
    left_in_run = pen.runs[run] - offset;
    return run;
}

}  // namespace kelvo::gdi

#endif
