/*
 * Time: Sleep and GetTickCount.
 *
 * GetTickCount reads the monotonic clock (on Linux: time since boot, not
 * counting suspend), in milliseconds, wrapping like the platform's every
 * 49.7 days. Sleep(0) gives up the rest of the time slice; Sleep(INFINITE)
 * never returns, as documented.
 * Depends on: winbase.h, the C++ standard library.
 */
#include <chrono>
#include <thread>

#include "winbase.h"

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

DWORD WINAPI GetTickCount(void) {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

}  // extern "C"
