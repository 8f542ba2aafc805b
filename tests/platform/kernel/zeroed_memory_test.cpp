/*
 * Zeroed pixel memory: blocks either side of the size from which they are
 * mapped in huge pages come zeroed, aligned and wholly writable, and go back
 * through the one free; a size that cannot be had gives null. The large ones
 * tell the mapping they have to themselves.
 */
#include "platform/kernel/zeroed_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using kelvo::platform::allocate_zeroed;
using kelvo::platform::free_zeroed;

TEST(ZeroedMemory, BlocksComeZeroedAlignedAndWritable) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, kMiB - 1, kMiB,
                              std::size_t{640} * 480 * 4, 2 * kMiB, 5 * kMiB + 3}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(allocate_zeroed(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char b) { return b == 0; }));
        // Every byte is the caller's: the last one too (a sanitizer catches a short block).
        std::memset(block, 0xA5, bytes);
        // A block of a megabyte or more has a page-aligned mapping of its own around it.
        void* start = nullptr;
        std::size_t mapped = 0;
        const bool own_mapping = kelvo::platform::zeroed_block_mapping(block, &start, &mapped);
        EXPECT_EQ(own_mapping, bytes >= kMiB);
        if (own_mapping) {
            const auto first = reinterpret_cast<std::uintptr_t>(start);
            EXPECT_EQ(first % 4096, 0u);
            EXPECT_EQ(mapped % 4096, 0u);
            EXPECT_LE(first, reinterpret_cast<std::uintptr_t>(block));
            EXPECT_GE(first + mapped, reinterpret_cast<std::uintptr_t>(block) + bytes);
        }
        free_zeroed(block);
    }
}

TEST(ZeroedMemory, ImpossibleSizeGivesNullAndNullFreesNothing) {
    EXPECT_EQ(allocate_zeroed(std::numeric_limits<std::size_t>::max()), nullptr);
    EXPECT_EQ(allocate_zeroed(std::numeric_limits<std::size_t>::max() / 2), nullptr);
    free_zeroed(nullptr);
}

}  // namespace
