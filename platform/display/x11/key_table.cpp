/*
 * The key tables (see key_table.h).
 * Depends on: key_table.h, <X11/keysym.h>.
 */
#include "platform/display/x11/key_table.h"

#include <X11/keysym.h>

#include <iterator>

namespace kelvo::display::x11 {
namespace {

struct KeysymEntry {
    unsigned long keysym;
    unsigned virtual_key;
};

// Keysyms outside the letter, digit, keypad digit and function key ranges.
constexpr KeysymEntry kKeysymTable[] = {
    {XK_BackSpace, vk::back},
    {XK_Tab, vk::tab},
    {XK_ISO_Left_Tab, vk::tab},
    {XK_Clear, vk::clear},
    {XK_Return, vk::return_key},
    {XK_Pause, vk::pause},
    {XK_Scroll_Lock, vk::scroll},
    {XK_Sys_Req, vk::snapshot},
    {XK_Escape, vk::escape},
    {XK_Delete, vk::delete_key},
    {XK_Home, vk::home},
    {XK_Left, vk::left},
    {XK_Up, vk::up},
    {XK_Right, vk::right},
    {XK_Down, vk::down},
    {XK_Prior, vk::prior},
    {XK_Next, vk::next},
    {XK_End, vk::end},
    {XK_Begin, vk::clear},
    {XK_Select, vk::select},
    {XK_Print, vk::snapshot},
    {XK_Execute, vk::execute},
    {XK_Insert, vk::insert},
    {XK_Menu, vk::apps},
    {XK_Help, vk::help},
    {XK_Break, vk::pause},
    {XK_Num_Lock, vk::numlock},
    {XK_KP_Space, vk::space},
    {XK_KP_Tab, vk::tab},
    {XK_KP_Enter, vk::return_key},
    {XK_KP_Home, vk::home},
    {XK_KP_Left, vk::left},
    {XK_KP_Up, vk::up},
    {XK_KP_Right, vk::right},
    {XK_KP_Down, vk::down},
    {XK_KP_Prior, vk::prior},
    {XK_KP_Next, vk::next},
    {XK_KP_End, vk::end},
    {XK_KP_Begin, vk::clear},
    {XK_KP_Insert, vk::insert},
    {XK_KP_Delete, vk::delete_key},
    {XK_KP_Multiply, vk::multiply},
    {XK_KP_Add, vk::add},
    {XK_KP_Separator, vk::separator},
    {XK_KP_Subtract, vk::subtract},
    {XK_KP_Decimal, vk::decimal},
    {XK_KP_Divide, vk::divide},
    {XK_Shift_L, vk::shift},
    {XK_Shift_R, vk::shift},
    {XK_Control_L, vk::control},
    {XK_Control_R, vk::control},
    {XK_Caps_Lock, vk::capital},
    {XK_Meta_L, vk::menu},
    {XK_Meta_R, vk::menu},
    {XK_Alt_L, vk::menu},
    {XK_Alt_R, vk::menu},
    {XK_ISO_Level3_Shift, vk::menu},
    {XK_Super_L, vk::lwin},
    {XK_Super_R, vk::rwin},
    {XK_space, vk::space},
    {XK_semicolon, vk::oem_1},
    {XK_equal, vk::oem_plus},
    {XK_comma, vk::oem_comma},
    {XK_minus, vk::oem_minus},
    {XK_period, vk::oem_period},
    {XK_slash, vk::oem_2},
    {XK_grave, vk::oem_3},
    {XK_dead_grave, vk::oem_3},
    {XK_bracketleft, vk::oem_4},
    {XK_backslash, vk::oem_5},
    {XK_bracketright, vk::oem_6},
    {XK_apostrophe, vk::oem_7},
    {XK_dead_acute, vk::oem_7},
    {XK_less, vk::oem_102},
};

// Virtual keys of set-1 codes 0x00-0x58 without the E0 prefix, US layout.
constexpr unsigned kUsLayout[0x59] = {
    0, vk::escape, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', vk::oem_minus, vk::oem_plus, vk::back, vk::tab,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', vk::oem_4, vk::oem_6, vk::return_key, vk::control, 'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', vk::oem_1, vk::oem_7, vk::oem_3, vk::shift, vk::oem_5, 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', vk::oem_comma, vk::oem_period, vk::oem_2, vk::shift, vk::multiply, vk::menu, vk::space,
    vk::capital, vk::f1, vk::f1 + 1, vk::f1 + 2, vk::f1 + 3, vk::f1 + 4,
    // 0x40
    vk::f1 + 5, vk::f1 + 6, vk::f1 + 7, vk::f1 + 8, vk::f1 + 9, vk::pause, vk::scroll, vk::home, vk::up, vk::prior,
    vk::subtract, vk::left, vk::clear, vk::right, vk::add, vk::end,
    // 0x50
    vk::down, vk::next, vk::insert, vk::delete_key, 0, 0, vk::oem_102, vk::f1 + 10, vk::f1 + 11,
};

struct ExtendedEntry {
    unsigned code;
    unsigned virtual_key;
};

// Virtual keys of set-1 codes with the E0 prefix.
constexpr ExtendedEntry kUsLayoutExtended[] = {
    {0x1C, vk::return_key}, {0x1D, vk::control}, {0x35, vk::divide}, {0x37, vk::snapshot}, {0x38, vk::menu},
    {0x45, vk::numlock},    {0x47, vk::home},    {0x48, vk::up},     {0x49, vk::prior},    {0x4B, vk::left},
    {0x4D, vk::right},      {0x4F, vk::end},     {0x50, vk::down},   {0x51, vk::next},     {0x52, vk::insert},
    {0x53, vk::delete_key}, {0x5B, vk::lwin},    {0x5C, vk::rwin},   {0x5D, vk::apps},
};

struct LinuxCodeEntry {
    unsigned linux_code;
    ScanCode scan_code;
};

// Linux input codes above the main block (1-88, which equal set-1) that have a set-1 code.
constexpr LinuxCodeEntry kLinuxCodes[] = {
    {96, {0x1C, true}},   // keypad Enter
    {97, {0x1D, true}},   // right Ctrl
    {98, {0x35, true}},   // keypad divide
    {99, {0x37, true}},   // Print Screen / SysRq
    {100, {0x38, true}},  // right Alt / AltGr
    {102, {0x47, true}},  // Home
    {103, {0x48, true}},  // Up
    {104, {0x49, true}},  // Page Up
    {105, {0x4B, true}},  // Left
    {106, {0x4D, true}},  // Right
    {107, {0x4F, true}},  // End
    {108, {0x50, true}},  // Down
    {109, {0x51, true}},  // Page Down
    {110, {0x52, true}},  // Insert
    {111, {0x53, true}},  // Delete
    {117, {0x59, false}}, // keypad =
    {119, {0x45, false}}, // Pause: the platform reports its E1 sequence as 0x45
    {121, {0x7E, false}}, // keypad comma (Brazilian)
    {124, {0x7D, false}}, // Yen
    {125, {0x5B, true}},  // left Windows
    {126, {0x5C, true}},  // right Windows
    {127, {0x5D, true}},  // Menu
};

constexpr unsigned kLinuxCodeOffset = 8;  // evdev keycode = Linux input code + 8
constexpr unsigned kLinuxNumLock = 69;
constexpr unsigned kMainBlockLast = 88;  // F12

}  // namespace

unsigned virtual_key_for_keysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>('0' + (keysym - XK_0));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<unsigned>(vk::numpad0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<unsigned>(vk::f1 + (keysym - XK_F1));
    for (const KeysymEntry& entry : kKeysymTable) {
        if (entry.keysym == keysym) return entry.virtual_key;
    }
    return 0;
}

unsigned virtual_key_for_scan_code(ScanCode scan_code) {
    if (!scan_code.extended) return scan_code.code < std::size(kUsLayout) ? kUsLayout[scan_code.code] : 0;
    for (const ExtendedEntry& entry : kUsLayoutExtended) {
        if (entry.code == scan_code.code) return entry.virtual_key;
    }
    return 0;
}

ScanCode scan_code_for_keycode(unsigned keycode) {
    if (keycode <= kLinuxCodeOffset) return {};
    const unsigned linux_code = keycode - kLinuxCodeOffset;
    // NOTE: Num Lock sits in the main block but the platform reports it with the extended flag.
    if (linux_code == kLinuxNumLock) return {0x45, true};
    if (linux_code <= kMainBlockLast) return {linux_code, false};
    for (const LinuxCodeEntry& entry : kLinuxCodes) {
        if (entry.linux_code == linux_code) return entry.scan_code;
    }
    return {};
}

bool is_keypad_keysym(unsigned long keysym) {
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

}  // namespace kelvo::display::x11
