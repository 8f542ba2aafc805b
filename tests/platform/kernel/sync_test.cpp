/*
 * Critical sections and events of the kernel stand-in: ownership and
 * re-entrancy, mutual exclusion, misuse that must stay harmless, and the
 * release rules of auto- and manual-reset events, including the lost wake-up
 * race. Helper threads are plain std::threads, which also checks that threads
 * the stand-in did not start get their own identity.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/platform/kernel/blocked_thread.h"

namespace {

using kelvo::test::current_kernel_thread_id;
using kelvo::test::wait_until_blocked;

// Exercises critical sections and events from several threads, because much of ownership and
// wake-up cannot be seen from one. Short probes run on a helper thread that is joined at once, so
// their answers come back without further locking. Tests that need sleeping threads call
// wait_until_blocked before they act, so the event is set or closed during the wait and not before
// it. Cross-thread waits that should succeed use the generous time-out, which turns a lost wake-up
// into a failed check instead of a hang.
constexpr DWORD kErrorNotOwner = 288;
constexpr DWORD kGenerousTimeoutMs = 10000;

// Runs `probe` on another thread and returns its result.
template <class Probe>
auto on_other_thread(Probe probe) {
    decltype(probe()) result{};
    // Joining before the return keeps the captured references valid for the thread's whole life
    // and makes the write to result visible here.
    std::thread([&] { result = probe(); }).join();
    return result;
}

class KernelCriticalSection : public ::testing::Test {
protected:
    void SetUp() override { InitializeCriticalSection(&section_); }
    void TearDown() override { DeleteCriticalSection(&section_); }

    BOOL other_thread_can_enter() {
        return on_other_thread([this] {
            // Has to run on another thread, since the owner's own try would succeed again. A
            // successful entry is undone at once, so asking does not change the state.
            BOOL entered = TryEnterCriticalSection(&section_);
            if (entered) LeaveCriticalSection(&section_);
            return entered;
        });
    }

    CRITICAL_SECTION section_;
};

TEST_F(KernelCriticalSection, OwnerMayEnterAgainAndMustLeaveAsOften) {
    EnterCriticalSection(&section_);
    EXPECT_TRUE(TryEnterCriticalSection(&section_));
    LeaveCriticalSection(&section_);
    EXPECT_FALSE(other_thread_can_enter()) << "still held once";
    LeaveCriticalSection(&section_);
    EXPECT_TRUE(other_thread_can_enter());
}

TEST_F(KernelCriticalSection, KeepsThreadsOutOfEachOther) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    long counter = 0;  // deliberately plain: the section is its only guard
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Mixes blocking and polling entry, with neighbouring threads out of step: in
                // round 0, threads 1 and 3 block while 0 and 2 poll.
                if ((i + t) % 2) {
                    EnterCriticalSection(&section_);
                } else {
                    while (!TryEnterCriticalSection(&section_)) std::this_thread::yield();
                }
                EnterCriticalSection(&section_);  // nested, as re-entrant callers do
                ++counter;
                LeaveCriticalSection(&section_);
                LeaveCriticalSection(&section_);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 4 * 20000 = 80000. Two threads inside at once could both read the same old value and lose an
    // increment.
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST_F(KernelCriticalSection, LeaveByAnotherThreadIsRefusedAndHarmless) {
    EnterCriticalSection(&section_);
    DWORD error = on_other_thread([this] {
        SetLastError(0);
        LeaveCriticalSection(&section_);
        // The last error belongs to a thread, so it must be read on the one that made the call.
        return GetLastError();
    });
    EXPECT_EQ(error, kErrorNotOwner);
    EXPECT_FALSE(other_thread_can_enter()) << "the owner must still hold it";
    LeaveCriticalSection(&section_);
    EXPECT_TRUE(other_thread_can_enter());
}

TEST(KernelCriticalSectionMisuse, CallsOnDeadOrMissingSectionsDoNothing) {
    CRITICAL_SECTION deleted;
    InitializeCriticalSection(&deleted);
    EnterCriticalSection(&deleted);
    DeleteCriticalSection(&deleted);  // deleting one's own held section releases it

    // Zero-filled, so the calls meet defined contents rather than random stack bytes.
    CRITICAL_SECTION never_initialised{};
    struct Case {
        const char* name;
        LPCRITICAL_SECTION section;
        DWORD error;
    };
    for (const Case& c : {Case{"deleted", &deleted, DWORD{ERROR_INVALID_HANDLE}},
                          Case{"never initialised", &never_initialised, DWORD{ERROR_INVALID_HANDLE}},
                          Case{"null", nullptr, DWORD{ERROR_INVALID_PARAMETER}}}) {
        SCOPED_TRACE(c.name);
        EnterCriticalSection(c.section);
        LeaveCriticalSection(c.section);
        DeleteCriticalSection(c.section);
        // Reset after the three void calls, so the error checked below comes from the try alone.
        SetLastError(0);
        EXPECT_FALSE(TryEnterCriticalSection(c.section));
        EXPECT_EQ(GetLastError(), c.error);
    }

    InitializeCriticalSection(&deleted);
    EXPECT_TRUE(TryEnterCriticalSection(&deleted)) << "a deleted section can be initialised afresh";
    LeaveCriticalSection(&deleted);
    DeleteCriticalSection(&deleted);
}

// An event handle that closes itself.
class EventHandle {
public:
    EventHandle(bool manual_reset, bool initially_set)
        : handle_(CreateEventA(nullptr, manual_reset, initially_set, nullptr)) {}
    ~EventHandle() { CloseHandle(handle_); }
    // A copy would close the same handle twice.
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

TEST(KernelEvent, ImmediateWaitsFollowResetKindAndInitialState) {
    struct Case {
        const char* name;
        bool manual_reset;
        bool initially_set;
        DWORD first_wait;
        DWORD second_wait;
    };
    for (const Case& c : {Case{"manual, set", true, true, WAIT_OBJECT_0, WAIT_OBJECT_0},
                          Case{"manual, clear", true, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
                          Case{"auto, set: one wait consumes it", false, true, WAIT_OBJECT_0, WAIT_TIMEOUT},
                          Case{"auto, clear", false, false, WAIT_TIMEOUT, WAIT_TIMEOUT}}) {
        SCOPED_TRACE(c.name);
        EventHandle event(c.manual_reset, c.initially_set);
        ASSERT_NE(event.get(), nullptr);
        // A time-out of 0 never sleeps: it reports the state and, for an auto-reset event, takes
        // the signal. The second wait shows whether the first used it up.
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.first_wait);
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.second_wait);
    }
}

TEST(KernelEvent, SetAndResetChangeTheState) {
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "auto");
        EventHandle event(manual, false);
        EXPECT_TRUE(SetEvent(event.get()));
        EXPECT_TRUE(SetEvent(event.get())) << "setting a set event is allowed";
        // One reset undoes both sets, since an event is a flag and not a counter.
        EXPECT_TRUE(ResetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
        EXPECT_TRUE(SetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
    }
}

TEST(KernelEvent, NamedEventsAreNotSupported) {
    SetLastError(0);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "shared"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
}

// Starts `count` threads that each wait on `event` and count a satisfied wait; returns once all are asleep in it.
class Waiters {
public:
    Waiters(HANDLE event, int count) {
        // count must not exceed 8, the size of tids_.
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, event, i] {
                // Published before the wait starts, because the constructor needs the id to watch
                // this thread fall asleep.
                tids_[i] = current_kernel_thread_id();
                if (WaitForSingleObject(event, kGenerousTimeoutMs) == WAIT_OBJECT_0) ++passed;
            });
        }
        for (int i = 0; i < count; ++i) EXPECT_TRUE(wait_until_blocked(tids_[i])) << "waiter " << i;
    }
    // The threads use this object's members, so they must end before it goes. Tests declare their
    // event first, so it is destroyed, and closed, after this join.
    ~Waiters() { join(); }
    Waiters(const Waiters&) = delete;
    Waiters& operator=(const Waiters&) = delete;

    void join() {
        for (auto& thread : threads_) {
            // Allows a test to join early and the destructor to join again.
            if (thread.joinable()) thread.join();
        }
    }

    std::atomic<int> passed{0};

private:
    std::array<std::atomic<pid_t>, 8> tids_{};
    std::vector<std::thread> threads_;
};

TEST(KernelEvent, AutoResetReleasesOneWaiterPerSet) {
    EventHandle event(false, false);
    Waiters waiters(event.get(), 2);
    ASSERT_TRUE(SetEvent(event.get()));
    // Bounds the polling below: if no waiter is released within 10 seconds, the loop ends and the
    // count check fails.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waiters.passed.load() == 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // room for a wrongly released second waiter
    EXPECT_EQ(waiters.passed.load(), 1);

    ASSERT_TRUE(SetEvent(event.get()));
    waiters.join();
    EXPECT_EQ(waiters.passed.load(), 2);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "each set was consumed by its waiter";
}

TEST(KernelEvent, BackToBackSetsReachTwoSleepingWaiters) {
    EventHandle event(false, false);
    Waiters waiters(event.get(), 2);
    ASSERT_TRUE(SetEvent(event.get()));
    ASSERT_TRUE(SetEvent(event.get()));  // before either waiter has run: the first set went to a waiter already
    waiters.join();
    EXPECT_EQ(waiters.passed.load(), 2);
}

TEST(KernelEvent, ManualResetReleasesEveryWaiterAndStaysSet) {
    EventHandle event(true, false);
    Waiters waiters(event.get(), 4);
    ASSERT_TRUE(SetEvent(event.get()));
    ASSERT_TRUE(ResetEvent(event.get()));  // releases already handed out stand
    waiters.join();
    EXPECT_EQ(waiters.passed.load(), 4);
    // The reset took effect for new waits even though the four earlier ones were let through.
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(KernelEvent, WaitTimesOutNoSoonerThanAsked) {
    EventHandle event(false, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event.get(), 120), WAIT_TIMEOUT);
    // The start is taken before the call, so the measured span covers the whole wait and cannot
    // come out shorter than it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
}

// Two threads hand a token back and forth; a lost wake-up stalls a hand-over until the generous time-out.
TEST(KernelEvent, PingPongLosesNoWakeUp) {
    constexpr int kRounds = 5000;
    EventHandle ping(false, false);
    EventHandle pong(false, false);
    std::atomic<int> failures{0};
    std::thread partner([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Counts a failure but still answers, so that one lost wake-up does not also stall the
            // other side.
            if (WaitForSingleObject(ping.get(), kGenerousTimeoutMs) != WAIT_OBJECT_0) ++failures;
            SetEvent(pong.get());
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        SetEvent(ping.get());
        if (WaitForSingleObject(pong.get(), kGenerousTimeoutMs) != WAIT_OBJECT_0) ++failures;
    }
    partner.join();
    EXPECT_EQ(failures.load(), 0);
}

// Each round starts a waiter and sets the event at once, racing the start of the wait.
TEST(KernelEvent, SetRightAfterTheWaitBeginsIsNotLost) {
    constexpr int kRounds = 500;
    int failures = 0;
    for (int i = 0; i < kRounds; ++i) {
        EventHandle event(false, false);
        DWORD result = WAIT_FAILED;
        std::thread waiter([&] { result = WaitForSingleObject(event.get(), kGenerousTimeoutMs); });
        // May run before or during the wait. If it comes first, the event stays set and the wait
        // takes it; if later, it wakes the sleeper. Either way the result must be WAIT_OBJECT_0.
        SetEvent(event.get());
        waiter.join();
        if (result != WAIT_OBJECT_0) ++failures;
    }
    EXPECT_EQ(failures, 0);
}

TEST(KernelEvent, ClosingTheHandleDuringAWaitLeavesTheWaiterSafe) {
    // A bare handle rather than an EventHandle, because the test closes it itself and the
    // destructor would close it a second time.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<pid_t> tid{0};
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        tid = current_kernel_thread_id();
        // Short, because nothing sets this event and the wait is expected to run out.
        result = WaitForSingleObject(event, 300);
    });
    ASSERT_TRUE(wait_until_blocked(tid));
    EXPECT_TRUE(CloseHandle(event));
    waiter.join();
    // The wait ends by its own time-out; closing the handle neither wakes it nor turns it into
    // WAIT_FAILED.
    EXPECT_EQ(result, WAIT_TIMEOUT);
}

}  // namespace
