/*
 * Judges a series of samples by setting its first third against its last third, and prints the
 * same judgement as a table. Both public functions turn away a series that is too short, then walk
 * the resources in enum order and ask grew about each, so the list and the table agree. The
 * helpers keep no state and index the samples unchecked, relying on that early length test.
 */
#include "tools/soak/growth_report.h"

#include <algorithm>

namespace kelvo::soak {
namespace {

// With three samples each third is a single sample with one between them; with two the thirds
// would touch, and with one they would be the same sample. The check also keeps front and back off
// an empty series.
constexpr std::size_t kFewestSamples = 3;

struct Figures {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t largest = 0;
    std::int64_t floor_first_third = 0;  // the smallest value among the first third of the samples
    std::int64_t floor_last_third = 0;   // and among the last third
};

std::size_t third_of(const std::vector<ResourceSample>& samples) {
    // The division rounds down: 11 samples give thirds of 3, indexes 0 to 2 and 8 to 10, and the
    // five between belong to neither.
    return std::max<std::size_t>(1, samples.size() / 3);
}

std::int64_t smallest(const std::vector<ResourceSample>& samples, Resource resource, std::size_t begin,
                      std::size_t count) {
    std::int64_t least = samples[begin].values[resource];
    for (std::size_t i = begin; i < begin + count; ++i) least = std::min(least, samples[i].values[resource]);
    return least;
}

Figures figures_of(const std::vector<ResourceSample>& samples, Resource resource) {
    // The maximum starts from the first sample rather than 0, so a series of -1 readings reports
    // -1.
    Figures f{samples.front().values[resource], samples.back().values[resource], samples.front().values[resource]};
    for (const ResourceSample& s : samples) f.largest = std::max(f.largest, s.values[resource]);
    const std::size_t third = third_of(samples);
    f.floor_first_third = smallest(samples, resource, 0, third);
    f.floor_last_third = smallest(samples, resource, samples.size() - third, third);
    return f;
}

// The mean resident memory of `count` samples from `begin`.
double mean_resident(const std::vector<ResourceSample>& samples, std::size_t begin, std::size_t count) {
    double sum = 0;
    for (std::size_t i = begin; i < begin + count; ++i) sum += static_cast<double>(samples[i].values[kResidentKib]);
    return sum / static_cast<double>(count);
}

struct ResidentMeans {
    double first_third;
    double last_third;
};

ResidentMeans resident_means(const std::vector<ResourceSample>& samples) {
    const std::size_t third = third_of(samples);
    return {mean_resident(samples, 0, third), mean_resident(samples, samples.size() - third, third)};
}

bool grew(const std::vector<ResourceSample>& samples, Resource resource, std::int64_t resident_slack_kib) {
    if (resource == kResidentKib) {
        const ResidentMeans means = resident_means(samples);
        // With a slack of 2048, nine samples rising by 600 from 6000 have means of 6600 and 10200;
        // the rise of 3600 is growth. A rise equal to the slack is not.
        return means.last_third > means.first_third + static_cast<double>(resident_slack_kib);
    }
    const Figures f = figures_of(samples, resource);
    // Counts need no slack: 1 3 1 2 4 2 2 3 2 has floors 1 and 2 and so grew, while eight 1s
    // followed by a 2 keep both floors at 1.
    return f.floor_last_third > f.floor_first_third;
}

}  // namespace

std::vector<std::string> grown_resources(const std::vector<ResourceSample>& samples, std::int64_t resident_slack_kib) {
    std::vector<std::string> grown;
    if (samples.size() < kFewestSamples) return grown;
    for (int r = 0; r < kResourceCount; ++r) {
        const auto resource = static_cast<Resource>(r);
        if (grew(samples, resource, resident_slack_kib)) grown.emplace_back(resource_name(resource));
    }
    return grown;
}

void print_growth_report(std::FILE* out, const std::vector<ResourceSample>& samples, std::int64_t resident_slack_kib) {
    if (samples.size() < kFewestSamples) {
        std::fprintf(out, "soak: only %zu samples after warm-up, too few to judge growth (run longer)\n", samples.size());
        return;
    }
    std::fprintf(out, "soak: %zu samples after warm-up, cycles %ld to %ld, %.1f s to %.1f s\n", samples.size(),
                 samples.front().cycle, samples.back().cycle, samples.front().seconds, samples.back().seconds);
    std::fprintf(out, "%-20s %10s %10s %10s %12s %12s  %s\n", "resource", "first", "last", "max", "floor 1st/3",
                 "floor 3rd/3", "verdict");
    for (int r = 0; r < kResourceCount; ++r) {
        const auto resource = static_cast<Resource>(r);
        const Figures f = figures_of(samples, resource);
        // The resident row shows floors as well, but its verdict rests on the means printed under
        // the table.
        std::fprintf(out, "%-20s %10lld %10lld %10lld %12lld %12lld  %s\n", resource_name(resource),
                     static_cast<long long>(f.first), static_cast<long long>(f.last), static_cast<long long>(f.largest),
                     static_cast<long long>(f.floor_first_third), static_cast<long long>(f.floor_last_third),
                     grew(samples, resource, resident_slack_kib) ? "GREW" : "flat");
    }
    const ResidentMeans means = resident_means(samples);
    std::fprintf(out, "resident KiB: mean of the first third %.0f, of the last third %.0f (%+.0f; slack %lld)\n",
                 means.first_third, means.last_third, means.last_third - means.first_third,
                 static_cast<long long>(resident_slack_kib));
}

}  // namespace kelvo::soak
