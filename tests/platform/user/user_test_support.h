// Helpers for the user-interface tests: a window procedure that records what
// it receives, a fixture that registers a class for it, and a thread that
// owns a window and runs a message loop.
#ifndef KELVO_TESTS_PLATFORM_USER_USER_TEST_SUPPORT_H
#define KELVO_TESTS_PLATFORM_USER_USER_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/headless/headless_display.h"
#include "platform/user/display_link.h"
#include "platform/user/thread_queue.h"
#include "windows.h"

namespace user_test {

// These tests run on the headless display, whatever DISPLAY says; the display opens on first need.
inline const bool headless_display = [] { return setenv("KELVO_DISPLAY", "headless", 1) == 0; }();

// Messages the tests use among themselves.
constexpr UINT kQuitLoop = WM_USER + 1;    // the procedure calls PostQuitMessage(0)
constexpr UINT kAnswer = WM_USER + 2;      // the procedure returns wParam + 1
constexpr UINT kMarker = WM_USER + 3;      // recorded, nothing else

struct Received {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    DWORD thread;
};

// Everything the recording procedure received, from any thread.
class MessageLog {
public:
    void add(const Received& r) {
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.push_back(r);
    }
    std::vector<Received> entries() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return entries_;
    }
    // The messages received, in order, leaving out the ones in `ignored`.
    std::vector<UINT> messages(std::initializer_list<UINT> ignored = {}) const {
        std::vector<UINT> out;
        for (const Received& r : entries()) {
            if (std::find(ignored.begin(), ignored.end(), r.message) == ignored.end()) out.push_back(r.message);
        }
        return out;
    }
    std::optional<Received> first(UINT message) const {
        for (const Received& r : entries())
            if (r.message == message) return r;
        return std::nullopt;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Received> entries_;
};

inline MessageLog& log() {
    static MessageLog instance;
    return instance;
}

// A test's own handling, tried before the default; set it before starting threads.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
inline Handler& handler() {
    static Handler instance;
    return instance;
}

inline LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    log().add({window, message, wparam, lparam, GetCurrentThreadId()});
    if (handler()) {
        if (std::optional<LRESULT> result = handler()(window, message, wparam, lparam)) return *result;
    }
    switch (message) {
        case kQuitLoop: PostQuitMessage(0); return 0;
        case kAnswer: return static_cast<LRESULT>(wparam + 1);
        default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

inline WNDCLASSEXA class_info(const char* name, UINT style = 0) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    info.style = style;
    info.lpfnWndProc = recording_procedure;
    info.lpszClassName = name;
    return info;
}

// Registers a class (named after the test) for the recording procedure.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().clear();
        handler() = nullptr;
        name_ = std::string("kelvo.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const WNDCLASSEXA info = class_info(name_.c_str(), class_style());
        ASSERT_NE(RegisterClassExA(&info), 0);
    }
    void TearDown() override {
        for (HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        UnregisterClassA(name_.c_str(), nullptr);
        handler() = nullptr;
    }
    virtual UINT class_style() const { return 0; }

    // A hidden top-level window of the test's class on the calling thread, at (100, 50), 200 x 150 outer.
    HWND make_window(DWORD style = WS_OVERLAPPEDWINDOW) {
        HWND w = CreateWindowExA(0, name_.c_str(), "test window", style, 100, 50, 200, 150, nullptr, nullptr, nullptr,
                                 nullptr);
        if (w) windows_.push_back(w);
        return w;
    }
    const char* class_name() const { return name_.c_str(); }

private:
    std::string name_;
    std::vector<HWND> windows_;
};

// Retrieves and dispatches until a message `until` is dispatched; false when WM_QUIT comes first.
inline bool pump_until(UINT until) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == until) return true;
    }
    return false;
}

// A thread that owns one window of a class and serves it with a message loop
// until kQuitLoop; `before_loop` runs on that thread after the window exists.
class WindowThread {
public:
    explicit WindowThread(const char* class_name, std::function<void(HWND)> before_loop = {}) {
        auto handle = created_.get_future();
        thread_ = std::thread([this, class_name, before_loop] {
            thread_id_ = GetCurrentThreadId();
            HWND w = CreateWindowExA(0, class_name, "worker", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                     nullptr, nullptr);
            created_.set_value(w);
            if (before_loop) before_loop(w);
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
            if (IsWindow(w)) DestroyWindow(w);
        });
        window_ = handle.get();
    }
    ~WindowThread() { stop(); }

    HWND window() const { return window_; }
    DWORD thread_id() const { return thread_id_; }
    std::thread::native_handle_type native_handle() { return thread_.native_handle(); }

    void stop() {
        if (!thread_.joinable()) return;
        PostMessageA(window_, kQuitLoop, 0, 0);
        thread_.join();
    }

private:
    std::promise<HWND> created_;
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<DWORD> thread_id_{0};
};

// Waits until the display's reports so far (expose after show, placement after a move) have been taken in.
inline void settle_display() {
    auto* headless = dynamic_cast<kelvo::display::HeadlessBackend*>(kelvo::user::display_backend());
    ASSERT_NE(headless, nullptr);
    ASSERT_TRUE(headless->wait_for_reports());
}

// How many messages sent from other threads wait in the calling thread's queue.
inline std::size_t sent_messages_waiting() {
    auto queue = kelvo::user::current_queue();
    std::lock_guard<std::mutex> guard(queue->mutex);
    return queue->sent.size();
}

// Waits (up to five seconds) until `condition` holds.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace user_test

#endif
