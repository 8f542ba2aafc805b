/*
 * Bad handles across every handle-taking call of the kernel stand-in: NULL,
 * stale, closed, forged and foreign values (another family's tag, a plain
 * pointer, a global memory block given to a kernel call and the reverse)
 * must each get the call's failure value and ERROR_INVALID_HANDLE, and leave
 * every live object as it was.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Applies tables of calls to tables of bad handle values and demands the failure value plus
// ERROR_INVALID_HANDLE for each pair. A fixture builds live objects, then released ones whose old
// handles it keeps as stale values, and each table test ends by checking that the live objects are
// unchanged. A helper thread waits on an event for the length of a test, which keeps one thread
// handle live and its exit code at STILL_ACTIVE.
constexpr DWORD kGenerousTimeoutMs = 10000;

HANDLE from_bits(std::uintptr_t bits) {
    return reinterpret_cast<HANDLE>(bits);
}

HANDLE with_tag(std::uint8_t tag) {
    // Puts the tag in the top byte and 1 in the low bits: tag 0x47 gives 0x4700000000000001. This
    // needs 64-bit pointers.
    return from_bits((std::uintptr_t{tag} << 56) | 1);
}

DWORD WINAPI wait_for_event(LPVOID event) {
    // The wait result becomes the thread's exit code. The time limit lets the thread end even if
    // the event is never set.
    return WaitForSingleObject(static_cast<HANDLE>(event), kGenerousTimeoutMs);
}

struct BadValue {
    std::string name;
    HANDLE value;
};

struct Call {
    const char* name;
    std::function<bool(HANDLE)> returns_failure_value;
};

class KernelBadHandles : public ::testing::Test {
protected:
    void SetUp() override {
        go_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        live_event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        live_thread_ = CreateThread(nullptr, 0, wait_for_event, go_, 0, nullptr);
        fixed_block_ = GlobalAlloc(GMEM_FIXED, 64);
        moveable_block_ = GlobalAlloc(GMEM_MOVEABLE, 64);
        ASSERT_TRUE(go_ && live_event_ && live_thread_ && fixed_block_ && moveable_block_);

        // Released objects come after the live ones, so a live block cannot land on a freed
        // block's address and make a stale value valid again.
        stale_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(stale_event_);
        ended_thread_ = CreateThread(nullptr, 0, wait_for_event, live_event_, 0, nullptr);
        // Lets the second thread finish before its handle is closed. The event is manual-reset and
        // would stay set, hence the reset below; the later check on live_event_ expects it clear.
        SetEvent(live_event_);
        WaitForSingleObject(ended_thread_, kGenerousTimeoutMs);
        CloseHandle(ended_thread_);
        ResetEvent(live_event_);
        freed_fixed_ = GlobalAlloc(GMEM_FIXED, 64);
        GlobalFree(freed_fixed_);
        freed_moveable_ = GlobalAlloc(GMEM_MOVEABLE, 64);
        GlobalFree(freed_moveable_);
    }

    void TearDown() override {
        // Order matters: the thread must be released and finished before the event it waits on is
        // closed.
        SetEvent(go_);
        WaitForSingleObject(live_thread_, kGenerousTimeoutMs);
        CloseHandle(live_thread_);
        CloseHandle(live_event_);
        CloseHandle(go_);
        GlobalFree(fixed_block_);
        GlobalFree(moveable_block_);
    }

    // Values that are neither kernel nor global memory handles.
    std::vector<BadValue> foreign_values() {
        return {{"null", nullptr},
                {"all ones", from_bits(~std::uintptr_t{0})},
                {"stack pointer", &stack_object_},
                {"GDI tag", with_tag(0x47)},
                {"window tag", with_tag(0x57)}};
    }

    // Runs every call on every value; each must fail with ERROR_INVALID_HANDLE.
    void expect_all_refused(const std::vector<BadValue>& values, const std::vector<Call>& calls) {
        for (const BadValue& bad : values) {
            for (const Call& call : calls) {
                SCOPED_TRACE(std::string(call.name) + " on " + bad.name);
                SetLastError(0);
                EXPECT_TRUE(call.returns_failure_value(bad.value));
                EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
            }
        }
    }

    // Checks that the live objects survived every refused call unchanged.
    void expect_live_objects_untouched() {
        EXPECT_EQ(WaitForSingleObject(live_event_, 0), WAIT_TIMEOUT);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(live_thread_, &code));
        EXPECT_EQ(code, STILL_ACTIVE);
        EXPECT_EQ(GlobalSize(fixed_block_), 64u);
        EXPECT_EQ(GlobalSize(moveable_block_), 64u);
        EXPECT_NE(GlobalLock(moveable_block_), nullptr);
        // FALSE with no error means this unlock took the count from 1 to 0. A lock left behind by
        // an earlier call would give TRUE.
        EXPECT_EQ(GlobalUnlock(moveable_block_), FALSE);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS}) << "the moveable block was not left locked";
    }

    int stack_object_ = 0;
    HANDLE go_ = nullptr;
    HANDLE live_event_ = nullptr;
    HANDLE live_thread_ = nullptr;
    HANDLE stale_event_ = nullptr;
    HANDLE ended_thread_ = nullptr;
    HGLOBAL fixed_block_ = nullptr;
    HGLOBAL moveable_block_ = nullptr;
    HGLOBAL freed_fixed_ = nullptr;
    HGLOBAL freed_moveable_ = nullptr;
};

// CallsRefuseKernelObjectsOfTheWrongKind picks entries by index (1, 2 and 4), so the order here
// must not change without it.
const std::vector<Call> kKernelCalls = {
    {"CloseHandle", [](HANDLE h) { return CloseHandle(h) == FALSE; }},
    {"SetEvent", [](HANDLE h) { return SetEvent(h) == FALSE; }},
    {"ResetEvent", [](HANDLE h) { return ResetEvent(h) == FALSE; }},
    {"WaitForSingleObject", [](HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_FAILED; }},
    {"GetExitCodeThread",
     [](HANDLE h) {
         // A marker value: the call must fail and also leave the output variable alone.
         DWORD code = 12345;
         return GetExitCodeThread(h, &code) == FALSE && code == 12345;
     }},
};

// GlobalFree reports failure by returning the handle it was given. For null that equals its
// success value, so the last-error check made by expect_all_refused is what decides.
const std::vector<Call> kGlobalCalls = {
    {"GlobalFree", [](HGLOBAL h) { return GlobalFree(h) == h; }},
    {"GlobalLock", [](HGLOBAL h) { return GlobalLock(h) == nullptr; }},
    {"GlobalUnlock", [](HGLOBAL h) { return GlobalUnlock(h) == FALSE; }},
    {"GlobalSize", [](HGLOBAL h) { return GlobalSize(h) == 0; }},
    {"GlobalReAlloc", [](HGLOBAL h) { return GlobalReAlloc(h, 128, GMEM_MOVEABLE) == nullptr; }},
};

TEST_F(KernelBadHandles, KernelCallsRefuseWhatIsNotALiveKernelHandle) {
    std::vector<BadValue> values = foreign_values();
    const auto live_bits = reinterpret_cast<std::uintptr_t>(live_event_);
    values.push_back({"stale event", stale_event_});
    values.push_back({"closed thread", ended_thread_});
    values.push_back({"kernel tag, never issued", from_bits((std::uintptr_t{0x4B} << 56) | 0xFFFFFF)});
    // Flips bit 32 of a live handle and keeps the other bits, so a lookup that ignored that bit
    // would reach live_event_.
    values.push_back({"live event, wrong generation", from_bits(live_bits ^ (std::uintptr_t{1} << 32))});
    values.push_back({"fixed global block", fixed_block_});
    values.push_back({"moveable global block", moveable_block_});
    expect_all_refused(values, kKernelCalls);
    expect_live_objects_untouched();
}

TEST_F(KernelBadHandles, GlobalCallsRefuseWhatIsNotALiveBlock) {
    std::vector<BadValue> values = foreign_values();
    values.push_back({"freed fixed block", freed_fixed_});
    values.push_back({"freed moveable block", freed_moveable_});
    values.push_back({"inside a fixed block", static_cast<char*>(fixed_block_) + 1});
    values.push_back({"event handle", live_event_});
    values.push_back({"thread handle", live_thread_});
    expect_all_refused(values, kGlobalCalls);
    expect_live_objects_untouched();
}

TEST_F(KernelBadHandles, CallsRefuseKernelObjectsOfTheWrongKind) {
    // SetEvent and ResetEvent on a thread, then GetExitCodeThread on an event. CloseHandle and
    // WaitForSingleObject are left out because they accept both kinds.
    expect_all_refused({{"thread handle", live_thread_}}, {kKernelCalls[1], kKernelCalls[2]});
    expect_all_refused({{"event handle", live_event_}}, {kKernelCalls[4]});
    expect_live_objects_untouched();
}

TEST_F(KernelBadHandles, GetExitCodeThreadNeedsSomewhereToWrite) {
    // The handle is live, so the null output pointer is the one thing wrong, and the error is
    // about the parameter, not the handle.
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(live_thread_, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
