/*
 * sample_axis and weigh_axis: see stretch_axis.h.
 * Depends on stretch_axis.h.
 */
#include "platform/gdi/raster/stretch_axis.h"

#include <algorithm>
#include <cstdlib>

namespace kelvo::gdi {

namespace {

using Wide = std::int64_t;

Wide floor_div(Wide numerator, Wide denominator) {
    const Wide quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

Wide ceil_div(Wide numerator, Wide denominator) { return -floor_div(-numerator, denominator); }

// A span's pixels as walking indexes and device coordinates.
struct Walk {
    Wide first = 0;
    Wide count = 0;
    int step = 1;

    explicit Walk(AxisSpan span)
        : first(span.first), count(std::abs(static_cast<Wide>(span.second) - span.first)),
          step(span.second >= span.first ? 1 : -1) {}

    Wide device(Wide index) const { return first + step * index; }
    Wide index(Wide device_coordinate) const { return (device_coordinate - first) * step; }
    // The device coordinates the span covers, half-open.
    Wide low() const { return step > 0 ? first : first - count + 1; }
    Wide high() const { return step > 0 ? first + count : first + 1; }
};

// The destination coordinates to visit: the span within the writable range.
AxisRange visible(const Walk& destination, AxisRange writable) {
    const Wide low = std::max<Wide>(destination.low(), writable.low);
    const Wide high = std::min<Wide>(destination.high(), writable.high);
    if (low >= high) return {};
    return {static_cast<int>(low), static_cast<int>(high)};
}

// The first source index of destination index i's group when shrinking
// (source pixel j goes to floor(((2j + 1) n_d - 1) / (2 n_s))).
Wide group_start(Wide i, Wide destination_count, Wide source_count) {
    return std::max<Wide>(0, ceil_div(2 * source_count * i + 1 - destination_count, 2 * destination_count));
}

// Keeps entries [begin, end) of the listed coordinates.
template <class Axis>
void keep_run(Axis& axis, std::size_t begin, std::size_t end) {
    axis.high = axis.low + static_cast<int>(end);
    axis.low += static_cast<int>(begin);
}

}  // namespace

AxisRange span_range(AxisSpan span) {
    const Walk walk(span);
    return {static_cast<int>(walk.low()), static_cast<int>(walk.high())};
}

AxisSamples sample_axis(AxisSpan destination_span, AxisSpan source_span, AxisRange writable, AxisRange readable,
                        GroupPick pick) {
    const Walk destination(destination_span);
    const Walk source(source_span);
    AxisSamples samples;
    const AxisRange range = visible(destination, writable);
    if (range.low >= range.high || source.count == 0 || readable.low >= readable.high) return samples;
    const Wide nd = destination.count;
    const Wide ns = source.count;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool started = false;
    for (Wide x = range.low; x < range.high; ++x) {
        const Wide i = destination.index(x);
        Wide first = 0;
        Wide last = 0;
        if (nd >= ns) {
            first = last = floor_div((2 * i + 1) * ns - 1, 2 * nd);
        } else {
            first = group_start(i, nd, ns);
            last = group_start(i + 1, nd, ns) - 1;
            if (pick == GroupPick::last) first = last;
            if (pick == GroupPick::first) last = first;
        }
        Wide low = std::min(source.device(first), source.device(last));
        Wide high = std::max(source.device(first), source.device(last));
        low = std::max<Wide>(low, readable.low);
        high = std::min<Wide>(high, readable.high - 1);
        const bool readable_here = low <= high;
        if (!started && !readable_here) {
            ++begin;
            ++end;
            continue;
        }
        if (!readable_here) break;
        started = true;
        samples.from.push_back(static_cast<int>(low));
        samples.to.push_back(static_cast<int>(high));
        ++end;
    }
    samples.low = range.low;
    keep_run(samples, begin, end);
    return samples;
}

AxisWeights weigh_axis(AxisSpan destination_span, AxisSpan source_span, AxisRange writable, AxisRange readable) {
    const Walk destination(destination_span);
    const Walk source(source_span);
    AxisWeights weights;
    const AxisRange range = visible(destination, writable);
    if (range.low >= range.high || source.count == 0 || readable.low >= readable.high) return weights;
    const Wide nd = destination.count;
    const Wide ns = source.count;
    const Wide whole = std::min(nd, ns);
    // The source indexes that lie within the readable range.
    const Wide readable_first = std::max<Wide>(0, std::min(source.index(readable.low), source.index(readable.high - 1)));
    const Wide readable_last =
        std::min<Wide>(ns - 1, std::max(source.index(readable.low), source.index(readable.high - 1)));
    std::size_t begin = 0;
    std::size_t end = 0;
    bool started = false;
    for (Wide x = range.low; x < range.high; ++x) {
        const Wide i = destination.index(x);
        // In units of 1 / n_d source pixel: the destination pixel covers [i n_s, (i + 1) n_s).
        const Wide from = i * ns;
        const Wide to = from + ns;
        const Wide first = std::max(floor_div(from, nd), readable_first);
        const Wide last = std::min(ceil_div(to, nd) - 1, readable_last);
        const std::size_t taps_before = weights.source.size();
        for (Wide j = first; j <= last; ++j) {
            const Wide overlap = std::min(to, (j + 1) * nd) - std::max(from, j * nd);
            const auto weight = static_cast<std::uint32_t>((overlap * 65536 + whole / 2) / whole);
            if (weight == 0) continue;
            weights.source.push_back(static_cast<int>(source.device(j)));
            weights.weight.push_back(weight);
        }
        const bool readable_here = weights.source.size() > taps_before;
        if (!started && !readable_here) {
            ++begin;
            ++end;
            continue;
        }
        if (!readable_here) break;
        started = true;
        weights.starts.push_back(static_cast<std::uint32_t>(taps_before));
        ++end;
    }
    weights.starts.push_back(static_cast<std::uint32_t>(weights.source.size()));
    weights.low = range.low;
    keep_run(weights, begin, end);
    return weights;
}

}  // namespace kelvo::gdi
