/*
 * The key tables: keysyms to virtual keys, keycodes to set-1 scan codes, and
 * the US-layout fallback from scan codes.
 */
#include "platform/display/x11/key_table.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelvo::display::x11 {
namespace {

// Checks three lookups by table: a keysym to a virtual key, a keycode to a ScanCode, and a
// ScanCode to a virtual key. INSTANTIATE_TEST_SUITE_P feeds its rows to the TEST_P bodies of the
// fixture it names, so a further key needs a row and no new test. The keycode rows serve two
// tests: one derives the scan code from the keycode, the other starts from the scan code written
// in the row, so a fault in one lookup does not make the other test fail.
struct KeysymCase {
    const char* name;
    unsigned long keysym;
    // 0 means that the keysym has no virtual key, as the Cyrillic row expects.
    unsigned virtual_key;
};

// Names the case in test listings.
void PrintTo(const KeysymCase& c, std::ostream* out) {
    *out << c.name;
}

class KeysymTest : public ::testing::TestWithParam<KeysymCase> {};

TEST_P(KeysymTest, GivesTheVirtualKey) {
    EXPECT_EQ(virtual_key_for_keysym(GetParam().keysym), GetParam().virtual_key);
}

// The expected key ignores case and, for modifiers, the side: XK_z gives 'Z' just as XK_Q gives
// 'Q', and Shift_R gives the plain 0x10. Keypad digits have their own range, 0x60 for KP_0 up to
// 0x69 for KP_9, while the keypad's navigation keysyms share the main keys' values, so KP_End and
// End both give 0x23. The names end up in the test names, so they must be unique here and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysymTest,
    ::testing::Values(KeysymCase{"a", XK_a, 'A'}, KeysymCase{"z", XK_z, 'Z'}, KeysymCase{"Q", XK_Q, 'Q'},
                      KeysymCase{"digit0", XK_0, '0'}, KeysymCase{"digit9", XK_9, '9'},
                      KeysymCase{"Shift_R", XK_Shift_R, 0x10}, KeysymCase{"Control_L", XK_Control_L, 0x11},
                      KeysymCase{"Alt_L", XK_Alt_L, 0x12}, KeysymCase{"AltGr", XK_ISO_Level3_Shift, 0x12},
                      KeysymCase{"Return", XK_Return, 0x0D}, KeysymCase{"KP_Enter", XK_KP_Enter, 0x0D},
                      KeysymCase{"Escape", XK_Escape, 0x1B}, KeysymCase{"space", XK_space, 0x20},
                      KeysymCase{"BackSpace", XK_BackSpace, 0x08}, KeysymCase{"Tab", XK_Tab, 0x09},
                      KeysymCase{"shift_tab", XK_ISO_Left_Tab, 0x09}, KeysymCase{"Left", XK_Left, 0x25},
                      KeysymCase{"Up", XK_Up, 0x26}, KeysymCase{"Right", XK_Right, 0x27},
                      KeysymCase{"Down", XK_Down, 0x28}, KeysymCase{"F1", XK_F1, 0x70}, KeysymCase{"F12", XK_F12, 0x7B},
                      KeysymCase{"Insert", XK_Insert, 0x2D}, KeysymCase{"Delete", XK_Delete, 0x2E},
                      KeysymCase{"Home", XK_Home, 0x24}, KeysymCase{"End", XK_End, 0x23},
                      KeysymCase{"Prior", XK_Prior, 0x21}, KeysymCase{"Next", XK_Next, 0x22},
                      KeysymCase{"semicolon", XK_semicolon, 0xBA}, KeysymCase{"equal", XK_equal, 0xBB},
                      KeysymCase{"comma", XK_comma, 0xBC}, KeysymCase{"minus", XK_minus, 0xBD},
                      KeysymCase{"period", XK_period, 0xBE}, KeysymCase{"slash", XK_slash, 0xBF},
                      KeysymCase{"grave", XK_grave, 0xC0}, KeysymCase{"bracketleft", XK_bracketleft, 0xDB},
                      KeysymCase{"backslash", XK_backslash, 0xDC}, KeysymCase{"bracketright", XK_bracketright, 0xDD},
                      KeysymCase{"apostrophe", XK_apostrophe, 0xDE}, KeysymCase{"less", XK_less, 0xE2},
                      KeysymCase{"KP_0", XK_KP_0, 0x60}, KeysymCase{"KP_9", XK_KP_9, 0x69},
                      KeysymCase{"KP_Multiply", XK_KP_Multiply, 0x6A}, KeysymCase{"KP_Add", XK_KP_Add, 0x6B},
                      KeysymCase{"KP_Subtract", XK_KP_Subtract, 0x6D}, KeysymCase{"KP_Decimal", XK_KP_Decimal, 0x6E},
                      KeysymCase{"KP_Divide", XK_KP_Divide, 0x6F}, KeysymCase{"KP_End", XK_KP_End, 0x23},
                      KeysymCase{"KP_Begin", XK_KP_Begin, 0x0C}, KeysymCase{"Num_Lock", XK_Num_Lock, 0x90},
                      KeysymCase{"Caps_Lock", XK_Caps_Lock, 0x14}, KeysymCase{"Print", XK_Print, 0x2C},
                      KeysymCase{"Pause", XK_Pause, 0x13}, KeysymCase{"Super_L", XK_Super_L, 0x5B},
                      KeysymCase{"Menu", XK_Menu, 0x5D}, KeysymCase{"Cyrillic_a_has_none", XK_Cyrillic_a, 0}),
    [](const ::testing::TestParamInfo<KeysymCase>& case_info) { return std::string(case_info.param.name); });

struct KeycodeCase {
    const char* name;
    unsigned keycode;  // evdev: Linux input code + 8
    // The second value tells apart keys that share a code: Return is {0x1C, false} and KP_Enter is
    // {0x1C, true}.
    ScanCode scan_code;
    unsigned us_virtual_key;  // what the US-layout fallback makes of that scan code
};

// Names the case in test listings.
void PrintTo(const KeycodeCase& c, std::ostream* out) {
    *out << c.name;
}

class KeycodeTest : public ::testing::TestWithParam<KeycodeCase> {};

// Both values of the pair are compared, so a right code with the wrong second value fails too.
TEST_P(KeycodeTest, GivesTheSetOneScanCode) {
    EXPECT_EQ(scan_code_for_keycode(GetParam().keycode), GetParam().scan_code);
}

// The input is the row's expected scan code, not the result of scan_code_for_keycode, so this
// holds or fails on its own.
TEST_P(KeycodeTest, ScanCodeFallsBackToTheUsLayout) {
    EXPECT_EQ(virtual_key_for_scan_code(GetParam().scan_code), GetParam().us_virtual_key);
}

// For the main block the code is the keycode less 8: A is 38 - 8 = 30 = 0x1E, F12 is 96 - 8 = 88 =
// 0x58. From KP_Enter on that no longer works, as 104 - 8 is 96 but 0x1C is expected, so those
// keys need entries of their own. Num_Lock and Pause share 0x45 and differ in the second value
// alone. KP_7 falls back to 0x24, the same key as Home. Keycodes 8 and 255 have no entry and give
// {0, false}, which in turn gives virtual key 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeycodeTest,
    ::testing::Values(KeycodeCase{"Escape", 9, {0x01, false}, 0x1B}, KeycodeCase{"digit1", 10, {0x02, false}, '1'},
                      KeycodeCase{"A", 38, {0x1E, false}, 'A'}, KeycodeCase{"Z", 52, {0x2C, false}, 'Z'},
                      KeycodeCase{"Return", 36, {0x1C, false}, 0x0D}, KeycodeCase{"Control_L", 37, {0x1D, false}, 0x11},
                      KeycodeCase{"Shift_R", 62, {0x36, false}, 0x10}, KeycodeCase{"space", 65, {0x39, false}, 0x20},
                      KeycodeCase{"F10", 76, {0x44, false}, 0x79}, KeycodeCase{"F11", 95, {0x57, false}, 0x7A},
                      KeycodeCase{"F12", 96, {0x58, false}, 0x7B}, KeycodeCase{"Num_Lock", 77, {0x45, true}, 0x90},
                      KeycodeCase{"KP_7", 79, {0x47, false}, 0x24}, KeycodeCase{"less_102nd", 94, {0x56, false}, 0xE2},
                      KeycodeCase{"KP_Enter", 104, {0x1C, true}, 0x0D}, KeycodeCase{"Control_R", 105, {0x1D, true}, 0x11},
                      KeycodeCase{"KP_Divide", 106, {0x35, true}, 0x6F}, KeycodeCase{"Print", 107, {0x37, true}, 0x2C},
                      KeycodeCase{"Alt_R", 108, {0x38, true}, 0x12}, KeycodeCase{"Home", 110, {0x47, true}, 0x24},
                      KeycodeCase{"Up", 111, {0x48, true}, 0x26}, KeycodeCase{"Prior", 112, {0x49, true}, 0x21},
                      KeycodeCase{"Left", 113, {0x4B, true}, 0x25}, KeycodeCase{"Right", 114, {0x4D, true}, 0x27},
                      KeycodeCase{"End", 115, {0x4F, true}, 0x23}, KeycodeCase{"Down", 116, {0x50, true}, 0x28},
                      KeycodeCase{"Next", 117, {0x51, true}, 0x22}, KeycodeCase{"Insert", 118, {0x52, true}, 0x2D},
                      KeycodeCase{"Delete", 119, {0x53, true}, 0x2E}, KeycodeCase{"Pause", 127, {0x45, false}, 0x13},
                      KeycodeCase{"Super_L", 133, {0x5B, true}, 0x5B}, KeycodeCase{"Menu", 135, {0x5D, true}, 0x5D},
                      KeycodeCase{"below_evdev_range", 8, {0, false}, 0}, KeycodeCase{"unknown", 255, {0, false}, 0}),
    [](const ::testing::TestParamInfo<KeycodeCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace kelvo::display::x11
