/*
 * Threads of the kernel stand-in: handles that are waited on and report exit
 * codes, thread ids, creation options, handles closed before or after the
 * thread ends (its resources must go: LeakSanitizer checks at exit), a
 * process exiting while detached threads still run, the per-thread last
 * error, and the clock calls.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/kernel/blocked_thread.h"

namespace {

constexpr DWORD kGenerousTimeoutMs = 10000;

// Waits for the event passed as the parameter, then returns 7.
DWORD WINAPI wait_for_event_then_return_7(LPVOID event) {
    return WaitForSingleObject(static_cast<HANDLE>(event), kGenerousTimeoutMs) == WAIT_OBJECT_0 ? 7 : 0;
}

// Stores the thread's own id where the parameter points.
DWORD WINAPI report_own_id(LPVOID slot) {
    static_cast<std::atomic<DWORD>*>(slot)->store(GetCurrentThreadId());
    return 0;
}

// A thread that publishes its kernel id, then waits for `go`.
struct Tracked {
    HANDLE go;
    std::atomic<pid_t> tid{0};
};

DWORD WINAPI publish_tid_then_wait(LPVOID raw) {
    auto* tracked = static_cast<Tracked*>(raw);
    tracked->tid = kelvo::test::current_kernel_thread_id();
    return wait_for_event_then_return_7(tracked->go);
}

// Waits (up to 10 s) until the kernel thread `tid` has ended; false if it never does.
bool wait_for_thread_gone(const std::atomic<pid_t>& tid) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tid.load() == 0 || std::filesystem::exists("/proc/self/task/" + std::to_string(tid.load()))) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        Sleep(1);
    }
    return true;
}

TEST(KernelThread, HandleSignalsTheEndAndCarriesTheExitCode) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, wait_for_event_then_return_7, go, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, kGenerousTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(CloseHandle(go));
}

// Sets the flag it is given as its thread's thread_local objects go, a little after the routine has returned.
struct FlagAtThreadEnd {
    std::atomic<bool>* flag = nullptr;
    ~FlagAtThreadEnd() {
        if (!flag) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flag->store(true);
    }
};

DWORD WINAPI flag_at_thread_end(LPVOID flag) {
    thread_local FlagAtThreadEnd at_end;
    at_end.flag = static_cast<std::atomic<bool>*>(flag);
    return 0;
}

TEST(KernelThread, HandleIsSignalledOnlyOnceTheThreadLocalObjectsAreGone) {
    std::atomic<bool> flag{false};
    HANDLE thread = CreateThread(nullptr, 0, flag_at_thread_end, &flag, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kGenerousTimeoutMs), WAIT_OBJECT_0);
    EXPECT_TRUE(flag.load()) << "a thread's message queue, say, goes with its thread_local objects";
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(KernelThread, IdsAreNonzeroDistinctAndMatchWhatCreateThreadReported) {
    const DWORD main_id = GetCurrentThreadId();
    EXPECT_NE(main_id, 0u);
    EXPECT_EQ(GetCurrentThreadId(), main_id);

    std::atomic<DWORD> seen[2] = {0, 0};
    DWORD reported[2] = {0, 0};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = CreateThread(nullptr, 0, report_own_id, &seen[i], 0, &reported[i]);
        ASSERT_NE(threads[i], nullptr);
    }
    for (HANDLE thread : threads) {
        EXPECT_EQ(WaitForSingleObject(thread, kGenerousTimeoutMs), WAIT_OBJECT_0);
        CloseHandle(thread);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].load(), reported[i]);
        EXPECT_NE(reported[i], 0u);
        EXPECT_NE(reported[i], main_id);
    }
    EXPECT_NE(reported[0], reported[1]);

    DWORD foreign_id = 0;
    std::thread([&] { foreign_id = GetCurrentThreadId(); }).join();
    EXPECT_NE(foreign_id, 0u);
    EXPECT_NE(foreign_id, main_id);
}

TEST(KernelThread, RefusedCreations) {
    struct Case {
        const char* name;
        SIZE_T stack_size;
        LPTHREAD_START_ROUTINE start;
        DWORD flags;
        DWORD error;
    };
    for (const Case& c : {
             Case{"suspended", 0, report_own_id, CREATE_SUSPENDED, ERROR_NOT_SUPPORTED},
             Case{"unknown flag", 0, report_own_id, 0x8, ERROR_INVALID_PARAMETER},
             Case{"no routine", 0, nullptr, 0, ERROR_INVALID_PARAMETER},
             Case{"largest stack", SIZE_MAX, report_own_id, 0, ERROR_NOT_ENOUGH_MEMORY},
             Case{"absurd stack", SIZE_MAX / 2, report_own_id, 0, ERROR_NOT_ENOUGH_MEMORY},
         }) {
        SCOPED_TRACE(c.name);
        std::atomic<DWORD> untouched{0};
        DWORD id = 12345;
        SetLastError(0);
        EXPECT_EQ(CreateThread(nullptr, c.stack_size, c.start, &untouched, c.flags, &id), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(id, 12345u) << "no id for a thread that was not made";
    }
}

TEST(KernelThread, RunsWithTheStackSizeAsked) {
    constexpr std::size_t kUsed = std::size_t{24} << 20;  // more than the usual 8 MiB default
    auto deep = [](LPVOID) -> DWORD {
        volatile char big[kUsed];
        for (std::size_t i = 0; i < kUsed; i += 4096) big[i] = 1;
        return big[kUsed - 4096];
    };
    HANDLE thread = CreateThread(nullptr, kUsed * 2, deep, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, kGenerousTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(thread);
}

TEST(KernelThread, ClosedHandlesLetThreadsFinishAndBeFreed) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Tracked early{go};
    Tracked late{go};

    HANDLE closed_early = CreateThread(nullptr, 0, publish_tid_then_wait, &early, 0, nullptr);
    ASSERT_NE(closed_early, nullptr);
    EXPECT_TRUE(CloseHandle(closed_early));
    EXPECT_FALSE(CloseHandle(closed_early)) << "closed twice";

    HANDLE closed_late = CreateThread(nullptr, 0, publish_tid_then_wait, &late, 0, nullptr);
    ASSERT_NE(closed_late, nullptr);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(closed_late, kGenerousTimeoutMs), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(closed_late));

    // Both must be gone; LeakSanitizer then finds anything they left behind when this process exits.
    EXPECT_TRUE(wait_for_thread_gone(early.tid));
    EXPECT_TRUE(wait_for_thread_gone(late.tid));
    CloseHandle(go);
}

TEST(KernelThread, AWaitOutlivesTheClosingOfTheHandle) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, wait_for_event_then_return_7, go, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    std::atomic<pid_t> waiter_tid{0};
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        waiter_tid = kelvo::test::current_kernel_thread_id();
        result = WaitForSingleObject(thread, kGenerousTimeoutMs);
    });
    ASSERT_TRUE(kelvo::test::wait_until_blocked(waiter_tid));
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(go);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(go);
}

// One round of calls that reach the stand-in's process-wide state.
void use_process_wide_state(HANDLE event) {
    SetEvent(event);
    WaitForSingleObject(event, 1);
    GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 64));
    CloseHandle(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    char path[64];
    GetModuleFileNameA(nullptr, path, sizeof path);
}

// Keeps calling into the stand-in until the process ends under it.
DWORD WINAPI keep_busy(LPVOID event) {
    for (;;) use_process_wide_state(static_cast<HANDLE>(event));
}

TEST(KernelThreadDeathTest, ProcessExitsWhileDetachedThreadsRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto exit_under_busy_threads = [] {
        // Registered before the stand-in's first use, so it runs after any of its static state would have been
        // destroyed: the same calls the busy threads may make at that moment, made deterministically.
        std::atexit([] { use_process_wide_state(nullptr); });
        for (int i = 0; i < 3; ++i) {
            HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            CloseHandle(CreateThread(nullptr, 0, keep_busy, event, 0, nullptr));
        }
        Sleep(20);
        std::exit(0);
    };
    EXPECT_EXIT(exit_under_busy_threads(), ::testing::ExitedWithCode(0), "");
}

TEST(KernelLastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seen_at_start = 99;
    std::thread([&] {
        seen_at_start = GetLastError();
        SetLastError(ERROR_BUSY);
    }).join();
    EXPECT_EQ(seen_at_start, DWORD{ERROR_SUCCESS});
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
}

TEST(KernelClock, SleepLastsAtLeastAsAskedOnTheTickCount) {
    const DWORD before = GetTickCount();
    Sleep(60);
    const DWORD after = GetTickCount();
    EXPECT_GE(after - before, 60u);
}

}  // namespace
