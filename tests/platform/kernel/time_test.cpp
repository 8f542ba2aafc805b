/*
 * The clocks for frame pacing: Sleep, GetTickCount and GetTickCount64,
 * timeGetTime, QueryPerformanceCounter and QueryPerformanceFrequency. Their
 * units (milliseconds; counts of the frequency per second) are checked
 * against one another across a sleep, with bounds wide enough for a loaded
 * machine and the platform's coarse tick, yet far narrower than any wrong
 * unit would give. Built for Windows too (tests/windows/CMakeLists.txt).
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr DWORD kSleepMs = 150;
// The platform's tick may be 16 ms coarse, and a loaded machine oversleeps.
constexpr double kEarliestMs = kSleepMs - 20;
constexpr double kLatestMs = 5000;

struct Readings {
    DWORD tick;
    ULONGLONG tick64;
    DWORD multimedia;
    LONGLONG counter;
};

Readings read_clocks() {
    Readings r{};
    LARGE_INTEGER counter{};
    EXPECT_TRUE(QueryPerformanceCounter(&counter));
    r.counter = counter.QuadPart;
    r.tick = GetTickCount();
    r.tick64 = GetTickCount64();
    r.multimedia = timeGetTime();
    return r;
}

TEST(Clocks, AllAdvanceAcrossASleepInTheirOwnUnits) {
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_GT(frequency.QuadPart, 0);
    const Readings before = read_clocks();
    Sleep(kSleepMs);
    const Readings after = read_clocks();

    const struct {
        const char* clock;
        double elapsed_ms;
    } cases[] = {
        {"GetTickCount", static_cast<double>(after.tick - before.tick)},
        {"GetTickCount64", static_cast<double>(after.tick64 - before.tick64)},
        {"timeGetTime", static_cast<double>(after.multimedia - before.multimedia)},
        {"QueryPerformanceCounter",
         1000.0 * static_cast<double>(after.counter - before.counter) / static_cast<double>(frequency.QuadPart)},
    };
    for (const auto& c : cases) {
        EXPECT_GE(c.elapsed_ms, kEarliestMs) << c.clock;
        EXPECT_LE(c.elapsed_ms, kLatestMs) << c.clock;
    }
}

TEST(Clocks, MillisecondClocksAgreeWithOneAnother) {
    const Readings now = read_clocks();
    // GetTickCount is GetTickCount64's low 32 bits.
    const DWORD low = static_cast<DWORD>(now.tick64);
    EXPECT_LE(static_cast<DWORD>(low - now.tick), 50u);
    // timeGetTime counts from the same start as the tick count.
    const std::int32_t apart = static_cast<std::int32_t>(now.multimedia - now.tick);
    EXPECT_LE(apart < 0 ? -apart : apart, 50);
}

TEST(Clocks, PerformanceCounterNeverGoesBackAndItsFrequencyIsFixed) {
    LARGE_INTEGER frequency{}, again{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    LARGE_INTEGER previous{};
    ASSERT_TRUE(QueryPerformanceCounter(&previous));
    for (int i = 0; i < 10000; ++i) {
        LARGE_INTEGER now{};
        ASSERT_TRUE(QueryPerformanceCounter(&now));
        ASSERT_GE(now.QuadPart, previous.QuadPart);
        // The halves are the same value read as two 32-bit parts.
        ASSERT_EQ(static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(now.HighPart)) << 32) | now.LowPart),
                  now.QuadPart);
        previous = now;
    }
    ASSERT_TRUE(QueryPerformanceFrequency(&again));
    EXPECT_EQ(again.QuadPart, frequency.QuadPart);
}

TEST(Clocks, SleepOfZeroReturns) {
    for (int i = 0; i < 1000; ++i) Sleep(0);
}

#ifndef _WIN32
// The platform faults on a null pointer here; the stand-in refuses it instead.
TEST(Clocks, PerformanceCallsRefuseANullPointer) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOACCESS});
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOACCESS});
}
#endif

}  // namespace
