/*
 * Keys as Windows names them: X keysyms to virtual-key codes, and X keycodes
 * to PC set-1 scan codes.
 *
 * Virtual keys follow the key's meaning (its unshifted keysym), as they do on
 * Windows with the same layout; keys whose keysym has no virtual key fall
 * back to what the key at that position is on a US layout. Modifiers give
 * the side-neutral codes (VK_SHIFT, VK_CONTROL, VK_MENU).
 * Scan codes assume an evdev X server, where keycode - 8 is the Linux input
 * code: that equals set-1 for the main block, and the navigation and right
 * hand keys get their set-1 code with the extended (E0) flag. Keycodes of
 * other layouts (the old xfree86 one) give wrong scan codes above the main
 * block; every X server of the last decade uses evdev.
 * Depends on: <X11/keysym.h> (constants only; no Xlib calls).
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_KEY_TABLE_H
#define KELVO_PLATFORM_DISPLAY_X11_KEY_TABLE_H

namespace kelvo::display::x11 {

// The Windows virtual-key codes the table gives (VK_ values; the lower-case
// names keep clear of the VK_ macros of winuser.h).
namespace vk {
inline constexpr unsigned left_button = 0x01;
inline constexpr unsigned right_button = 0x02;
inline constexpr unsigned middle_button = 0x04;
inline constexpr unsigned x1_button = 0x05;
inline constexpr unsigned x2_button = 0x06;
inline constexpr unsigned back = 0x08;
inline constexpr unsigned tab = 0x09;
inline constexpr unsigned clear = 0x0C;
inline constexpr unsigned return_key = 0x0D;
inline constexpr unsigned shift = 0x10;
inline constexpr unsigned control = 0x11;
inline constexpr unsigned menu = 0x12;
inline constexpr unsigned pause = 0x13;
inline constexpr unsigned capital = 0x14;
inline constexpr unsigned escape = 0x1B;
inline constexpr unsigned space = 0x20;
inline constexpr unsigned prior = 0x21;
inline constexpr unsigned next = 0x22;
inline constexpr unsigned end = 0x23;
inline constexpr unsigned home = 0x24;
inline constexpr unsigned left = 0x25;
inline constexpr unsigned up = 0x26;
inline constexpr unsigned right = 0x27;
inline constexpr unsigned down = 0x28;
inline constexpr unsigned select = 0x29;
inline constexpr unsigned print = 0x2A;
inline constexpr unsigned execute = 0x2B;
inline constexpr unsigned snapshot = 0x2C;
inline constexpr unsigned insert = 0x2D;
inline constexpr unsigned delete_key = 0x2E;
inline constexpr unsigned help = 0x2F;
inline constexpr unsigned lwin = 0x5B;
inline constexpr unsigned rwin = 0x5C;
inline constexpr unsigned apps = 0x5D;
inline constexpr unsigned numpad0 = 0x60;
inline constexpr unsigned multiply = 0x6A;
inline constexpr unsigned add = 0x6B;
inline constexpr unsigned separator = 0x6C;
inline constexpr unsigned subtract = 0x6D;
inline constexpr unsigned decimal = 0x6E;
inline constexpr unsigned divide = 0x6F;
inline constexpr unsigned f1 = 0x70;
inline constexpr unsigned numlock = 0x90;
inline constexpr unsigned scroll = 0x91;
inline constexpr unsigned left_shift = 0xA0;
inline constexpr unsigned right_shift = 0xA1;
inline constexpr unsigned left_control = 0xA2;
inline constexpr unsigned right_control = 0xA3;
inline constexpr unsigned left_menu = 0xA4;
inline constexpr unsigned right_menu = 0xA5;
inline constexpr unsigned oem_1 = 0xBA;       // ;:
inline constexpr unsigned oem_plus = 0xBB;    // =+
inline constexpr unsigned oem_comma = 0xBC;   // ,<
inline constexpr unsigned oem_minus = 0xBD;   // -_
inline constexpr unsigned oem_period = 0xBE;  // .>
inline constexpr unsigned oem_2 = 0xBF;       // /?
inline constexpr unsigned oem_3 = 0xC0;       // `~
inline constexpr unsigned oem_4 = 0xDB;       // [{
inline constexpr unsigned oem_5 = 0xDC;       // \|
inline constexpr unsigned oem_6 = 0xDD;       // ]}
inline constexpr unsigned oem_7 = 0xDE;       // '"
inline constexpr unsigned oem_102 = 0xE2;     // the extra key left of Z on 102-key keyboards
}  // namespace vk

struct ScanCode {
    unsigned code = 0;
    bool extended = false;
    friend bool operator==(const ScanCode&, const ScanCode&) = default;
};

// The virtual key of a keysym; 0 when it has none.
unsigned virtual_key_for_keysym(unsigned long keysym);

// The virtual key at a scan code position on a US layout; 0 when none.
unsigned virtual_key_for_scan_code(ScanCode scan_code);

// The set-1 scan code of an evdev X keycode; code 0 when it has none.
ScanCode scan_code_for_keycode(unsigned keycode);

// Whether a keysym belongs to the numeric keypad (whose meaning follows Num Lock).
bool is_keypad_keysym(unsigned long keysym);

}  // namespace kelvo::display::x11

#endif
