/*
 * The waitable state behind events and thread handles (see waitable.h).
 * Depends on: the C++ standard library only.
 */
#include "platform/kernel/waitable.h"

#include <chrono>

namespace kelvo::platform {

namespace {

constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

}  // namespace

Waitable::Waitable(bool manual_reset, bool initially_signalled)
    : manual_reset_(manual_reset), signalled_(initially_signalled) {}

void Waitable::set() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (manual_reset_) {
        signalled_ = true;
        while (first_) release(*first_);
    } else if (first_) {
        // The release goes straight to the longest waiter; the event never shows as signalled.
        release(*first_);
    } else {
        signalled_ = true;
    }
}

void Waitable::reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = false;
}

bool Waitable::wait(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (signalled_) {
        if (!manual_reset_) signalled_ = false;
        return true;
    }
    if (milliseconds == 0) return false;

    Waiter self;
    append(self);
    if (milliseconds == kWaitForever) {
        self.wake.wait(lock, [&self] { return self.released; });
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (self.wake.wait_until(lock, deadline, [&self] { return self.released; })) return true;
    unlink(self);
    return false;
}

// Links a waiter at the end of the queue; mutex_ held.
void Waitable::append(Waiter& waiter) {
    waiter.previous = last_;
    waiter.next = nullptr;
    if (last_) {
        last_->next = &waiter;
    } else {
        first_ = &waiter;
    }
    last_ = &waiter;
}

// Takes a waiter out of the queue; mutex_ held.
void Waitable::unlink(Waiter& waiter) {
    if (waiter.previous) {
        waiter.previous->next = waiter.next;
    } else {
        first_ = waiter.next;
    }
    if (waiter.next) {
        waiter.next->previous = waiter.previous;
    } else {
        last_ = waiter.previous;
    }
    waiter.previous = waiter.next = nullptr;
}

// Satisfies one waiter's wait; mutex_ held.
void Waitable::release(Waiter& waiter) {
    unlink(waiter);
    waiter.released = true;
    // NOTE: notified under the mutex on purpose: the waiter cannot return (and destroy `wake`) before we unlock.
    waiter.wake.notify_one();
}

}  // namespace kelvo::platform
