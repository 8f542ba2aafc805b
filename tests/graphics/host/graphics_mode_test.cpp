// Graphics mode on the headless display: the window, its black surface, the
// draw target, drawing on the screen, the mouse queue fed by real window
// messages, keys passed on to the console window, and leaving and
// re-entering graphics mode (the window thread ends and what it held goes).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"
#include "tests/support/known_differences.h"

namespace {

class GraphicsMode : public testing::Test {
protected:
    // On POSIX the windows go to the headless display; on Windows they are real ones.
    static void SetUpTestSuite() {
#ifndef _WIN32
        setenv("KELVO_DISPLAY", "headless", 1);
#endif
    }
    void TearDown() override {
        graph_close();
        flush_mouse_events();
    }

    // The window's client pixels as the window shows them, read back through its DC.
    static std::vector<std::uint32_t> window_pixels(HWND window, int width, int height) {
        Surface copy(width, height);
        HDC dc = GetDC(window);
        BitBlt(copy.memory_dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        return std::vector<std::uint32_t>(copy.pixels, copy.pixels + width * height);
    }
};

TEST_F(GraphicsMode, OpensABlackWindowOfTheRequestedClientSize) {
    HWND window = graph_open(320, 200, 0);
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 200);
    EXPECT_TRUE(IsWindowVisible(window));
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "graphics_mode_test");

    std::uint32_t* pixels = surface_pixels(nullptr);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(pixels[i], 0u) << "pixel " << i;
    for (std::uint32_t p : window_pixels(window, 320, 200)) ASSERT_EQ(p & 0xFFFFFF, 0u);
}

TEST_F(GraphicsMode, DrawCircleShowsOnTheWindowAndInTheSurface) {
    KNOWN_WINE_DIFFERENCE(EllipseInAdvancedModeLeavesOutRightAndBottomEdges);
    HWND window = graph_open(640, 480, 0);
    ASSERT_NE(window, nullptr);
    draw_circle(200, 200, 100);
    const std::uint32_t* pixels = surface_pixels(nullptr);
    auto at = [&](int x, int y) { return pixels[y * 640 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(100, 200), 0xFFFFFFu);
    EXPECT_EQ(at(300, 200), 0xFFFFFFu);
    EXPECT_EQ(at(200, 100), 0xFFFFFFu);
    EXPECT_EQ(at(200, 300), 0xFFFFFFu);
    EXPECT_EQ(at(99, 200), 0u);
    EXPECT_EQ(at(301, 200), 0u);
    EXPECT_EQ(at(101, 200), 0u);  // one pixel wide
    EXPECT_EQ(at(200, 200), 0u);  // interior untouched
    EXPECT_EQ(window_pixels(window, 640, 480), std::vector<std::uint32_t>(pixels, pixels + 640 * 480));

    // The fill style is the reset's again.
    FillStyle style;
    read_fill_style(style);
    EXPECT_EQ(style.style, static_cast<UINT>(BS_SOLID));
}

TEST_F(GraphicsMode, SelectingASurfaceAndTheScreenAgain) {
    graph_open(64, 64, 0);
    GraphicsContext& context = graphics_context;
    HDC screen_dc = context.window_dc;
    ASSERT_NE(screen_dc, nullptr);
    Surface surface(16, 16);
    select_draw_target(&surface);
    EXPECT_EQ(context.window_dc, nullptr);
    EXPECT_EQ(context.target_dc, surface.memory_dc);
    fill_circle(8, 8, 4);
    EXPECT_EQ(surface.pixels[8 * 16 + 8] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(surface_pixels(nullptr)[8 * 64 + 8], 0u);
    select_draw_target(nullptr);
    EXPECT_EQ(context.window_dc, screen_dc);
}

TEST_F(GraphicsMode, MouseMessagesComeOutInOrderWithTheirFields) {
    HWND window = graph_open(100, 100, 0);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20));
    PostMessageA(window, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(10, 20));
    MouseEvent down = read_mouse_event();
    MouseEvent up = read_mouse_event();
    EXPECT_EQ(down.message, static_cast<std::uint32_t>(WM_LBUTTONDOWN));
    EXPECT_TRUE(down.shift_down);
    EXPECT_TRUE(down.left_down);
    EXPECT_FALSE(down.ctrl_down);
    EXPECT_EQ(down.x, 10);
    EXPECT_EQ(down.y, 20);
    EXPECT_EQ(up.message, static_cast<std::uint32_t>(WM_LBUTTONUP));
    EXPECT_TRUE(up.shift_down);
    EXPECT_FALSE(up.left_down);
    EXPECT_FALSE(mouse_event_pending());

    // The wheel carries screen coordinates; the queue holds client ones.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                 MAKELPARAM(origin.x + 50, origin.y + 30));
    MouseEvent wheel = read_mouse_event();
    EXPECT_EQ(wheel.message, static_cast<std::uint32_t>(WM_MOUSEWHEEL));
    EXPECT_EQ(wheel.wheel_delta, 120);
    EXPECT_EQ(wheel.x, 50);
    EXPECT_EQ(wheel.y, 30);
}

TEST_F(GraphicsMode, PollingTakesAQueuedMouseEventAndNeverWaits) {
    MouseEvent event{};
    EXPECT_FALSE(poll_mouse_event(event)) << "no window";
    HWND window = graph_open(100, 100, 0);
    ASSERT_NE(window, nullptr);
    event.x = 99;
    EXPECT_FALSE(poll_mouse_event(event)) << "an open window with nothing queued";
    EXPECT_EQ(event.message, 0u);
    EXPECT_EQ(event.x, 0);
    // Sent, not posted: the window thread has queued it when the call returns.
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(7, 8));
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(9, 10));
    ASSERT_TRUE(poll_mouse_event(event));
    EXPECT_EQ(event.message, static_cast<std::uint32_t>(WM_RBUTTONDOWN));
    EXPECT_TRUE(event.right_down);
    EXPECT_TRUE(event.ctrl_down);
    EXPECT_EQ(event.x, 7);
    EXPECT_EQ(event.y, 8);
    EXPECT_TRUE(mouse_event_pending());
    ASSERT_TRUE(poll_mouse_event(event));
    EXPECT_EQ(event.message, static_cast<std::uint32_t>(WM_MOUSEMOVE));
    EXPECT_EQ(event.x, 9);
    EXPECT_FALSE(poll_mouse_event(event));
}

TEST_F(GraphicsMode, ABlockedReadIsWokenByTheNextMouseMessage) {
    HWND window = graph_open(100, 100, 0);
    ASSERT_NE(window, nullptr);
    for (int round = 0; round < 50; ++round) {
        std::thread poster([&] {
            if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(round, 0));
        });
        MouseEvent e = read_mouse_event();
        poster.join();
        EXPECT_EQ(e.x, round);
    }
}

TEST_F(GraphicsMode, FlushScreenCopiesPixelForPixelUnderATransform) {
    HWND window = graph_open(32, 32, 0);
    ASSERT_NE(window, nullptr);
    std::uint32_t* pixels = surface_pixels(nullptr);
    pixels[5 * 32 + 7] = 0x00ABCDEF;
    WindowSurface& surface = *graphics_context.window_surface_ptr;
    surface.transform.eDx = 3.0f;
    surface.transform.eM11 = 2.0f;
    SetWorldTransform(surface.memory_dc, &surface.transform);
    SetWorldTransform(graphics_context.window_dc, &surface.transform);
    flush_screen();
    EXPECT_EQ(window_pixels(window, 32, 32)[5 * 32 + 7] & 0xFFFFFF, 0xABCDEFu);
    XFORM after{};
    GetWorldTransform(surface.memory_dc, &after);
    EXPECT_EQ(after.eDx, 3.0f);
    EXPECT_EQ(after.eM11, 2.0f);
}

// Stands in for the console window: a window on a thread of its own that
// notes the key messages it is sent, in order.
class KeySpyWindow {
public:
    KeySpyWindow() {
        current = this;
        thread_ = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~KeySpyWindow() {
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.join();
        current = nullptr;
    }
    HWND window() const { return window_; }

    // The (message, virtual key) pairs seen until `last_key` came up, or within five seconds.
    std::vector<std::pair<UINT, WPARAM>> keys_until_up(WPARAM last_key) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] {
            return !keys_.empty() && keys_.back() == std::make_pair(UINT{WM_KEYUP}, last_key);
        });
        return keys_;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        KeySpyWindow* spy = current;
        if (message == WM_KEYDOWN || message == WM_KEYUP) {
            std::lock_guard<std::mutex> guard(spy->mutex_);
            spy->keys_.emplace_back(message, wparam);
            spy->changed_.notify_all();
            return 0;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(window, message, wparam, lparam);
    }

    void run() {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = procedure;
        window_class.hInstance = GetModuleHandleA(nullptr);
        window_class.lpszClassName = "KelvoKeySpy";
        RegisterClassExA(&window_class);
        HWND window = CreateWindowExA(0, "KelvoKeySpy", "spy", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                      window_class.hInstance, nullptr);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            window_ = window;
            started_ = true;
            changed_.notify_all();
        }
        MSG message;
        while (window && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        UnregisterClassA("KelvoKeySpy", window_class.hInstance);
    }

    static inline KeySpyWindow* current = nullptr;  // the one spy there is; set before its thread starts
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    HWND window_ = nullptr;
    std::vector<std::pair<UINT, WPARAM>> keys_;
};

TEST_F(GraphicsMode, KeysGoOnToTheConsoleWindowAllButCtrlBreak) {
    HWND window = graph_open(100, 100, 0);
    ASSERT_NE(window, nullptr);
    KeySpyWindow spy;
    ASSERT_NE(spy.window(), nullptr);
    // The graphics window hands keys to whatever window graph_open took for the console's.
    HWND console = std::exchange(graphics_context.console_window, spy.window());
    for (WPARAM key : {WPARAM{VK_CANCEL}, WPARAM{'A'}}) {
        PostMessageA(window, WM_KEYDOWN, key, 1);
        PostMessageA(window, WM_KEYUP, key, 1 | (3u << 30));
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}};
    EXPECT_EQ(spy.keys_until_up('A'), expected);
    graphics_context.console_window = console;
}

TEST_F(GraphicsMode, OpeningAgainClosesTheFirstWindow) {
    // NOTE: sizes above the least a captioned window may have on the platform,
    // which widens a narrower one.
    HWND first = graph_open(200, 150, 0);
    HWND second = graph_open(260, 120, GRAPH_CLOSE_DISABLED | GRAPH_MINIMIZE_DISABLED);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindowVisible(second));
    RECT client{};
    GetClientRect(second, &client);
    EXPECT_EQ(client.right, 260);
    EXPECT_EQ(client.bottom, 120);
    graph_close();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(graphics_context.window_surface_ptr->hwnd, nullptr);
    graph_close();  // a second close does nothing
}

#ifndef _WIN32
// The kernel ids of the process's threads.
std::set<std::string> thread_ids() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// Waits (up to 10 s) until none of the threads `ids` is left; those that stay.
std::set<std::string> threads_left_of(const std::set<std::string>& ids) {
    // NOTE: a thread whose handle is signalled still has its last steps out of the kernel to go.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::set<std::string> now = thread_ids();
        std::set<std::string> left;
        for (const std::string& id : ids)
            if (now.count(id)) left.insert(id);
        if (left.empty() || std::chrono::steady_clock::now() > give_up) return left;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
#endif

TEST_F(GraphicsMode, ClosingEndsTheWindowThreadAndGivesBackItsWindowAndGdiObjects) {
    HANDLE self = GetCurrentProcess();
    DWORD windows = 0;
    DWORD objects = 0;
#ifndef _WIN32
    // Threads that last as long as the process and were started lazily after
    // the first cycle: the thread that pushes drawing to the display starts
    // with the first drawing that needs pushing, and a loaded machine's timing
    // can put that in a later cycle. One such thread, once, is the most there
    // is; a window thread left behind would show in every cycle.
    std::set<std::string> lasting;
#endif
    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
#ifndef _WIN32
        const std::set<std::string> before = thread_ids();
#endif
        HWND window = graph_open(200 + 16 * cycle, 150, cycle % 2 ? GRAPH_CLOSE_DISABLED : 0);
        ASSERT_NE(window, nullptr);
        EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
#ifndef _WIN32
        std::set<std::string> started;
        for (const std::string& id : thread_ids())
            if (!before.count(id)) started.insert(id);
#endif
        set_fill_type(BS_HATCHED, HS_CROSS, nullptr);
        fill_circle(60, 60, 40);
        graph_close();
        EXPECT_FALSE(IsWindow(window));
        // The first cycle starts what lasts as long as the process (the display, the thread that pushes drawing).
        if (cycle == 0) {
            windows = GetGuiResources(self, GR_USEROBJECTS);
            objects = GetGuiResources(self, GR_GDIOBJECTS);
            continue;
        }
        EXPECT_EQ(GetGuiResources(self, GR_USEROBJECTS), windows);
        EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), objects);
#ifndef _WIN32
        EXPECT_GE(started.size(), 1u) << "the window thread";
        const std::set<std::string> left = threads_left_of(started);
        EXPECT_LE(started.size() - left.size(), 1u) << "only the window thread ends";
        lasting.insert(left.begin(), left.end());
        EXPECT_LE(lasting.size(), 1u) << "threads left behind by closing";
#endif
    }
}

TEST_F(GraphicsMode, AReadWaitingOnAnotherThreadReturnsABlankEventWhenTheWindowCloses) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(graph_open(100, 100, 0), nullptr);
        MouseEvent event{};
        event.message = WM_MOUSEMOVE;
        std::thread reader([&] { event = read_mouse_event(); });
        // Closing at once, or after the read has begun to wait.
        if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        graph_close();
        reader.join();
        EXPECT_EQ(event.message, 0u);
    }
}

}  // namespace
