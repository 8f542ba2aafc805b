/*
 * Following the devices from the reports a display makes (see DeviceState in
 * display.h), for a display that has no server to ask.
 * Limits: a key whose release never comes (focus lost while it was down)
 * stays down until it is reported again.
 * Depends on: display.h.
 */
#include "platform/display/display.h"

namespace kelvo::display {
namespace {

// Windows virtual keys; the display layer sees no Windows header.
constexpr unsigned kShift = 0x10, kControl = 0x11, kMenu = 0x12;
constexpr unsigned kLeftShift = 0xA0, kRightShift = 0xA1;
constexpr unsigned kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr unsigned kLeftMenu = 0xA4, kRightMenu = 0xA5;
constexpr unsigned kLeftButton = 0x01, kRightButton = 0x02, kMiddleButton = 0x04;
constexpr unsigned kX1Button = 0x05, kX2Button = 0x06;
constexpr unsigned kRightShiftScanCode = 0x36;

// The sided code of a side-neutral modifier; 0 for any other key.
unsigned sided_key(const KeyEvent& event) {
    switch (event.virtual_key) {
        case kShift: return event.scan_code == kRightShiftScanCode ? kRightShift : kLeftShift;
        case kControl: return event.extended ? kRightControl : kLeftControl;
        case kMenu: return event.extended ? kRightMenu : kLeftMenu;
        default: return 0;
    }
}

}  // namespace

void note_key_event(DeviceState& state, const KeyEvent& event) {
    if (event.virtual_key == 0 || event.virtual_key > 0xFF) return;
    if (const unsigned sided = sided_key(event)) {
        state.keys[sided] = event.pressed;
        const bool either = event.virtual_key == kShift ? state.keys[kLeftShift] || state.keys[kRightShift]
                            : event.virtual_key == kControl ? state.keys[kLeftControl] || state.keys[kRightControl]
                                                            : state.keys[kLeftMenu] || state.keys[kRightMenu];
        state.keys[event.virtual_key] = either;
    } else {
        state.keys[event.virtual_key] = event.pressed;
    }
    state.caps_lock = event.state.caps_lock;
    state.num_lock = event.state.num_lock;
}

void note_pointer_event(DeviceState& state, const PointerEvent& event) {
    state.keys[kLeftButton] = event.state.left_button;
    state.keys[kRightButton] = event.state.right_button;
    state.keys[kMiddleButton] = event.state.middle_button;
    state.keys[kX1Button] = event.state.x1_button;
    state.keys[kX2Button] = event.state.x2_button;
    state.pointer = event.screen;
}

}  // namespace kelvo::display
