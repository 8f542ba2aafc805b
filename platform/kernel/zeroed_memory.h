/*
 * Zero-filled memory for pixel buffers (bitmaps, window surfaces).
 *
 * Blocks of a megabyte or more are mapped in 2 MiB-aligned whole huge pages
 * where the system offers transparent huge pages: a fresh page costs a fault
 * when it is first written, and a 640 x 480 buffer is 300 small pages but a
 * single huge one (about 3.5 ms against 0.2 ms to first fill one, measured on
 * a virtual machine). A buffer then holds up to 2 MiB more than it asked for
 * once touched. Smaller blocks come from calloc.
 * Limits: Linux's madvise(MADV_HUGEPAGE); elsewhere, or with huge pages
 * switched off, the mapping simply keeps small pages.
 * Depends on: <sys/mman.h>, <cstdlib>.
 */
#ifndef KELVO_PLATFORM_KERNEL_ZEROED_MEMORY_H
#define KELVO_PLATFORM_KERNEL_ZEROED_MEMORY_H

#include <cstddef>

namespace kelvo::platform {

// A block of `bytes` zero bytes, aligned as malloc aligns, or null when there is no memory.
void* allocate_zeroed(std::size_t bytes);

// Gives back a block from allocate_zeroed; null does nothing.
void free_zeroed(void* block);

// The mapping a block from allocate_zeroed has to itself (blocks of a
// megabyte or more): where it starts (page-aligned) and how long it is.
// False for a block that shares its pages (one from calloc).
bool zeroed_block_mapping(const void* block, void** start, std::size_t* bytes);

struct ZeroedDeleter {
    void operator()(void* block) const { free_zeroed(block); }
};

}  // namespace kelvo::platform

#endif
