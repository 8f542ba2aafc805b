/*
 * Zero-filled pixel memory (see zeroed_memory.h). Every block starts with a
 * small header that says how it was made, so one free serves both kinds.
 * Depends on: zeroed_memory.h, <sys/mman.h>.
 */
#include "platform/kernel/zeroed_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kelvo::platform {
namespace {

constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);  // keeps calloc's alignment
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = std::size_t{1} << 20;

struct Header {
    std::size_t mapped_bytes;  // 0 for a calloc'ed block
};
static_assert(sizeof(Header) <= kHeaderBytes);

// A zeroed mapping of `bytes` (a multiple of kHugePage) starting on a huge page, or null.
void* map_huge_aligned(std::size_t bytes) {
    const std::size_t reserve = bytes + kHugePage;
    void* mapped = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    // Give back what lies before and after the aligned part.
    if (aligned > start) munmap(mapped, aligned - start);
    const std::size_t tail = start + reserve - (aligned + bytes);
    if (tail) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    auto* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // NOTE: only a hint; without huge pages the mapping keeps small ones.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() - kHeaderBytes - 2 * kHugePage) return nullptr;
    const std::size_t total = bytes + kHeaderBytes;
    std::size_t mapped_bytes = 0;
    void* base;
    if (bytes >= kHugeFrom) {
        // NOTE: a mapping fails only for want of memory, which calloc would not find either.
        mapped_bytes = (total + kHugePage - 1) & ~(kHugePage - 1);
        base = map_huge_aligned(mapped_bytes);
    } else {
        base = std::calloc(total, 1);
    }
    if (!base) return nullptr;
    static_cast<Header*>(base)->mapped_bytes = mapped_bytes;
    return static_cast<unsigned char*>(base) + kHeaderBytes;
}

void free_zeroed(void* block) {
    if (!block) return;
    void* base = static_cast<unsigned char*>(block) - kHeaderBytes;
    const std::size_t mapped_bytes = static_cast<Header*>(base)->mapped_bytes;
    if (mapped_bytes) {
        munmap(base, mapped_bytes);
    } else {
        std::free(base);
    }
}

bool zeroed_block_mapping(const void* block, void** start, std::size_t* bytes) {
    if (!block || !start || !bytes) return false;
    const void* base = static_cast<const unsigned char*>(block) - kHeaderBytes;
    const std::size_t mapped_bytes = static_cast<const Header*>(base)->mapped_bytes;
    if (!mapped_bytes) return false;
    *start = const_cast<void*>(base);
    *bytes = mapped_bytes;
    return true;
}

}  // namespace kelvo::platform
