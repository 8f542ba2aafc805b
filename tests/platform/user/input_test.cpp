// Input messages: the key message and lParam layout, characters made by
// TranslateMessage, mouse wParam/lParam, double clicks, wheels, extra buttons
// and the close box.
#include <gtest/gtest.h>

#include "platform/user/input.h"
#include "tests/platform/user/user_test_support.h"

namespace {

using namespace user_test;
using kelvo::user::deliver_close;
using kelvo::user::deliver_key;
using kelvo::user::deliver_mouse_button;
using kelvo::user::deliver_mouse_move;
using kelvo::user::deliver_mouse_wheel;
using kelvo::user::MouseButton;

// Gives each test one window and input state that starts clean. Held keys, held buttons and the
// last press outlive a single call, so the state is reset both before the base set-up and after
// the base tear-down; otherwise a button left down by one test would appear in the wParam of the
// next.
class Input : public UserTest {
protected:
    void SetUp() override {
        kelvo::user::reset_input_state();
        UserTest::SetUp();
        window = make_window();
        // Client point (0, 0) in screen coordinates: the offset between the client positions the
        // tests deliver and the screen positions expected in MSG::pt and in wheel messages.
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        client_origin = origin;
    }
    void TearDown() override {
        UserTest::TearDown();
        kelvo::user::reset_input_state();
    }

    // The next message of the calling thread (the test queues before it asks).
    MSG next() {
        MSG msg{};
        // GetMessage blocks on an empty queue, so a test may call next() only for messages it
        // expects; one that was never queued shows up as a hang. A null window also accepts thread
        // messages, which the close box tests rely on. WM_QUIT would give 0 and an error -1, and
        // both fail here.
        EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        return msg;
    }

    HWND window = nullptr;
    POINT client_origin{};
};

// ---- keys ----

struct KeyCase {
    // Becomes part of the generated test's name, so it must be unique and made only of letters,
    // digits and underscores.
    const char* name;
    // The key as delivered, which may be a left or right variant; wparam below holds the generic
    // key the message must carry instead.
    UINT vk;
    UINT scan;
    bool extended;
    bool down;
    bool previously_down;
    bool alt;
    UINT message;
    WPARAM wparam;
    // Bits 0-15 are the repeat count, 16-23 the scan code, 24 the extended key, 29 Alt, 30
    // previously down and 31 the release. For a_up: 1 + (0x1E << 16) + (1 << 30) + (1 << 31) =
    // 0xC01E0001.
    DWORD lparam;
};

class KeyLayout : public Input, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyLayout, MessageAndLParam) {
    const KeyCase& c = GetParam();
    // An assertion rather than an expectation: with nothing delivered, next() would wait for ever.
    ASSERT_TRUE(deliver_key(window, c.vk, c.scan, c.extended, c.down, c.previously_down, c.alt));
    const MSG msg = next();
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, c.message);
    EXPECT_EQ(msg.wParam, c.wparam);
    // LPARAM is signed and may be 64 bits wide, so a release, which sets bit 31, could be
    // sign-extended. Only the low 32 bits are compared.
    EXPECT_EQ(static_cast<DWORD>(msg.lParam), c.lparam);
}

// Some cases differ from what their inputs suggest. F10 is a system key even without Alt, yet bit
// 29 stays clear. Right Control is delivered with extended false and must still get bit 24, so the
// flag there follows from the key itself, while left Shift gets none.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLayout,
    ::testing::Values(KeyCase{"a_down", 'A', 0x1E, false, true, false, false, WM_KEYDOWN, 'A', 0x001E0001u},
                      KeyCase{"a_repeat", 'A', 0x1E, false, true, true, false, WM_KEYDOWN, 'A', 0x401E0001u},
                      KeyCase{"a_up", 'A', 0x1E, false, false, true, false, WM_KEYUP, 'A', 0xC01E0001u},
                      KeyCase{"right_arrow_extended", VK_RIGHT, 0x4D, true, true, false, false, WM_KEYDOWN, VK_RIGHT,
                              0x014D0001u},
                      KeyCase{"alt_x", 'X', 0x2D, false, true, false, true, WM_SYSKEYDOWN, 'X', 0x202D0001u},
                      KeyCase{"alt_x_up", 'X', 0x2D, false, false, true, true, WM_SYSKEYUP, 'X', 0xE02D0001u},
                      KeyCase{"f10", VK_F1 + 9, 0x44, false, true, false, false, WM_SYSKEYDOWN, VK_F1 + 9, 0x00440001u},
                      KeyCase{"right_ctrl_generic", VK_RCONTROL, 0x1D, false, true, false, false, WM_KEYDOWN,
                              VK_CONTROL, 0x011D0001u},
                      KeyCase{"left_shift_generic", VK_LSHIFT, 0x2A, false, true, false, false, WM_KEYDOWN, VK_SHIFT,
                              0x002A0001u},
                      KeyCase{"alt_itself", VK_LMENU, 0x38, false, true, false, true, WM_SYSKEYDOWN, VK_MENU,
                              0x20380001u}),
    [](const ::testing::TestParamInfo<KeyCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Input, TranslateMessageMakesCharactersWithTheShiftStateOfTheirTime) {
    struct Press {
        UINT vk;
        bool shift;
        bool control;
        int character;  // -1: none
    };
    // Control with a letter gives the letter's place in the alphabet: 'C' is 67, and 67 - 64 = 3.
    // Arrows and function keys make no character.
    const Press presses[] = {
        {'A', false, false, 'a'}, {'A', true, false, 'A'},   {'1', true, false, '!'}, {VK_OEM_2, true, false, '?'},
        {'C', false, true, 3},    {VK_SPACE, false, false, ' '}, {VK_RETURN, false, false, '\r'},
        {VK_LEFT, false, false, -1}, {VK_F1, true, false, -1},
    };
    for (const Press& p : presses) {
        // Tells shifted from unshifted presses of one key: 'A' is 65, so 650 without Shift and 651
        // with it.
        SCOPED_TRACE(static_cast<int>(p.vk) * 10 + p.shift);
        if (p.shift) deliver_key(window, VK_SHIFT, 0x2A, false, true, false, false);
        if (p.control) deliver_key(window, VK_CONTROL, 0x1D, false, true, false, false);
        // Every key is given the same scan code, so the differing characters can only come from
        // the virtual key and the modifiers.
        deliver_key(window, p.vk, 0x10, false, true, false, false);
        // Released before the press is even retrieved: the press still counts as shifted.
        if (p.shift) deliver_key(window, VK_SHIFT, 0x2A, false, false, true, false);
        if (p.control) deliver_key(window, VK_CONTROL, 0x1D, false, false, true, false);

        MSG msg = next();
        while (msg.wParam != p.vk) msg = next();  // the modifiers' own messages
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
        // The modifiers' releases are already queued by now, yet the character is expected from
        // the very next call, so it has to be placed ahead of them. The result is TRUE for any key
        // message, including keys that make no character.
        EXPECT_TRUE(TranslateMessage(&msg));
        if (p.character >= 0) {
            const MSG ch = next();
            EXPECT_EQ(ch.message, static_cast<UINT>(WM_CHAR));
            EXPECT_EQ(ch.wParam, static_cast<WPARAM>(p.character));
            EXPECT_EQ(ch.lParam, msg.lParam);
        }
        // What follows are the modifiers' releases, and no character.
        for (int released = int{p.shift} + int{p.control}; released > 0; --released)
            EXPECT_EQ(next().message, static_cast<UINT>(WM_KEYUP));
    }
}

TEST_F(Input, AltKeysMakeSystemCharacters) {
    // Alt is only a flag of this call and no Alt key is delivered, so the flag alone must select
    // the system messages. Shift is not held, hence the small 'f' below.
    deliver_key(window, 'F', 0x21, false, true, false, true);
    MSG msg = next();
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_TRUE(TranslateMessage(&msg));
    const MSG ch = next();
    EXPECT_EQ(ch.message, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_EQ(ch.wParam, static_cast<WPARAM>('f'));
    // Not a key message, so there is nothing to translate and the result is FALSE.
    MSG other{window, kMarker, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&other));
}

// ---- mouse ----

TEST_F(Input, ButtonsCarryClientCoordinatesAndKeyState) {
    // Everything is delivered before anything is read, so the flags must be fixed at delivery.
    // Were they worked out on retrieval, no button or Shift would be held any more and each wParam
    // would be 0. A press counts its own button as held; a release no longer does.
    deliver_key(window, VK_SHIFT, 0x2A, false, true, false, false);
    deliver_mouse_button(window, MouseButton::left, true, 10, 20, 1000);
    deliver_mouse_move(window, -3, 25, 1010);
    deliver_mouse_button(window, MouseButton::right, true, -3, 25, 1020);
    deliver_mouse_button(window, MouseButton::left, false, -3, 25, 1030);
    deliver_key(window, VK_SHIFT, 0x2A, false, false, true, false);
    deliver_mouse_button(window, MouseButton::right, false, -3, 25, 1040);

    struct Expected {
        UINT message;
        WPARAM wparam;
    };
    const Expected expected[] = {
        {WM_KEYDOWN, VK_SHIFT},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {WM_LBUTTONUP, MK_RBUTTON | MK_SHIFT},
        {WM_KEYUP, VK_SHIFT},
        {WM_RBUTTONUP, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.message);
        const MSG msg = next();
        EXPECT_EQ(msg.message, e.message);
        EXPECT_EQ(msg.wParam, e.wparam);
        // A key message's lParam holds the scan code and flags, not a position.
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) continue;
        if (msg.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(msg.lParam), 10);
            EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 20);
            EXPECT_EQ(msg.pt.x, client_origin.x + 10);
            EXPECT_EQ(msg.time, 1000u);
        } else {
            // Each coordinate is a signed 16-bit half: -3 is stored as 0xFFFD, which LOWORD would
            // read as 65533.
            EXPECT_EQ(GET_X_LPARAM(msg.lParam), -3) << "negative client coordinates survive";
            EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 25);
        }
    }
}

TEST_F(Input, WheelsCarryDeltaAndScreenCoordinates) {
    // Held through both wheel turns so that the low word of wParam has a button to report; its own
    // message is dropped next.
    deliver_mouse_button(window, MouseButton::middle, true, 5, 6, 0);
    next();
    deliver_mouse_wheel(window, false, -2 * WHEEL_DELTA, 5, 6, 10);
    deliver_mouse_wheel(window, true, WHEEL_DELTA, 5, 6, 20);

    MSG msg = next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The delta is the signed high word: two notches back are -2 * 120 = -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), -240);
    EXPECT_EQ(LOWORD(msg.wParam), MK_MBUTTON);
    // Unlike the button and move messages, wheel messages carry screen coordinates in lParam, so
    // the client origin is added to the delivered 5 and 6.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), client_origin.x + 5);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), client_origin.y + 6);
    msg = next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEHWHEEL));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), WHEEL_DELTA);
}

TEST_F(Input, ExtraButtonsNameThemselvesInTheHighWord) {
    deliver_mouse_button(window, MouseButton::x2, true, 1, 1, 0);
    deliver_mouse_button(window, MouseButton::x2, false, 1, 1, 5);
    MSG msg = next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_XBUTTONDOWN));
    // The high word names the button that changed, on press and release alike, while the low word
    // lists what is held, so only the latter falls to 0 on release.
    EXPECT_EQ(HIWORD(msg.wParam), 2);
    EXPECT_EQ(LOWORD(msg.wParam), MK_XBUTTON2);
    msg = next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_XBUTTONUP));
    EXPECT_EQ(HIWORD(msg.wParam), 2);
    EXPECT_EQ(LOWORD(msg.wParam), 0);
}

class DoubleClicks : public Input {
protected:
    UINT class_style() const override { return CS_DBLCLKS; }

    // The message the second of two presses becomes.
    UINT second_press(MouseButton first_button, MouseButton second_button, DWORD gap, int dx, int dy, HWND second_window) {
        // The gap runs from press to press, with the first release halfway. Four deliveries make
        // four messages; the third is the second press, and all four are read so that none is left
        // for the next case.
        deliver_mouse_button(window, first_button, true, 50, 50, 10000);
        deliver_mouse_button(window, first_button, false, 50, 50, 10000 + gap / 2);
        deliver_mouse_button(second_window, second_button, true, 50 + dx, 50 + dy, 10000 + gap);
        deliver_mouse_button(second_window, second_button, false, 50 + dx, 50 + dy, 10000 + gap);
        next();
        next();
        const UINT result = next().message;
        next();
        // Every case starts again at time 10000 and the same spot, so without this reset its first
        // press could pair with the previous case's last one.
        kelvo::user::reset_input_state();
        return result;
    }
};

TEST_F(DoubleClicks, FollowTimeDistanceButtonAndWindow) {
    HWND other = make_window();
    struct Case {
        const char* name;
        MouseButton second;
        DWORD gap;
        int dx, dy;
        bool other_window;
        UINT expected;
    };
    // Both limits are inclusive: 500 ms and 2 pixels either way on each axis still make a double
    // click, 501 ms or 3 pixels do not. Button and window must match as well.
    const Case cases[] = {
        {"quick and still", MouseButton::left, 200, 0, 0, false, WM_LBUTTONDBLCLK},
        {"at the time limit", MouseButton::left, 500, 0, 0, false, WM_LBUTTONDBLCLK},
        {"too slow", MouseButton::left, 501, 0, 0, false, WM_LBUTTONDOWN},
        {"moved 2 pixels", MouseButton::left, 100, 2, -2, false, WM_LBUTTONDBLCLK},
        {"moved 3 pixels across", MouseButton::left, 100, 3, 0, false, WM_LBUTTONDOWN},
        {"moved 3 pixels down", MouseButton::left, 100, 0, 3, false, WM_LBUTTONDOWN},
        {"another button", MouseButton::right, 100, 0, 0, false, WM_RBUTTONDOWN},
        {"another window", MouseButton::left, 100, 0, 0, true, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(second_press(MouseButton::left, c.second, c.gap, c.dx, c.dy, c.other_window ? other : window),
                  c.expected);
    }
}

// The third press comes only 100 ms after the second, but a double click uses up its pair, so that
// press starts a new one.
TEST_F(DoubleClicks, ATriplePressIsADoubleClickThenAPress) {
    for (DWORD t : {0u, 100u, 200u}) {
        deliver_mouse_button(window, MouseButton::left, true, 5, 5, t);
        deliver_mouse_button(window, MouseButton::left, false, 5, 5, t + 10);
    }
    std::vector<UINT> downs;
    for (int i = 0; i < 6; ++i) {
        const UINT m = next().message;
        if (m != WM_LBUTTONUP) downs.push_back(m);
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(Input, WithoutTheClassStyleThereAreNoDoubleClicks) {
    deliver_mouse_button(window, MouseButton::left, true, 5, 5, 0);
    deliver_mouse_button(window, MouseButton::left, true, 5, 5, 10);
    EXPECT_EQ(next().message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(next().message, static_cast<UINT>(WM_LBUTTONDOWN));
    // The limit on which the 500 and 501 ms cases above depend.
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

// ---- close box and dead windows ----

TEST_F(Input, TheCloseBoxSendsCloseWhichDestroysByDefault) {
    ASSERT_TRUE(deliver_close(window));
    // Gives next() something to return: the close request never comes out of GetMessage itself, so
    // without the marker the call would block.
    PostMessageA(nullptr, kMarker, 0, 0);
    EXPECT_EQ(next().message, kMarker);  // WM_CLOSE was processed on the way
    EXPECT_TRUE(log().first(WM_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

class NoCloseBox : public Input {
protected:
    UINT class_style() const override { return CS_NOCLOSE; }
};

TEST_F(NoCloseBox, SendsNothing) {
    deliver_close(window);
    // The marker again bounds the wait: once it is retrieved, a WM_CLOSE sent earlier would
    // already be in the log.
    PostMessageA(nullptr, kMarker, 0, 0);
    EXPECT_EQ(next().message, kMarker);
    EXPECT_FALSE(log().first(WM_CLOSE));
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Input, NothingIsDeliveredToDeadWindows) {
    // A handle that was valid once, as opposed to the null one tried last; every kind of delivery
    // must report false for it.
    HWND stale = make_window();
    DestroyWindow(stale);
    EXPECT_FALSE(deliver_key(stale, 'A', 0, false, true, false, false));
    EXPECT_FALSE(deliver_mouse_move(stale, 0, 0, 0));
    EXPECT_FALSE(deliver_mouse_button(stale, MouseButton::left, true, 0, 0, 0));
    EXPECT_FALSE(deliver_mouse_wheel(stale, false, 1, 0, 0, 0));
    EXPECT_FALSE(deliver_close(stale));
    EXPECT_FALSE(deliver_key(nullptr, 'A', 0, false, true, false, false));
}

}  // namespace
