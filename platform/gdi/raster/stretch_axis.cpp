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
constexpr std::uint32_t kWholeWeight = 1u << 16;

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

// floor((a i + b) / c) for c > 0 and a >= 0, followed as i steps by one
// either way: a division once, then additions (a division for every pixel
// of a stretch costs as much as the rest of it).
class Quotient {
public:
    Quotient(Wide a, Wide b, Wide c, Wide i) : c_(c), step_quotient_(a / c), step_remainder_(a % c) {
        const Wide numerator = a * i + b;
        quotient_ = floor_div(numerator, c);
        remainder_ = numerator - quotient_ * c;
    }
    Wide value() const { return quotient_; }
    void step(int direction) {
        if (direction > 0) {
            quotient_ += step_quotient_;
            remainder_ += step_remainder_;
            if (remainder_ >= c_) {
                remainder_ -= c_;
                ++quotient_;
            }
        } else {
            quotient_ -= step_quotient_;
            remainder_ -= step_remainder_;
            if (remainder_ < 0) {
                remainder_ += c_;
                --quotient_;
            }
        }
    }

private:
    Wide c_;
    Wide step_quotient_;
    Wide step_remainder_;
    Wide quotient_ = 0;
    Wide remainder_ = 0;
};

// When enlarging: the source index under destination index i's centre,
// floor(((2i + 1) n_s - 1) / (2 n_d)).
Quotient centre_source(Wide i, Wide nd, Wide ns) { return Quotient(2 * ns, ns - 1, 2 * nd, i); }

// When shrinking: the first source index of destination index i's group
// (source pixel j goes to floor(((2j + 1) n_d - 1) / (2 n_s))), before it is
// held at 0: ceil((2 n_s i + 1 - n_d) / (2 n_d)).
Quotient group_start(Wide i, Wide nd, Wide ns) { return Quotient(2 * ns, nd, 2 * nd, i); }

// Visits the destination coordinates of `range` in turn, `list(i)` listing
// what destination index i reads and telling whether it read anything; sets
// the axis' low and high to the run of coordinates that did.
template <class Axis, class List>
void list_run(Axis& axis, const Walk& destination, AxisRange range, List list) {
    axis.low = axis.high = range.low;
    for (Wide x = range.low; x < range.high; ++x) {
        if (list(destination.index(x))) {
            axis.high = static_cast<int>(x) + 1;
        } else if (axis.high > axis.low) {
            return;  // past the run
        } else {
            axis.low = axis.high = static_cast<int>(x) + 1;
        }
    }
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
    const Wide first_index = destination.index(range.low);
    Quotient centre = centre_source(first_index, nd, ns);
    Quotient start = group_start(first_index, nd, ns);
    Quotient next_start = group_start(first_index + 1, nd, ns);
    samples.from.reserve(static_cast<std::size_t>(range.high - range.low));
    samples.to.reserve(static_cast<std::size_t>(range.high - range.low));
    list_run(samples, destination, range, [&](Wide) {
        Wide first = 0;
        Wide last = 0;
        if (nd >= ns) {
            first = last = centre.value();
        } else {
            first = std::max<Wide>(0, start.value());
            last = std::max<Wide>(0, next_start.value()) - 1;
            if (pick == GroupPick::last) first = last;
            if (pick == GroupPick::first) last = first;
        }
        centre.step(destination.step);
        start.step(destination.step);
        next_start.step(destination.step);
        const Wide low = std::max<Wide>(std::min(source.device(first), source.device(last)), readable.low);
        const Wide high = std::min<Wide>(std::max(source.device(first), source.device(last)), readable.high - 1);
        if (low > high) return false;
        samples.from.push_back(static_cast<int>(low));
        samples.to.push_back(static_cast<int>(high));
        return true;
    });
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
    // The source indexes that lie within the readable range.
    const Wide readable_first = std::max<Wide>(0, std::min(source.index(readable.low), source.index(readable.high - 1)));
    const Wide readable_last =
        std::min<Wide>(ns - 1, std::max(source.index(readable.low), source.index(readable.high - 1)));
    std::vector<Wide> overlaps;
    list_run(weights, destination, range, [&](Wide i) {
        // In units of 1 / n_d source pixel: the destination pixel covers [i n_s, (i + 1) n_s).
        const Wide from = i * ns;
        const Wide to = from + ns;
        const Wide first = std::max(floor_div(from, nd), readable_first);
        const Wide last = std::min(ceil_div(to, nd) - 1, readable_last);
        if (first > last) return false;
        overlaps.clear();
        Wide covered = 0;
        for (Wide j = first; j <= last; ++j) {
            overlaps.push_back(std::min(to, (j + 1) * nd) - std::max(from, j * nd));
            covered += overlaps.back();
        }
        // Weights out of kWholeWeight exactly, the rounding's remainder on the heaviest.
        const auto taps_before = static_cast<std::uint32_t>(weights.source.size());
        std::uint32_t total = 0;
        std::size_t heaviest = taps_before;
        for (std::size_t k = 0; k < overlaps.size(); ++k) {
            const auto weight = static_cast<std::uint32_t>(overlaps[k] * kWholeWeight / covered);
            weights.source.push_back(static_cast<int>(source.device(first + static_cast<Wide>(k))));
            weights.weight.push_back(weight);
            total += weight;
            if (weight > weights.weight[heaviest]) heaviest = weights.weight.size() - 1;
        }
        weights.weight[heaviest] += kWholeWeight - total;
        weights.starts.push_back(taps_before);
        return true;
    });
    weights.starts.push_back(static_cast<std::uint32_t>(weights.source.size()));
    return weights;
}

}  // namespace kelvo::gdi
