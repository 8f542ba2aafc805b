/*
 * Time: Sleep, GetTickCount, GetTickCount64, QueryPerformanceCounter and
 * QueryPerformanceFrequency, and timeGetTime.
 *
 * Every reading comes from one monotonic clock (on Linux: time since boot,
 * not counting suspend), so that a frame timed with one call and paced with
 * another agrees. Milliseconds wrap like the platform's every 49.7 days where
 * the call gives 32 bits. The performance counter counts 100 ns steps: the
 * frequency the platform reports on current systems, and one that keeps the
 * usual count * 1000 / frequency far from overflowing.
 * Sleep(0) gives up the rest of the time slice; Sleep(INFINITE) never
 * returns, as documented. A sleeping thread does not hold the process up: a
 * window closing that ends the program ends it during a sleep too.
 * Depends on: winbase.h, mmsystem.h, kernel/last_error.h, the C++ standard library.
 */
#include <chrono>
#include <thread>

#include "mmsystem.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

namespace {

constexpr LONGLONG kCountsPerSecond = 10'000'000;

std::chrono::steady_clock::duration since_boot() { return std::chrono::steady_clock::now().time_since_epoch(); }

ULONGLONG milliseconds_since_boot() {
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(since_boot()).count());
}

}  // namespace

extern "C" {

void WINAPI Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(milliseconds_since_boot()); }

ULONGLONG WINAPI GetTickCount64(void) { return milliseconds_since_boot(); }

DWORD WINAPI timeGetTime(void) { return static_cast<DWORD>(milliseconds_since_boot()); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return kelvo::platform::fail(ERROR_NOACCESS, FALSE);
    using Counts = std::chrono::duration<LONGLONG, std::ratio<1, kCountsPerSecond>>;
    count->QuadPart = std::chrono::duration_cast<Counts>(since_boot()).count();
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return kelvo::platform::fail(ERROR_NOACCESS, FALSE);
    frequency->QuadPart = kCountsPerSecond;
    return TRUE;
}

}  // extern "C"
