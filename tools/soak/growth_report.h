// The soak's verdict: whether any resource grew over the samples taken after
// warm-up, and the table that shows it.
//
// A count (objects, threads, descriptors, segments) grew when its floor rose:
// the smallest value among the last third of the samples is above the
// smallest among the first third. A leak raises the floor for good, however
// slowly; a count that lags behind the cycle only spikes (the X server lets
// go of a shared-memory segment when it gets to our detach, so a sample can
// catch an old window's segment beside the new one's). Resident memory moves with the allocator's and the
// kernel's own bookkeeping, so it grew only when the mean of the last third
// of the samples exceeds the mean of the first third by more than a slack.
#ifndef KELVO_TOOLS_SOAK_GROWTH_REPORT_H
#define KELVO_TOOLS_SOAK_GROWTH_REPORT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/soak/resource_sample.h"

namespace kelvo::soak {

// The names of the resources that grew, in report order; empty when none did
// (or when there are fewer than three samples, which `print_growth_report` says).
std::vector<std::string> grown_resources(const std::vector<ResourceSample>& samples, std::int64_t resident_slack_kib);

// Prints the first, last and largest value of each resource, the floors of
// the first and last thirds, the resident memory's means, and what grew.
void print_growth_report(std::FILE* out, const std::vector<ResourceSample>& samples, std::int64_t resident_slack_kib);

}  // namespace kelvo::soak

#endif
