/*
 * The input devices' state as the input stream has last reported it: mouse
 * buttons, Shift and Ctrl, the cursor position, and the last click (for
 * double clicks). Mouse messages take their MK_ bits from here, and MSG.pt
 * comes from the cursor position.
 * Thread safety: one mutex, held only briefly and never while taking a queue's
 * mutex (a queue's mutex may be held while taking this one).
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_INPUT_STATE_H
#define KELVO_PLATFORM_USER_INPUT_STATE_H

#include <mutex>

#include "windef.h"

namespace kelvo::user {

struct LastClick {
    bool valid = false;
    HWND window = nullptr;
    UINT button_message = 0;  // the WM_xBUTTONDOWN of that click
    WORD xbutton = 0;         // which extra button, for WM_XBUTTONDOWN
    DWORD time = 0;
    POINT at{0, 0};           // client coordinates
};

struct InputState {
    std::mutex mutex;
    WORD mouse_buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2
    bool shift = false;
    bool control = false;
    POINT cursor{0, 0};      // screen coordinates
    LastClick last_click;
};

InputState& input_state();

// The cursor position last reported, in screen coordinates.
POINT cursor_position();

}  // namespace kelvo::user

#endif
