/*
 * Critical sections: Initialize, Enter, TryEnter, Leave, Delete.
 *
 * The state is placement-constructed inside the caller's CRITICAL_SECTION
 * (64 opaque bytes): a mutex, the owning thread's id and the recursion depth,
 * so the owner may enter again and must leave as often. A marker word tells
 * a live section from one that was never initialised or already deleted.
 * Misuse that the platform leaves undefined is made harmless here, and
 * reported through the last error since these calls return nothing:
 *  - a null section, or one that is not live (never initialised, deleted):
 *    every call does nothing (TryEnter returns FALSE), error
 *    ERROR_INVALID_PARAMETER / ERROR_INVALID_HANDLE;
 *  - Leave by a thread that does not own the section: ignored, error 288
 *    (the platform's "not owner" code);
 *  - Delete while the caller owns it: released first, then destroyed;
 *    Delete while another thread owns it: the section is only marked dead
 *    (its mutex is abandoned in place, which holds no outside resources), so
 *    the owner's later Leave is a harmless no-op;
 *  - Initialize over a live section starts it afresh (any holder's claim is
 *    lost), as on the platform.
 * Depends on: winbase.h, last_error.h, GetCurrentThreadId (thread.cpp).
 */
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/kernel/last_error.h"

namespace kelvo::platform {
namespace {

// NOTE: ERROR_NOT_OWNER is the platform's code for releasing a lock one does not hold; winbase.h does not name it.
constexpr DWORD kErrorNotOwner = 288;

constexpr std::uint64_t kLiveMarker = 0x4B454C564F435331ull;  // "KELVOCS1"
constexpr std::uint64_t kDeadMarker = 0x4445414444454144ull;  // "DEADDEAD"

struct CriticalSectionState {
    std::atomic<std::uint64_t> marker{kLiveMarker};
    std::atomic<DWORD> owner{0};  // written only by the thread holding `mutex`
    DWORD depth = 0;              // touched only by the owner
    std::mutex mutex;
};

static_assert(sizeof(CriticalSectionState) <= sizeof(CRITICAL_SECTION), "state must fit the opaque bytes");
static_assert(alignof(CriticalSectionState) <= alignof(CRITICAL_SECTION), "state must fit the opaque alignment");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the marker is read from uninitialised storage");

CriticalSectionState* state_of(LPCRITICAL_SECTION section) {
    return std::launder(reinterpret_cast<CriticalSectionState*>(section->opaque.bytes));
}

// The live state of `section`, or null (last error set) when there is none.
CriticalSectionState* live_state(LPCRITICAL_SECTION section) {
    if (!section) return fail(ERROR_INVALID_PARAMETER, nullptr);
    CriticalSectionState* state = state_of(section);
    // NOTE: the marker may be read from bytes that were never initialised; any value but the live one is refused.
    if (state->marker.load(std::memory_order_acquire) != kLiveMarker) return fail(ERROR_INVALID_HANDLE, nullptr);
    return state;
}

}  // namespace
}  // namespace kelvo::platform

extern "C" {

// Builds a fresh, unowned section in the caller's storage.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return kelvo::platform::fail(ERROR_INVALID_PARAMETER);
    new (section->opaque.bytes) kelvo::platform::CriticalSectionState();
}

// Takes the section, sleeping while another thread holds it; the owner just goes one level deeper.
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    auto* state = kelvo::platform::live_state(section);
    if (!state) return;
    const DWORD self = GetCurrentThreadId();
    if (state->owner.load(std::memory_order_relaxed) == self) {
        ++state->depth;
        return;
    }
    state->mutex.lock();
    state->owner.store(self, std::memory_order_relaxed);
    state->depth = 1;
}

// Takes the section only if that needs no waiting.
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    auto* state = kelvo::platform::live_state(section);
    if (!state) return FALSE;
    const DWORD self = GetCurrentThreadId();
    if (state->owner.load(std::memory_order_relaxed) == self) {
        ++state->depth;
        return TRUE;
    }
    if (!state->mutex.try_lock()) return FALSE;
    state->owner.store(self, std::memory_order_relaxed);
    state->depth = 1;
    return TRUE;
}

// Undoes one Enter of the owner; the last one lets the section go.
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    auto* state = kelvo::platform::live_state(section);
    if (!state) return;
    if (state->owner.load(std::memory_order_relaxed) != GetCurrentThreadId()) {
        return kelvo::platform::fail(kelvo::platform::kErrorNotOwner);
    }
    if (--state->depth > 0) return;
    state->owner.store(0, std::memory_order_relaxed);
    state->mutex.unlock();
}

// Tears the section down; see the header comment for sections still held.
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    using namespace kelvo::platform;
    auto* state = live_state(section);
    if (!state) return;
    const DWORD owner = state->owner.load(std::memory_order_relaxed);
    if (owner != 0 && owner != GetCurrentThreadId()) {
        state->marker.store(kDeadMarker, std::memory_order_release);
        return;
    }
    if (owner != 0) {
        state->owner.store(0, std::memory_order_relaxed);
        state->mutex.unlock();
    }
    state->~CriticalSectionState();
    // The marker outlives the object on purpose: later calls must see a dead section.
    new (section->opaque.bytes) std::atomic<std::uint64_t>(kDeadMarker);
}

}  // extern "C"
