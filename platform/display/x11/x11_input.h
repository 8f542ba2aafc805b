/*
 * X input events turned into the backend's key and pointer reports.
 *
 * Keys get a virtual key from their unshifted keysym in the current group
 * (the keypad's from the keysym Num Lock selects), a set-1 scan code from
 * their keycode, and one character from XLookupString: a Latin-1 byte, or
 * the code point of a Unicode keysym. Auto-repeat comes as presses of a key
 * that is already down: with XKB's detectable auto-repeat the server sends
 * no releases in between; without it, a release followed at once by a press
 * of the same key at the same time is dropped. The set of keys down is
 * resynchronised from every KeymapNotify (sent when focus comes back).
 * Buttons 1-3 are left, middle, right; 4/5 the wheel (+-120), 6/7 the
 * horizontal wheel (-+120), 8/9 the extra buttons. Wheel releases are dropped.
 * Threads: display thread only.
 * Depends on: display.h, key_table.h, Xlib, XKB (in libX11).
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_INPUT_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_INPUT_H

#include <X11/Xlib.h>

#include <bitset>

#include "platform/display/display.h"

namespace kelvo::display::x11 {

class InputTranslator {
public:
    // detectable_auto_repeat: the server was told to send no releases while a key repeats.
    InputTranslator(Display* connection, bool detectable_auto_repeat);

    // False when the event is to be dropped (the release of an auto-repeat pair).
    bool translate_key(XKeyEvent& event, KeyEvent& out);
    // False when the event is to be dropped (a wheel release, or a button past 9).
    bool translate_button(const XButtonEvent& event, PointerEvent& out);
    PointerEvent translate_motion(const XMotionEvent& event);

    void keyboard_mapping_changed(XMappingEvent& event);
    // The virtual keys of the keycodes an XQueryKeymap map holds down, and the
    // buttons and locks of an XQueryPointer mask, into `out`.
    void add_devices(const char keymap[32], unsigned int pointer_mask, DeviceState& out);
    void keys_down_are(const XKeymapEvent& event);

private:
    InputState state_before(unsigned int x_state);
    void learn_modifier_masks();

    Display* const connection_;
    const bool detectable_auto_repeat_;
    std::bitset<256> keys_down_;
    bool x1_down_ = false;  // X keeps no state bits for buttons 8 and 9
    bool x2_down_ = false;
    bool masks_known_ = false;
    unsigned int alt_mask_ = Mod1Mask;
    unsigned int num_lock_mask_ = Mod2Mask;
};

}  // namespace kelvo::display::x11

#endif
