// One reading of what the process holds: resident memory, GDI and user
// objects, threads, file descriptors and System V shared-memory segments.
// Linux only (it reads /proc).
#ifndef KELVO_TOOLS_SOAK_RESOURCE_SAMPLE_H
#define KELVO_TOOLS_SOAK_RESOURCE_SAMPLE_H

#include <array>
#include <cstdint>

namespace kelvo::soak {

// The resources in the order the report lists them.
enum Resource { kResidentKib, kGdiObjects, kUserObjects, kThreads, kFileDescriptors, kSharedMemory, kResourceCount };

struct ResourceSample {
    double seconds = 0;  // since the soak began
    long cycle = 0;      // the open/close cycle it was taken in
    std::array<std::int64_t, kResourceCount> values{};
};

// The name of a resource as the report prints it.
const char* resource_name(Resource resource);

// Reads every resource of the calling process now.
ResourceSample take_resource_sample(double seconds, long cycle);

}  // namespace kelvo::soak

#endif
