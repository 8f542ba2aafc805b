/*
 * Global memory blocks of the kernel stand-in: fixed and moveable blocks,
 * locking, zeroing, the reallocation rules (move allowed or not, locked or
 * not, failure leaves the block untouched), the packed-DIB pattern the GDI
 * family reads, absurd sizes, and concurrent use.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Allocates blocks, writes a seeded byte pattern into them and reads it back after a resize to see
// whether contents and handles came through. Several of the calls return FALSE or 0 for success as
// well as failure, so the tests plant a known last error first and check it afterwards. The resize
// rules are a table run by one parameterised test, and separate tests cover sequences that a
// single resize cannot show. Locks are counted for moveable blocks; a fixed block's handle is its
// data pointer, and locking just returns it.
constexpr DWORD kErrorDiscarded = 157;
constexpr DWORD kErrorNotLocked = 158;

// Fills `bytes` bytes at `data` with a pattern that depends on `seed`.
void fill_pattern(void* data, SIZE_T bytes, unsigned seed) {
    auto* p = static_cast<unsigned char*>(data);
    // The cast keeps the low 8 bits: with seed 5, byte 8 is 253 and byte 9 is 284 - 256 = 28. The
    // values repeat after 256 bytes, so a copy shifted by exactly that much would go unnoticed.
    for (SIZE_T i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(i * 31 + seed);
}

bool has_pattern(const void* data, SIZE_T bytes, unsigned seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (SIZE_T i = 0; i < bytes; ++i) {
        if (p[i] != static_cast<unsigned char>(i * 31 + seed)) return false;
    }
    return true;
}

bool all_zero(const void* data, SIZE_T bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (SIZE_T i = 0; i < bytes; ++i) {
        if (p[i]) return false;
    }
    return true;
}

TEST(KernelGlobalMemory, FixedBlockIsItsOwnPointer) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 100);
    ASSERT_NE(block, nullptr);
    fill_pattern(block, 100, 1);
    EXPECT_EQ(GlobalSize(block), 100u);
    EXPECT_EQ(GlobalLock(block), block);
    // Cleared first because FALSE alone does not tell a refused unlock from one that dropped the
    // last lock; the error does.
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(block)) << "fixed blocks are never locked";
    EXPECT_EQ(GetLastError(), kErrorNotLocked);
    EXPECT_TRUE(has_pattern(block, 100, 1));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(KernelGlobalMemory, MoveableBlockIsReachedThroughItsLock) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(block, nullptr);
    void* data = GlobalLock(block);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, block);
    EXPECT_EQ(GlobalLock(block), data);
    EXPECT_EQ(GlobalSize(block), 64u);

    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    // Plants a non-zero error, so the ERROR_SUCCESS below proves that the unlock itself cleared
    // it.
    SetLastError(ERROR_BUSY);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS}) << "now unlocked: FALSE without an error";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), kErrorNotLocked);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(KernelGlobalMemory, ZeroInitFlagsZeroTheBlock) {
    // GPTR asks for a fixed block and GHND for a moveable one; GlobalLock gives a usable pointer
    // for either, so one body serves both.
    for (UINT flags : {UINT{GPTR}, UINT{GHND}}) {
        SCOPED_TRACE(flags);
        HGLOBAL block = GlobalAlloc(flags, 4096);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(all_zero(GlobalLock(block), 4096));
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST(KernelGlobalMemory, EmptyBlocks) {
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
    HGLOBAL other_fixed = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_NE(fixed, other_fixed) << "each empty fixed block has its own address";
    EXPECT_EQ(GlobalSize(fixed), 0u);

    HGLOBAL discarded = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(discarded, nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalLock(discarded), nullptr);
    EXPECT_EQ(GetLastError(), kErrorDiscarded);
    EXPECT_EQ(GlobalReAlloc(discarded, 32, GMEM_ZEROINIT), discarded) << "bytes come back";
    EXPECT_TRUE(all_zero(GlobalLock(discarded), 32));
    GlobalUnlock(discarded);

    for (HGLOBAL block : {fixed, other_fixed, discarded}) EXPECT_EQ(GlobalFree(block), nullptr);
}

// State of the block when the resize is called: moveable_locked keeps the lock taken for filling,
// moveable gives it back first.
enum class Kind { fixed, moveable, moveable_locked };

// One row of the resize table. handle_changes has meaning only when succeeds is true, because a
// refused resize returns before it is looked at.
struct ReallocCase {
    const char* name;
    Kind kind;
    SIZE_T new_size;
    UINT flags;
    bool succeeds;
    bool handle_changes;
};

class KernelGlobalReAlloc : public ::testing::TestWithParam<ReallocCase> {};

constexpr SIZE_T kOldSize = 64;

TEST_P(KernelGlobalReAlloc, FollowsTheMoveRules) {
    const ReallocCase& c = GetParam();
    HGLOBAL block = GlobalAlloc(c.kind == Kind::fixed ? GMEM_FIXED : GMEM_MOVEABLE, kOldSize);
    ASSERT_NE(block, nullptr);
    // Locking a fixed block returns the block, so this line fills all three kinds. A moveable
    // block is left with a lock count of 1.
    fill_pattern(GlobalLock(block), kOldSize, 5);
    if (c.kind == Kind::moveable) GlobalUnlock(block);

    SetLastError(0);
    HGLOBAL result = GlobalReAlloc(block, c.new_size, c.flags);
    // A failed resize returns null without freeing the old block, so the test still owns it and
    // must free it here.
    if (!c.succeeds) {
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
        EXPECT_EQ(GlobalSize(block), kOldSize) << "the original block must stay as it was";
        EXPECT_TRUE(has_pattern(GlobalLock(block), kOldSize, 5));
        GlobalFree(block);
        return;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result != block, c.handle_changes);
    // In the table this happens just for fixed blocks that grow: their handle is their address, so
    // moving the bytes means a new handle. A moveable block can move behind an unchanged handle.
    if (c.handle_changes) {
        SetLastError(0);
        EXPECT_EQ(GlobalSize(block), 0u) << "the old handle of a moved fixed block is dead";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    }
    EXPECT_EQ(GlobalSize(result), c.new_size);
    const void* data = GlobalLock(result);
    if (c.kind == Kind::fixed) {
        EXPECT_EQ(data, result) << "a fixed block stays its own pointer";
    }
    // Only the shared prefix can be compared: shrinking 64 to 16 checks 16 bytes, growing 64 to
    // 4096 checks the first 64.
    EXPECT_TRUE(has_pattern(data, std::min(kOldSize, c.new_size), 5));
    // Zeroing covers just the added bytes, here 4096 - 64 = 4032 after the old contents. Without
    // the flag their values are not checked.
    if (c.flags & GMEM_ZEROINIT && c.new_size > kOldSize) {
        EXPECT_TRUE(all_zero(static_cast<const char*>(data) + kOldSize, c.new_size - kOldSize));
    }
    EXPECT_EQ(GlobalFree(result), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelGlobalReAlloc,
    ::testing::Values(
        ReallocCase{"fixed_shrinks_in_place", Kind::fixed, 16, 0, true, false},
        ReallocCase{"fixed_cannot_grow_without_leave_to_move", Kind::fixed, 4096, 0, false, false},
        ReallocCase{"fixed_grows_by_moving", Kind::fixed, 4096, GMEM_MOVEABLE, true, true},
        ReallocCase{"fixed_grows_zeroed", Kind::fixed, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT, true, true},
        ReallocCase{"fixed_absurd_size", Kind::fixed, SIZE_MAX, GMEM_MOVEABLE, false, false},
        ReallocCase{"moveable_unlocked_may_move", Kind::moveable, 4096, 0, true, false},
        ReallocCase{"moveable_unlocked_grows_zeroed", Kind::moveable, 4096, GMEM_ZEROINIT, true, false},
        ReallocCase{"moveable_locked_stays_put", Kind::moveable_locked, 4096, 0, false, false},
        ReallocCase{"moveable_locked_moves_when_allowed", Kind::moveable_locked, 4096, GMEM_MOVEABLE, true, false},
        ReallocCase{"moveable_locked_shrinks_in_place", Kind::moveable_locked, 8, 0, true, false},
        ReallocCase{"moveable_absurd_size", Kind::moveable, SIZE_T{1} << 41, 0, false, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(KernelGlobalMemory, ShrinkThenZeroedRegrowInPlace) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 64);
    fill_pattern(block, 64, 9);
    ASSERT_EQ(GlobalReAlloc(block, 8, 0), block);
    ASSERT_EQ(GlobalReAlloc(block, 64, GMEM_ZEROINIT), block) << "the bytes are still there to grow into";
    EXPECT_TRUE(has_pattern(block, 8, 9));
    // Bytes 8 to 63 held the pattern before the shrink, so zeros here show that regrowing clears
    // them rather than bringing old data back.
    EXPECT_TRUE(all_zero(static_cast<char*>(block) + 8, 56));
    GlobalFree(block);
}

// The packed-DIB user: header first, then the block grows with leave to move and is used as a pointer.
TEST(KernelGlobalMemory, PackedDibPattern) {
    constexpr SIZE_T kHeader = 40;
    constexpr SIZE_T kPixels = 8 * 8 * 4;
    HGLOBAL header = GlobalAlloc(GMEM_FIXED, kHeader);
    ASSERT_NE(header, nullptr);
    fill_pattern(header, kHeader, 3);

    HGLOBAL dib = GlobalReAlloc(header, kHeader + kPixels, GMEM_MOVEABLE);
    ASSERT_NE(dib, nullptr);
    auto* bytes = static_cast<unsigned char*>(dib);
    EXPECT_TRUE(has_pattern(bytes, kHeader, 3));
    std::memset(bytes + kHeader, 0xAB, kPixels);

    EXPECT_EQ(GlobalLock(dib), dib);
    EXPECT_EQ(GlobalSize(dib), kHeader + kPixels);
    GlobalUnlock(dib);
    EXPECT_EQ(GlobalFree(dib), nullptr);
}

TEST(KernelGlobalMemory, RefusedAllocations) {
    struct Case {
        const char* name;
        UINT flags;
        SIZE_T bytes;
        DWORD error;
    };
    // The flag cases ask for a mere 16 bytes, so their refusal comes from the flags and not from
    // the size. The shift by 41 needs a 64-bit SIZE_T.
    for (const Case& c : {Case{"largest fixed", GMEM_FIXED, SIZE_MAX, ERROR_NOT_ENOUGH_MEMORY},
                          Case{"half the address space", GMEM_FIXED, SIZE_MAX / 2, ERROR_NOT_ENOUGH_MEMORY},
                          Case{"two TiB moveable", GMEM_MOVEABLE, SIZE_T{1} << 41, ERROR_NOT_ENOUGH_MEMORY},
                          Case{"modify flag", 0x80, 16, ERROR_NOT_SUPPORTED},
                          Case{"discardable flag", GMEM_MOVEABLE | 0x100, 16, ERROR_NOT_SUPPORTED}}) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(GlobalAlloc(c.flags, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }

    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(block, 32, 0x80), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    EXPECT_EQ(GlobalSize(block), 16u);
    GlobalFree(block);
}

TEST(KernelGlobalMemory, FreesEvenWhileLocked) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(KernelGlobalMemory, ConcurrentUseKeepsBlocksApart) {
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    // One slot per thread, so the threads write to separate ints and need no lock. They are read
    // after the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (unsigned i = 0; i < 500; ++i) {
                // Neighbouring threads use opposite kinds in the same round: at i = 3, thread 0
                // takes a moveable block and thread 1 a fixed one.
                const bool moveable = (i + t) % 2;
                HGLOBAL block = GlobalAlloc(moveable ? GMEM_MOVEABLE : GMEM_FIXED, 32);
                // The seed differs between threads in the same round, so bytes that leaked from a
                // neighbour's block would break the pattern.
                fill_pattern(GlobalLock(block), 32, i + t);
                if (moveable) GlobalUnlock(block);
                // Grows by 0 to 499 bytes. A fixed block may move and return a new handle, so the
                // variable is overwritten.
                block = GlobalReAlloc(block, 32 + i, GMEM_MOVEABLE);
                if (!block || !has_pattern(GlobalLock(block), 32, i + t)) ++failures[t];
                if (GlobalFree(block) != nullptr) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
