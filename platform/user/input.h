/*
 * How input from a display reaches windows: the display integration (and
 * tests) call these with device events, and they become the platform's input
 * messages in the queue of the thread that owns the window.
 *
 * Keys: vk is the virtual key (left/right variants of Shift, Ctrl and Alt are
 * reported as VK_SHIFT, VK_CONTROL and VK_MENU, right Ctrl and Alt with the
 * extended bit); scan is the scan code; alt_held tells whether Alt is down.
 * The message is WM_SYSKEYDOWN/UP when Alt is held, for F10, and for Alt
 * itself; otherwise WM_KEYDOWN/UP. lParam is laid out as on the platform: bits
 * 0-15 repeat count (always 1), 16-23 scan code, 24 extended, 29 context code
 * (Alt held), 30 previous key state, 31 transition state (1 on release).
 * Mouse: positions are client coordinates and times are milliseconds of the
 * event source's clock (0: the time of delivery); wParam carries the MK_ bits of the buttons, Shift and
 * Ctrl after the event. Wheel messages carry ±WHEEL_DELTA per notch in the high
 * word of wParam and screen coordinates in lParam. A second press of the same
 * button on the same window of a CS_DBLCLKS class, within GetDoubleClickTime()
 * milliseconds and at most 2 pixels away in each direction (the 4 x 4 double
 * click rectangle centred on the first press), becomes WM_xBUTTONDBLCLK.
 * Deltas beyond what the high word holds are cut to the largest whole number of notches that fits.
 * Each returns false when the window is not live.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_INPUT_H
#define KELVO_PLATFORM_USER_INPUT_H

#include <optional>

#include "windef.h"

namespace kelvo::user {

enum class MouseButton { left, right, middle, x1, x2 };

// What a display may add to a key event.
struct KeyDetails {
    // The character the press types as the display's keyboard layout has it
    // (0: none), which TranslateMessage then uses; -1: not known, and
    // TranslateMessage works it out with the US layout.
    int character = -1;
    DWORD time = 0;  // the event's time; 0: the time of delivery
};

bool deliver_key(HWND window, UINT vk, UINT scan, bool extended, bool down, bool previously_down, bool alt_held,
                 const KeyDetails& details = {});

// Sees every key message deliver_key makes (on the delivering thread, before
// the message is queued): the message, the virtual key, lParam, and the
// character as in KeyDetails. It must return quickly and make no window call.
using KeyObserver = void (*)(UINT message, WPARAM virtual_key, LPARAM key_data, int character);
// Installs `observer` (null: none); the one installed before is replaced.
void observe_keys(KeyObserver observer);

// `reported` is the MK_ state the display reports with the event (after
// it); without it the state tracked from earlier events is used.
using ReportedKeyState = std::optional<WORD>;
bool deliver_mouse_move(HWND window, int x, int y, DWORD time, ReportedKeyState reported = std::nullopt);
bool deliver_mouse_button(HWND window, MouseButton button, bool down, int x, int y, DWORD time,
                          ReportedKeyState reported = std::nullopt);
// delta: WHEEL_DELTA per notch, positive away from the user (or to the right).
bool deliver_mouse_wheel(HWND window, bool horizontal, int delta, int x, int y, DWORD time,
                         ReportedKeyState reported = std::nullopt);

// The close box: the window's procedure gets WM_CLOSE on its own thread (as a
// sent message nobody waits for), unless its class has CS_NOCLOSE.
bool deliver_close(HWND window);

// Keyboard focus came or went: WM_SETFOCUS or WM_KILLFOCUS, sent the same way.
bool deliver_focus(HWND window, bool focused);

// Forgets buttons and modifiers held and the last click (for a display that lost them, and tests).
void reset_input_state();

}  // namespace kelvo::user

#endif
