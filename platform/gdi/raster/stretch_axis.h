/*
 * One axis of a stretched block transfer: which source pixels each
 * destination pixel is made of.
 *
 * A span runs from its first corner, included, towards its second, not
 * included, whichever is the larger: 4 -> 0 covers 4, 3, 2 and 1. Pixels are
 * walked from the first corner on both sides, so spans of opposite directions
 * mirror the image. Destination pixel i of n_d (in walking order) stands for
 * source interval [i, i + 1) * n_s / n_d. When enlarging (or keeping the
 * size), it takes the source pixel under its centre, a centre on a boundary
 * going to the lower pixel. When shrinking, each source pixel goes to the
 * destination pixel under its own centre (the lower one on a boundary); the
 * source pixels that meet in one destination pixel are its group.
 *
 * Only the destination pixels within the writable range whose sources lie
 * within the readable range are listed; those form one run, as the mapping
 * only ever goes forward. Coordinates may be anywhere in the device range
 * (+-2^27): the arithmetic is 64-bit.
 * Depends on nothing else.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_STRETCH_AXIS_H
#define KELVO_PLATFORM_GDI_RASTER_STRETCH_AXIS_H

#include <cstdint>
#include <vector>

namespace kelvo::gdi {

struct AxisSpan {
    int first = 0;   // included
    int second = 0;  // not included
};

// A half-open range of device coordinates.
struct AxisRange {
    int low = 0;
    int high = 0;
};

// The device coordinates a span covers.
AxisRange span_range(AxisSpan span);

// Which member of a group stands for it when pixels are dropped.
enum class GroupPick {
    last,   // the last the walk meets
    first,  // the first the walk meets
    all,    // every member (the caller combines them)
};

// For destination coordinates low..high-1 (increasing), the source
// coordinates each one takes: the one pixel `from[k] == to[k]`, or with
// GroupPick::all the inclusive range from[k]..to[k] (increasing, within the
// readable range).
struct AxisSamples {
    int low = 0;
    int high = 0;
    std::vector<int> from;
    std::vector<int> to;
};

AxisSamples sample_axis(AxisSpan destination, AxisSpan source, AxisRange writable, AxisRange readable,
                        GroupPick pick);

// Area weights of a box filter: destination coordinate low + k is the sum of
// the source pixels source[tap] for tap in starts[k]..starts[k + 1] - 1, each
// weighed by how much of it the destination pixel covers (weight[tap]; the
// weights of one destination pixel add up to 65536 exactly), those outside
// the readable range left out.
struct AxisWeights {
    int low = 0;
    int high = 0;
    std::vector<std::uint32_t> starts;
    std::vector<int> source;
    std::vector<std::uint32_t> weight;
};

AxisWeights weigh_axis(AxisSpan destination, AxisSpan source, AxisRange writable, AxisRange readable);

}  // namespace kelvo::gdi

#endif
