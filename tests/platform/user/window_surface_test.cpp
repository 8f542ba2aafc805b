// Windows on the headless display: what window DCs draw reaches both GDI
// readback and the display, paint DCs are clipped, the class brush erases,
// and the display's reports (input, expose, close, focus, placement, loss)
// become messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>

#include "platform/display/headless/headless_display.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/user/display_link.h"
#include "platform/user/exit_cleanup.h"
#include "platform/user/input.h"
#include "tests/platform/user/pixel_readback.h"
#include "tests/platform/user/user_test_support.h"

namespace {

using namespace user_test;
using kelvo::display::HeadlessBackend;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

HeadlessBackend& headless() { return *dynamic_cast<HeadlessBackend*>(kelvo::user::display_backend()); }

class WindowSurface : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        window = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(window, nullptr);
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        settle_display();
        ValidateRect(window, nullptr);  // the tests paint by themselves
    }

    kelvo::display::WindowHandle shown() const { return kelvo::user::display_window_of(window); }

    // A shown window of a class of its own that `brush` erases, painted once
    // (its client size in `client`); null when it cannot be made.
    static HWND brushed_window(const char* class_name, HBRUSH brush, RECT& client) {
        WNDCLASSEXA info = class_info(class_name);
        info.hbrBackground = brush;
        if (!RegisterClassExA(&info)) return nullptr;
        HWND made = CreateWindowExA(0, class_name, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                    nullptr, nullptr, nullptr);
        GetClientRect(made, &client);
        settle_display();
        UpdateWindow(made);  // DefWindowProcA: BeginPaint, whose WM_ERASEBKGND fills with the brush
        return made;
    }

    // Takes messages until `message` comes (dispatching the rest); false when a kMarker posted after 5 s comes first.
    bool wait_for(UINT message, MSG& out) {
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) PostMessageA(window, kMarker, 0, 0);
        });
        bool found = false;
        while (GetMessageA(&out, nullptr, 0, 0) > 0) {
            if (out.message == message) {
                found = true;
                break;
            }
            if (out.message == kMarker) break;
            DispatchMessageA(&out);
        }
        done = true;
        watchdog.join();
        return found;
    }

    HWND window = nullptr;
    int width = 0;
    int height = 0;
};

TEST_F(WindowSurface, DrawingThroughGetDcShowsThroughGdiAndOnTheDisplay) {
    MemorySurface pattern(16, 16);
    for (int i = 0; i < 256; ++i) pattern.pixels()[i] = (0x00010203u * static_cast<std::uint32_t>(i)) & 0x00FFFFFFu;
    MemorySurface expected(width, height);
    expected.fill(0);
    for (HDC dc : {expected.dc(), GetDC(window)}) {
        Ellipse(dc, 10, 10, 70, 50);
        BitBlt(dc, 100, 20, 16, 16, pattern.dc(), 0, 0, SRCCOPY);
        if (dc != expected.dc()) {
            EXPECT_EQ(ReleaseDC(window, dc), 1);
        }
    }
    EXPECT_EQ(expected.pixels()[30 * width + 40], kWhite) << "the reference has the disc";
    EXPECT_EQ(read_through_gdi(window, width, height), expected.copy());
    EXPECT_EQ(read_from_display(window, width, height), expected.copy());
}

TEST_F(WindowSurface, DrawingShowsWithoutWaitingForTheDcToBeReleased) {
    HDC dc = GetDC(window);
    SetPixel(dc, 5, 6, RGB(1, 2, 3));
    EXPECT_TRUE(eventually([&] {
        const auto shown_pixels = read_from_display(window, width, height);
        return !shown_pixels.empty() && shown_pixels[6 * width + 5] == 0x00010203u;
    }));
    ReleaseDC(window, dc);
}

TEST_F(WindowSurface, PaintDcIsClippedToTheUpdateRectangle) {
    RECT area{20, 10, 30, 40};
    InvalidateRect(window, &area, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    MemorySurface white(width, height);
    white.fill(kWhite);
    BitBlt(dc, 0, 0, width, height, white.dc(), 0, 0, SRCCOPY);
    EndPaint(window, &paint);

    const auto pixels = read_from_display(window, width, height);
    ASSERT_FALSE(pixels.empty());
    for (int y = 0; y < height; y += 3) {
        for (int x = 0; x < width; x += 3) {
            const bool inside = x >= 20 && x < 30 && y >= 10 && y < 40;
            if (pixels[static_cast<std::size_t>(y) * width + x] != (inside ? kWhite : 0u)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                return;
            }
        }
    }
}

TEST_F(WindowSurface, TheClassBrushErasesTheUpdateRegion) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT client{};
    HWND brushed = brushed_window("kelvo.brushed", brush, client);
    ASSERT_NE(brushed, nullptr);
    const auto pixels = read_from_display(brushed, client.right, client.bottom);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(pixels.size(), 0x000A141Eu));
    EXPECT_FALSE(pixels.empty());
    DestroyWindow(brushed);
    UnregisterClassA("kelvo.brushed", nullptr);
    DeleteObject(brush);
}

// A new window's buffer is already black, so a black brush need not fill it;
// once something has been drawn, it must.
TEST_F(WindowSurface, ABlackBrushErasesWhatWasDrawnBefore) {
    RECT client{};
    HWND black = brushed_window("kelvo.black", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), client);
    ASSERT_NE(black, nullptr);
    const std::vector<std::uint32_t> all_black(static_cast<std::size_t>(client.right) * client.bottom, 0);
    EXPECT_EQ(read_from_display(black, client.right, client.bottom), all_black);

    HDC dc = GetDC(black);
    MemorySurface white(30, 20);
    white.fill(kWhite);
    BitBlt(dc, 5, 5, 30, 20, white.dc(), 0, 0, SRCCOPY);
    ReleaseDC(black, dc);
    InvalidateRect(black, nullptr, TRUE);
    UpdateWindow(black);
    EXPECT_EQ(read_from_display(black, client.right, client.bottom), all_black);
    EXPECT_EQ(read_through_gdi(black, client.right, client.bottom), all_black);
    DestroyWindow(black);
    UnregisterClassA("kelvo.black", nullptr);
}

TEST_F(WindowSurface, ResizingKeepsThePixelsThatStillFit) {
    HDC dc = GetDC(window);
    SetPixel(dc, 3, 3, RGB(0, 0, 255));
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(SetPixel(dc, client.right - 1, client.bottom - 1, RGB(255, 0, 0)), RGB(255, 0, 0))
        << "a GetDC DC covers the new client area";
    ReleaseDC(window, dc);
    const auto pixels = read_through_gdi(window, client.right, client.bottom);
    EXPECT_EQ(pixels[3 * client.right + 3], 0x000000FFu);
    EXPECT_EQ(pixels.back(), 0x00FF0000u);
}

TEST_F(WindowSurface, AWindowsDcsGoWithIt) {
    HDC dc = GetDC(window);
    ASSERT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    HWND other = make_window();
    EXPECT_EQ(ReleaseDC(other, dc), 0) << "not that window's DC";
    DestroyWindow(window);
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetDC(window), nullptr);
}

TEST_F(WindowSurface, WindowRectangleFollowsTheDisplay) {
    SetWindowPos(window, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle_display();
    RECT ours{};
    GetWindowRect(window, &ours);
    const auto theirs = headless().outer_rect(shown());
    ASSERT_TRUE(theirs);
    EXPECT_EQ(ours.left, theirs->left);
    EXPECT_EQ(ours.top, theirs->top);
    EXPECT_EQ(ours.right, theirs->right);
    EXPECT_EQ(ours.bottom, theirs->bottom);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, headless().client_origin(shown())->x);
    EXPECT_EQ(origin.y, headless().client_origin(shown())->y);
}

// The display reports each move after the fact; a report that comes after a
// newer SetWindowPos must not take the window back to where it was.
TEST_F(WindowSurface, APlaceReportedLateDoesNotUndoANewerSetWindowPos) {
    std::promise<void> first_go, second_go, second_reached;
    ASSERT_TRUE(headless().inject_call([go = first_go.get_future().share()] { go.wait(); }));
    ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 20, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(headless().inject_call([&, go = second_go.get_future().share()] {
        second_reached.set_value();
        go.wait();
    }));
    ASSERT_TRUE(SetWindowPos(window, nullptr, 50, 60, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE));
    first_go.set_value();  // the first call's reports come now, after the second call
    second_reached.get_future().wait();
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.top, 60);
    EXPECT_EQ(outer.right, 250);
    EXPECT_EQ(outer.bottom, 210);
    second_go.set_value();
    settle_display();
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.right, 250);
}

// A copy of a whole large frame reaches the display in two parts, and only
// the rows from the first that changes to the last that changes are pushed:
// every change must arrive, at the edges of the parts too, whether the
// window's pixels are its own or the display's memory (which they become
// after a few pushes; then both parts show as soon as the copy returns).
TEST_F(WindowSurface, ALargeCopyReachesTheDisplayWhole) {
    HWND big = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(SetWindowPos(big, nullptr, 0, 0, 520, 420, SWP_NOMOVE | SWP_NOZORDER));
    RECT client{};
    GetClientRect(big, &client);
    const int w = client.right, h = client.bottom;
    ASSERT_GE(w * h, 1 << 17);
    settle_display();
    ValidateRect(big, nullptr);
    MemorySurface frame(w, h);
    struct Change {
        const char* name;
        std::vector<int> rows;  // rows of the frame that change; empty: every row
    };
    const int all = -1;
    const Change changes[] = {
        {"every row", {all}},
        {"rows at both parts' edges", {0, h / 2 - 1, h / 2, h - 1}},
        {"one row inside each part", {h / 4, 3 * h / 4}},
        {"nothing", {}},
        {"every row again", {all}},
    };
    int stamp = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", pass " + std::to_string(pass));
            ++stamp;
            for (int y = 0; y < h; ++y) {
                if (!change.rows.empty() && change.rows[0] != all &&
                    std::find(change.rows.begin(), change.rows.end(), y) == change.rows.end())
                    continue;
                for (int x = 0; x < w; ++x) frame.pixels()[y * w + x] = static_cast<std::uint32_t>((y * w + x) * 7 + stamp) & 0x00FFFFFF;
            }
            HDC dc = GetDC(big);
            ASSERT_TRUE(BitBlt(dc, 0, 0, w, h, frame.dc(), 0, 0, SRCCOPY));
            // Once the pixels are the display's memory, the whole copy shows
            // at once, before the DC is released or a gathered push comes.
            if (pass == 1) {
                EXPECT_EQ(read_from_display(big, w, h), frame.copy());
            }
            ReleaseDC(big, dc);
            ASSERT_EQ(read_from_display(big, w, h), frame.copy());
        }
    }
}

// A monochrome bitmap copied into a window takes the DC's text colour for
// 0 bits and its background colour for 1 bits; the pixels it changes reach
// the display, those it leaves alike included in between.
TEST_F(WindowSurface, AMonochromeCopyReachesTheDisplay) {
    constexpr int kSide = 16;
    std::vector<std::uint8_t> bits(2 * kSide, 0);  // rows of 16 bits, word aligned
    for (int y = 0; y < kSide; ++y) bits[static_cast<std::size_t>(2 * y)] = y % 3 == 0 ? 0xF0 : 0x0F;
    HBITMAP mono = CreateBitmap(kSide, kSide, 1, 1, bits.data());
    ASSERT_NE(mono, nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(source, mono);
    HDC dc = GetDC(window);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetPixel(dc, 12, 5, RGB(255, 255, 255));  // already what the copy leaves there
    ReleaseDC(window, dc);
    dc = GetDC(window);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    ASSERT_TRUE(BitBlt(dc, 0, 0, kSide, kSide, source, 0, 0, SRCCOPY));
    ReleaseDC(window, dc);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(mono);

    const std::vector<std::uint32_t> shown_pixels = read_from_display(window, width, height);
    ASSERT_FALSE(shown_pixels.empty());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool one = (bits[static_cast<std::size_t>(2 * y + x / 8)] >> (7 - x % 8)) & 1;
            EXPECT_EQ(shown_pixels[static_cast<std::size_t>(y * width + x)], one ? kWhite : 0u) << x << ", " << y;
        }
    }
}

TEST_F(WindowSurface, ReportedKeysUseTheDisplaysCharacter) {
    kelvo::display::KeyEvent key;
    key.pressed = true;
    key.virtual_key = 'Q';
    key.scan_code = 0x10;
    key.character = U'a';  // as an AZERTY layout types it
    key.time_ms = 1234;
    ASSERT_TRUE(headless().inject_key(shown(), key));
    MSG msg;
    ASSERT_TRUE(wait_for(WM_KEYDOWN, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(static_cast<DWORD>(msg.lParam), 0x00100001u);
    EXPECT_EQ(msg.time, 1234u);
    TranslateMessage(&msg);
    ASSERT_TRUE(wait_for(WM_CHAR, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
}

// The keys the headless display was sent, as a game loop polls them.
TEST_F(WindowSurface, KeyStateFollowsTheKeysTheDisplayWasSent) {
    const auto send_key = [&](unsigned vk, bool extended, bool pressed) {
        kelvo::display::KeyEvent key;
        key.pressed = pressed;
        key.virtual_key = vk;
        key.extended = extended;
        ASSERT_TRUE(headless().inject_key(shown(), key));
        MSG msg;
        ASSERT_TRUE(wait_for(pressed ? WM_KEYDOWN : WM_KEYUP, msg));
    };
    send_key(VK_LEFT, true, true);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), static_cast<SHORT>(0x8001)) << "down, and pressed since last asked";
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), static_cast<SHORT>(0x8000)) << "down; the press has been told";
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    const int toggle = GetKeyState(VK_LEFT) & 1;
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
    send_key(VK_LEFT, true, false);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetKeyState(VK_LEFT), toggle);
    send_key(VK_LEFT, true, true);
    send_key(VK_LEFT, true, false);
    EXPECT_EQ(GetKeyState(VK_LEFT), toggle ^ 1) << "each press toggles";

    // Modifiers are told by side and side-neutrally.
    send_key(VK_CONTROL, true, true);
    EXPECT_LT(GetAsyncKeyState(VK_RCONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL) & 0x8000, 0);
    send_key(VK_CONTROL, true, false);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(WindowSurface, CursorPositionAndButtonsFollowThePointerTheDisplayWasSent) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    kelvo::display::PointerEvent press;
    press.action = kelvo::display::PointerAction::press;
    press.button = kelvo::display::MouseButton::left;
    press.client = {12, 34};
    press.screen = {origin.x + 12, origin.y + 34};
    press.state.left_button = true;
    ASSERT_TRUE(headless().inject_pointer(shown(), press));
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, origin.x + 12);
    EXPECT_EQ(at.y, origin.y + 34);
    ASSERT_TRUE(ScreenToClient(window, &at));
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 34);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
    press.action = kelvo::display::PointerAction::release;
    press.state.left_button = false;
    ASSERT_TRUE(headless().inject_pointer(shown(), press));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    ASSERT_TRUE(headless().wait_for_reports());
    kelvo::user::reset_input_state();
}

TEST_F(WindowSurface, ReportedPointerEventsCarryTheDisplaysState) {
    kelvo::display::PointerEvent press;
    press.action = kelvo::display::PointerAction::press;
    press.button = kelvo::display::MouseButton::left;
    press.client = {12, 34};
    press.state.shift = true;
    press.state.left_button = true;
    ASSERT_TRUE(headless().inject_pointer(shown(), press));
    MSG msg;
    ASSERT_TRUE(wait_for(WM_LBUTTONDOWN, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 34);
    kelvo::user::reset_input_state();
}

// What an exposure shows again when the window's pixels are in the
// display's memory: they are pushed from the display's event thread at once,
// not once the window's thread repaints (it never does here) nor a few
// milliseconds later; and when another thread holds the GDI lock, the event
// thread does not wait for it (that holder may be waiting for the event
// thread) and the pixels follow once the lock is free.
TEST_F(WindowSurface, AnExposedWindowIsShownAgainFromItsPixels) {
    HDC dc = GetDC(window);
    for (int push = 0; push < 5; ++push) {  // a few pushes move the pixels into the display's memory
        SetPixel(dc, 1, 1, RGB(push, 9, 9));
        ReleaseDC(window, dc);
        dc = GetDC(window);
    }
    ReleaseDC(window, dc);
    const std::uint32_t drawn = 0x00040909;
    ASSERT_EQ(read_from_display(window, width, height)[width + 1], drawn);
    const std::vector<std::uint32_t> scribble(static_cast<std::size_t>(width) * height, kWhite);
    const kelvo::display::PixelView view{scribble.data(), width, width, height};
    const kelvo::display::Rect whole{0, 0, width, height};

    ASSERT_TRUE(headless().present(shown(), view, {0, 0}, whole));  // someone else drew over the window
    ASSERT_TRUE(headless().inject_expose(shown(), whole));
    ASSERT_TRUE(headless().wait_for_reports());
    EXPECT_EQ(read_from_display(window, width, height)[width + 1], drawn);

    ASSERT_TRUE(headless().present(shown(), view, {0, 0}, whole));
    std::future<bool> reports;  // outlives the lock: a failed wait lets go of the lock first
    {
        kelvo::gdi::GdiLock held;
        ASSERT_TRUE(headless().inject_expose(shown(), whole));
        reports = std::async(std::launch::async, [] { return headless().wait_for_reports(); });
        ASSERT_EQ(reports.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (read_from_display(window, width, height)[width + 1] != drawn && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(read_from_display(window, width, height)[width + 1], drawn);
    ValidateRect(window, nullptr);
}

TEST_F(WindowSurface, ExposeRepaintsWithoutErasing) {
    HDC dc = GetDC(window);
    SetPixel(dc, 1, 1, RGB(9, 9, 9));
    ReleaseDC(window, dc);
    log().clear();
    ASSERT_TRUE(headless().inject_expose(shown(), kelvo::display::Rect{0, 0, 10, 10}));
    MSG msg;
    ASSERT_TRUE(wait_for(WM_PAINT, msg));
    DispatchMessageA(&msg);
    EXPECT_FALSE(log().first(WM_ERASEBKGND));
    EXPECT_EQ(read_from_display(window, width, height)[width + 1], 0x00090909u);
}

TEST_F(WindowSurface, CloseAndFocusReportsBecomeMessages) {
    ASSERT_TRUE(headless().inject_focus(shown(), true));
    ASSERT_TRUE(headless().inject_close_request(shown()));
    ASSERT_TRUE(headless().wait_for_reports());
    PostMessageA(nullptr, kMarker, 0, 0);  // a thread message: the window's own go with it
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(log().messages({WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY, WM_NCCREATE, WM_CREATE, WM_PAINT}),
              (std::vector<UINT>{WM_SETFOCUS, WM_CLOSE}));
    EXPECT_FALSE(IsWindow(window)) << "WM_CLOSE's default handling destroys the window";
}

void say_cleanup_ran() { std::fputs("cleanup ran\n", stderr); }

TEST_F(WindowSurface, ALostDisplayEndsTheProcessAfterTheCleanups) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kelvo::user::add_exit_cleanup(say_cleanup_ran);
            headless().inject_display_lost();
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(1), "display is gone(.|\n)*cleanup ran");
}

}  // namespace
