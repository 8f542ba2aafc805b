/*
 * Takes one reading of each resource of the calling process: memory, threads, descriptors and
 * segments come from /proc, GDI and user objects from GetGuiResources. take_resource_sample stores
 * them by their Resource index. The /proc readers give -1 when their source cannot be opened,
 * which keeps a failed reading apart from a count of zero.
 */
#include "tools/soak/resource_sample.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "graphics/platform.h"

namespace kelvo::soak {
namespace {

// The entries of a /proc directory, leaving out the descriptor that reads it.
std::int64_t count_entries(const char* path, bool skip_own_descriptor) {
    DIR* directory = opendir(path);
    if (!directory) return -1;
    // The open directory holds a descriptor that /proc/self/fd lists by its number. Entries under
    // /proc/self/task are numbers too, but thread ids, so the caller turns the skipping off there
    // lest a thread be dropped.
    const std::string own = std::to_string(dirfd(directory));
    std::int64_t count = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (skip_own_descriptor && name == own)) continue;
        ++count;
    }
    closedir(directory);
    return count;
}

std::int64_t resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    // The file counts pages: 1500 resident pages of 4096 bytes make 6000 KiB.
    return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

// The segments this process created that still exist (attached here or by the X server).
std::int64_t shared_memory_segments() {
    std::ifstream table("/proc/sysvipc/shm");
    if (!table) return -1;
    std::string line;
    std::getline(table, line);  // the header
    // NOTE: the columns are key, shmid, perms, size, cpid, ...: the creator's pid is the fifth.
    const long self = static_cast<long>(getpid());
    std::int64_t count = 0;
    while (std::getline(table, line)) {
        std::istringstream row(line);
        std::string key, id, perms, size;
        long creator = 0;
        if (row >> key >> id >> perms >> size >> creator && creator == self) ++count;
    }
    return count;
}

}  // namespace

// The growth test compares these strings literally, so a changed name must change there too.
const char* resource_name(Resource resource) {
    switch (resource) {
    case kResidentKib: return "resident KiB";
    case kGdiObjects: return "GDI objects";
    case kUserObjects: return "user objects";
    case kThreads: return "threads";
    case kFileDescriptors: return "file descriptors";
    case kSharedMemory: return "SysV shm segments";
    default: return "?";
    }
}

ResourceSample take_resource_sample(double seconds, long cycle) {
    ResourceSample sample;
    sample.seconds = seconds;
    sample.cycle = cycle;
    sample.values[kResidentKib] = resident_kib();
    sample.values[kGdiObjects] = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    sample.values[kUserObjects] = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    sample.values[kThreads] = count_entries("/proc/self/task", false);
    // The stream resident_kib opened is closed by now, so it does not add to this count.
    sample.values[kFileDescriptors] = count_entries("/proc/self/fd", true);
    sample.values[kSharedMemory] = shared_memory_segments();
    return sample;
}

}  // namespace kelvo::soak
