// Windows on a real X server (a private Xvfb): drawing through window DCs
// shows on the server, xdotool's input arrives as messages, and the close box
// (WM_DELETE_WINDOW) becomes WM_CLOSE. Skipped when Xvfb is not installed.
//
// NOTE: the display this process opens stays open until the process ends,
// so Xvfb cannot be stopped while the process runs (the display would be
// lost, which ends the process). A small watcher process stops it by its pid
// once this process has ended.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/user/display_link.h"
#include "platform/user/input.h"
#include "tests/platform/display/xvfb_server.h"
#include "tests/platform/user/pixel_readback.h"
#include "tests/platform/user/user_test_support.h"

// Xlib's macros clash with names below.
#undef None
#undef Bool
#undef Status

namespace {

using namespace user_test;

struct Server {
    bool available = false;
    std::string error;
    std::string display_name;
    kelvo::test::XvfbServer* xvfb = nullptr;  // kept: see the note at the top
};

// Starts the process's Xvfb on first use and points the display at it.
const Server& server() {
    static const Server* instance = [] {
        auto* s = new Server;
        if (!kelvo::test::program_available("Xvfb")) {
            s->error = "Xvfb is not installed";
            return s;
        }
        s->xvfb = new kelvo::test::XvfbServer;
        if (!s->xvfb->start(1024, 768, &s->error)) return s;
        kelvo::test::stop_when_this_process_ends(s->xvfb->pid());
        s->display_name = s->xvfb->display_name();
        setenv("DISPLAY", s->display_name.c_str(), 1);
        setenv("KELVO_DISPLAY", "x11", 1);
        s->available = true;
        return s;
    }();
    return *instance;
}

class X11Windows : public UserTest {
protected:
    void SetUp() override {
        if (!server().available && !kelvo::test::program_available("Xvfb")) GTEST_SKIP() << server().error;
        ASSERT_TRUE(server().available) << server().error;
        UserTest::SetUp();
        kelvo::user::reset_input_state();
        window = CreateWindowExA(0, class_name(), "x11 test", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 40, 30, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_STREQ(kelvo::user::display_backend()->name(), "x11");
        ShowWindow(window, SW_SHOW);
        MSG msg;
        ASSERT_TRUE(wait_for(WM_PAINT, msg)) << "the first WM_PAINT";
        DispatchMessageA(&msg);
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        native = kelvo::user::display_backend()->native_id(kelvo::user::display_window_of(window));
        probe = XOpenDisplay(server().display_name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        if (probe) XCloseDisplay(probe);
        if (window && IsWindow(window)) DestroyWindow(window);
        UserTest::TearDown();
    }

    // Takes messages until `message` comes (dispatching the rest); false when 5 s pass first.
    bool wait_for(UINT message, MSG& out) {
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) PostMessageA(nullptr, kMarker, 0, 0);
        });
        bool found = false;
        while (GetMessageA(&out, nullptr, 0, 0) > 0) {
            if (out.message == message) {
                found = true;
                break;
            }
            if (out.message == kMarker && !out.hwnd) break;
            TranslateMessage(&out);
            DispatchMessageA(&out);
        }
        done = true;
        watchdog.join();
        return found;
    }

    bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return kelvo::test::run_with_display(arguments, server().display_name) == 0;
    }

    void focus() {
        XSetInputFocus(probe, static_cast<::Window>(native), RevertToParent, CurrentTime);
        XSync(probe, False);
    }

    HWND window = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t native = 0;
    Display* probe = nullptr;
};

TEST_F(X11Windows, DrawingShowsOnTheServer) {
    MemorySurface pattern(16, 16);
    for (int i = 0; i < 256; ++i) pattern.pixels()[i] = (0x00030201u * static_cast<std::uint32_t>(i)) & 0x00FFFFFFu;
    MemorySurface expected(width, height);
    expected.fill(0);
    for (HDC dc : {expected.dc(), GetDC(window)}) {
        Ellipse(dc, 20, 15, 120, 90);
        BitBlt(dc, 150, 40, 16, 16, pattern.dc(), 0, 0, SRCCOPY);
        if (dc != expected.dc()) {
            EXPECT_EQ(ReleaseDC(window, dc), 1);
        }
    }
    EXPECT_EQ(expected.pixels()[50 * width + 70], 0x00FFFFFFu);
    EXPECT_EQ(read_through_gdi(window, width, height), expected.copy());
    EXPECT_EQ(read_from_display(window, width, height), expected.copy()) << "as XGetImage reads the window";
}

// A program's off-screen picture copied whole onto a window again and again
// (as a flush does): from the third copy on, the display takes the pixels
// straight from the picture's memory. Every copy shows whole, the window's
// DCs read it back, and what is drawn into the picture after a copy shows
// nowhere. A second picture (perhaps where the first was) does the same.
TEST_F(X11Windows, APictureCopiedAgainAndAgainShowsAsCopiedEachTime) {
    constexpr int kWidth = 640, kHeight = 480;
    HWND large = CreateWindowExA(0, class_name(), "large", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(large, nullptr);
    ShowWindow(large, SW_SHOW);
    MSG msg;
    ASSERT_TRUE(wait_for(WM_PAINT, msg));
    DispatchMessageA(&msg);
    for (int picture_number = 0; picture_number < 2; ++picture_number) {
        MemorySurface picture(kWidth, kHeight);
        for (int round = 0; round < 5; ++round) {
            const auto seed = static_cast<std::uint32_t>(picture_number * 5 + round + 1);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                picture.pixels()[i] = (static_cast<std::uint32_t>(i) * 0x00010203u * seed) & 0x00FFFFFFu;
            }
            const std::vector<std::uint32_t> copied = picture.copy();
            HDC dc = GetDC(large);
            EXPECT_TRUE(BitBlt(dc, 0, 0, kWidth, kHeight, picture.dc(), 0, 0, SRCCOPY));
            picture.fill(0x00123456);
            EXPECT_EQ(ReleaseDC(large, dc), 1);
            EXPECT_EQ(read_from_display(large, kWidth, kHeight), copied) << "picture " << picture_number << " round " << round;
            EXPECT_EQ(read_through_gdi(large, kWidth, kHeight), copied) << "picture " << picture_number << " round " << round;
        }
        auto bitmap = kelvo::gdi::find_object<kelvo::gdi::Bitmap>(GetCurrentObject(picture.dc(), OBJ_BITMAP),
                                                                  kelvo::gdi::ObjectKind::bitmap);
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(bitmap->display_shared()) << "the display takes the pixels from the picture";
    }
    DestroyWindow(large);
}

TEST_F(X11Windows, KeysFromXdotoolBecomeKeyMessagesAndCharacters) {
    focus();
    ASSERT_TRUE(xdotool({"key", "a", "shift+b"}));
    MSG msg;
    ASSERT_TRUE(wait_for(WM_KEYDOWN, msg));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(static_cast<DWORD>(msg.lParam), 0x001E0001u) << "repeat 1, scan code 0x1E, a fresh press";
    TranslateMessage(&msg);
    ASSERT_TRUE(wait_for(WM_CHAR, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    ASSERT_TRUE(wait_for(WM_KEYUP, msg));
    EXPECT_EQ(static_cast<DWORD>(msg.lParam) >> 30, 3u) << "previously down, released";

    ASSERT_TRUE(wait_for(WM_KEYDOWN, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SHIFT));
    ASSERT_TRUE(wait_for(WM_KEYDOWN, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
    TranslateMessage(&msg);
    ASSERT_TRUE(wait_for(WM_CHAR, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
}

TEST_F(X11Windows, ShiftClickAndWheelFromXdotool) {
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(native), "30", "40", "keydown", "shift", "click", "1",
                         "keyup", "shift", "click", "5"}));
    MSG msg;
    ASSERT_TRUE(wait_for(WM_LBUTTONDOWN, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 40);
    ASSERT_TRUE(wait_for(WM_LBUTTONUP, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(MK_SHIFT));
    ASSERT_TRUE(wait_for(WM_MOUSEWHEEL, msg));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), -WHEEL_DELTA);
    POINT screen{30, 40};
    ClientToScreen(window, &screen);
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), screen.x) << "wheel messages carry screen coordinates";
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), screen.y);
}

// Held keys as a game loop polls them: the server's keyboard, while one of
// the process's windows has the focus. The keys are held by an xdotool that
// stays connected, stopped by its pid; Left is pressed last, so once it is
// seen down every key is.
TEST_F(X11Windows, KeyStateIsTheServersWhileOurWindowHasTheFocus) {
    focus();
    const pid_t holder = kelvo::test::spawn_with_display(
        {"xdotool", "keydown", "Control_R", "keydown", "Left", "sleep", "60"}, server().display_name);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(eventually([] { return (GetAsyncKeyState(VK_LEFT) & 0x8000) != 0; }));
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    EXPECT_NE(GetAsyncKeyState(VK_RCONTROL) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_UP) & 0x8000, 0);

    // Focus goes to another program's window while the keys are held: they are its keys now.
    const ::Window other = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(probe, other);
    XSync(probe, False);
    EXPECT_TRUE(eventually([&] {
        XSetInputFocus(probe, other, RevertToParent, CurrentTime);
        XSync(probe, False);
        return (GetAsyncKeyState(VK_LEFT) & 0x8000) == 0;
    }));
    focus();
    EXPECT_TRUE(eventually([] { return (GetAsyncKeyState(VK_LEFT) & 0x8000) != 0; })) << "ours again";

    EXPECT_EQ(xdotool({"keyup", "Left", "keyup", "Control_R"}), true);
    EXPECT_TRUE(eventually([] { return (GetAsyncKeyState(VK_LEFT) & 0x8000) == 0; })) << "let go";
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    kill(holder, SIGTERM);
    EXPECT_GE(kelvo::test::wait_for_child(holder, std::chrono::seconds(10)), 0);
    XDestroyWindow(probe, other);
    XSync(probe, False);
}

TEST_F(X11Windows, CursorPositionIsThePointersNowAnywhereOnTheScreen) {
    ASSERT_TRUE(xdotool({"mousemove", "700", "600"}));
    POINT at{};
    EXPECT_TRUE(eventually([&] { return GetCursorPos(&at) && at.x == 700 && at.y == 600; }));
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(native), "25", "35"}));
    EXPECT_TRUE(eventually([&] {
        POINT client{};
        if (!GetCursorPos(&client) || !ScreenToClient(window, &client)) return false;
        return client.x == 25 && client.y == 35;
    }));
}

TEST_F(X11Windows, TheCloseBoxSendsClose) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(native);
    event.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ASSERT_NE(XSendEvent(probe, static_cast<::Window>(native), False, NoEventMask, &event), 0);
    XSync(probe, False);
    EXPECT_TRUE(eventually([&] {
        PostMessageA(nullptr, kMarker, 0, 0);
        MSG msg;
        GetMessageA(&msg, nullptr, 0, 0);  // processes WM_CLOSE when it has come
        return log().first(WM_CLOSE).has_value();
    }));
    EXPECT_FALSE(IsWindow(window)) << "destroyed by WM_CLOSE's default handling";
}

}  // namespace
