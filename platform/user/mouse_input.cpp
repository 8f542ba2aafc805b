/*
 * Mouse events into mouse messages, with double clicks; and GetDoubleClickTime.
 * See input.h for the message layout and the double-click rules.
 * Depends on: input.h, input_state.h, window.h, thread_queue.h.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/user/input.h"
#include "platform/user/input_state.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// In milliseconds, compared inclusively: a second press 500 ms after the first still pairs with
// it, one at 501 ms does not. GetDoubleClickTime returns this same constant, so callers see the
// limit that is_double_click_locked applies.
constexpr UINT kDoubleClickTime = 500;
// NOTE: the platform's SM_CXDOUBLECLK and SM_CYDOUBLECLK: the rectangle around
// the first press that the second must fall in.
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;
constexpr WORD kXButton1 = 0x0001;
constexpr WORD kXButton2 = 0x0002;

struct ButtonMessages {
    UINT down;
    UINT up;
    UINT double_click;
    WORD flag;     // its MK_ bit
    WORD xbutton;  // XBUTTON1/XBUTTON2 for the extra buttons, else 0
};

// x2 leaves the switch and shares the final return, so every path yields a filled entry.
ButtonMessages messages_for(MouseButton button) {
    switch (button) {
        case MouseButton::left: return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, 0};
        case MouseButton::right: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, 0};
        case MouseButton::middle: return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, 0};
        case MouseButton::x1: return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON1, kXButton1};
        case MouseButton::x2: break;
    }
    return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON2, kXButton2};
}

// Takes the display's report of buttons and modifiers as the state; the state's mutex is held.
void adopt_report_locked(InputState& state, ReportedKeyState reported) {
    // Without a report the state tracked from earlier events stands; a report of 0 is still a
    // report and clears every button and modifier.
    if (!reported) return;
    // Shift and control are masked out because they live in their own fields; left in here,
    // key_state_bits_locked would keep sending them after those fields were cleared.
    state.mouse_buttons = static_cast<WORD>(*reported & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2));
    state.shift = (*reported & MK_SHIFT) != 0;
    state.control = (*reported & MK_CONTROL) != 0;
}

// The MK_ bits of the buttons and modifiers; the state's mutex is held.
WORD key_state_bits_locked(const InputState& state) {
    WORD bits = state.mouse_buttons;
    if (state.shift) bits |= MK_SHIFT;
    if (state.control) bits |= MK_CONTROL;
    return bits;
}

// The DWORD cast stops sign extension where LPARAM is 64 bits: x = 5, y = -1 packs to 0xFFFF0005
// with the upper half zero.
LPARAM point_lparam(LONG x, LONG y) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(x, y))); }
WPARAM word_pair(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high))); }

// The window and the screen position of its client point (x, y); null when the window is not live.
std::shared_ptr<Window> locate(HWND handle, int x, int y, POINT& screen) {
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window) return nullptr;
    // Released on return, before a caller takes the input state's mutex or reaches queue_input,
    // which locks this same non-recursive mutex.
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    const POINT origin = client_origin_locked(*window);
    screen = POINT{origin.x + x, origin.y + y};
    return window;
}

// Both presses must share window, button and extra-button number, since x1 and x2 use the same
// down message. The unsigned difference survives tick wraparound: 0xFFFFFF00 to 0x00000010 is 272
// ms. Half of 4 allows an offset of 2 pixels either way, inclusive.
bool is_double_click_locked(const InputState& state, HWND window, const ButtonMessages& button, int x, int y,
                            DWORD time) {
    const LastClick& last = state.last_click;
    return last.valid && last.window == window && last.button_message == button.down && last.xbutton == button.xbutton &&
           static_cast<DWORD>(time - last.time) <= kDoubleClickTime && std::abs(x - last.at.x) <= kDoubleClickWidth / 2 &&
           std::abs(y - last.at.y) <= kDoubleClickHeight / 2;
}

void queue_mouse(Window& window, UINT message, WPARAM wparam, LPARAM lparam, DWORD time, POINT screen) {
    InputMessage input;
    // A time of 0 means the event carried none, so the current tick count is used.
    input.msg = MSG{window.handle, message, wparam, lparam, time ? time : message_time(), screen};
    queue_input(*window.owner, input);
}

}  // namespace

// State is updated and its bits copied under the state's mutex, which is released before queueing,
// so that mutex and the queue's are not held together.
bool deliver_mouse_move(HWND handle, int x, int y, DWORD time, ReportedKeyState reported) {
    POINT screen;
    std::shared_ptr<Window> window = locate(handle, x, y, screen);
    if (!window) return false;
    WORD bits;
    {
        InputState& state = input_state();
        std::lock_guard<std::mutex> guard(state.mutex);
        adopt_report_locked(state, reported);
        state.cursor = screen;
        bits = key_state_bits_locked(state);
    }
    queue_mouse(*window, WM_MOUSEMOVE, bits, point_lparam(x, y), time, screen);
    return true;
}

bool deliver_mouse_button(HWND handle, MouseButton button, bool down, int x, int y, DWORD time,
                          ReportedKeyState reported) {
    POINT screen;
    std::shared_ptr<Window> window = locate(handle, x, y, screen);
    if (!window) return false;
    const ButtonMessages messages = messages_for(button);
    const bool double_clicks = (window->window_class->style & CS_DBLCLKS) != 0;
    UINT message = down ? messages.down : messages.up;
    WORD bits;
    {
        InputState& state = input_state();
        std::lock_guard<std::mutex> guard(state.mutex);
        adopt_report_locked(state, reported);
        state.cursor = screen;
        if (down) {
            // Set before the bits are gathered, so a press reports its own button as held; a
            // release clears it first and reports it as up.
            state.mouse_buttons |= messages.flag;
            if (double_clicks && is_double_click_locked(state, handle, messages, x, y, time)) {
                message = messages.double_click;
                state.last_click.valid = false;  // a third press starts over
            } else {
                // Any press that completes no double click becomes the new first press, so left,
                // right, left within the time gives three plain presses.
                state.last_click = LastClick{true, handle, messages.down, messages.xbutton, time, POINT{x, y}};
            }
        } else {
            state.mouse_buttons &= static_cast<WORD>(~messages.flag);
        }
        bits = key_state_bits_locked(state);
    }
    // Extra buttons carry their number in the high word: x2 pressed alone gives 0x00020040.
    const WPARAM wparam = messages.xbutton ? word_pair(bits, messages.xbutton) : bits;
    queue_mouse(*window, message, wparam, point_lparam(x, y), time, screen);
    return true;
}

bool deliver_mouse_wheel(HWND handle, bool horizontal, int delta, int x, int y, DWORD time,
                         ReportedKeyState reported) {
    POINT screen;
    std::shared_ptr<Window> window = locate(handle, x, y, screen);
    // A zero delta returns before the shared state is touched, so neither the cursor nor the
    // reported buttons change.
    if (!window || delta == 0) return false;
    // The largest whole number of notches a signed 16-bit word holds: 32767 / 120 = 273, times 120
    // = 32760. Unclamped, 40000 would read back as -25536 and scroll the other way.
    constexpr int kLargestDelta = 0x7FFF / WHEEL_DELTA * WHEEL_DELTA;
    delta = std::clamp(delta, -kLargestDelta, kLargestDelta);
    WORD bits;
    {
        InputState& state = input_state();
        std::lock_guard<std::mutex> guard(state.mutex);
        adopt_report_locked(state, reported);
        state.cursor = screen;
        bits = key_state_bits_locked(state);
    }
    // Wheel messages carry the screen position in lparam, unlike moves and buttons, which carry
    // the client point.
    queue_mouse(*window, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, word_pair(bits, static_cast<WORD>(delta)),
                point_lparam(screen.x, screen.y), time, screen);
    return true;
}

}  // namespace kelvo::user

extern "C" {

UINT WINAPI GetDoubleClickTime(void) { return kelvo::user::kDoubleClickTime; }

}  // extern "C"
