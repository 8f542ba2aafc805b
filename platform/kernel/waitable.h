/*
 * The signalled/unsignalled state that WaitForSingleObject sleeps on.
 *
 * Every kernel object of the stand-in (events, threads) carries one. It is an
 * event in the platform's sense: manual-reset (stays signalled, releases every
 * waiter) or auto-reset (one release per signal). Releases are handed to
 * waiters at the moment of the signal, in arrival order, so two SetEvent calls
 * on an auto-reset event with two waiters release both even if neither has run
 * yet, and a ResetEvent right after a SetEvent does not take a release back.
 * Waiters sleep on their own condition variable: no polling, and no lost
 * wake-up because the hand-over happens under the same mutex the waiter checks.
 * Limits: time-outs run on the monotonic clock; one object per wait.
 * Depends on: the C++ standard library only.
 */
#ifndef KELVO_PLATFORM_KERNEL_WAITABLE_H
#define KELVO_PLATFORM_KERNEL_WAITABLE_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kelvo::platform {

class Waitable {
public:
    Waitable(bool manual_reset, bool initially_signalled);

    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;

    // Signals: releases every waiter (manual) or exactly one, else stays signalled until a wait consumes it (auto).
    void set();

    // Returns to the unsignalled state; releases already handed out stand.
    void reset();

    // Sleeps until signalled or `milliseconds` pass (0xFFFFFFFF: never); true when the wait was satisfied.
    bool wait(std::uint32_t milliseconds);

private:
    // One sleeping thread; lives on that thread's stack while it is linked here.
    struct Waiter {
        std::condition_variable wake;
        bool released = false;
        Waiter* previous = nullptr;
        Waiter* next = nullptr;
    };

    void append(Waiter& waiter);
    void unlink(Waiter& waiter);
    void release(Waiter& waiter);

    std::mutex mutex_;
    // All below are guarded by mutex_. Waiters are queued only while unsignalled.
    const bool manual_reset_;
    bool signalled_;
    Waiter* first_ = nullptr;
    Waiter* last_ = nullptr;
};

}  // namespace kelvo::platform

#endif
