/*
 * The console's key decoding: extended_key_for's code table, leads and
 * modifier precedence, and decode_terminal_key on single keys, modified keys,
 * sequences it must swallow, malformed and unfinished ones, and buffers that
 * hold several keys back to back.
 */
#include "platform/console/extended_keys.h"
#include "platform/console/terminal_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kelvo::console::decode_terminal_key;
using kelvo::console::DecodedKey;
using kelvo::console::extended_key_for;
using kelvo::console::ExtendedKey;
using kelvo::console::KeyModifiers;

// The first of the two codes for the cursor, editing, F11 and F12 keys in the decoding tables; F1
// to F10 have 0 written out in its place.
constexpr int kLeadE0 = 0xE0;

// "\x1b" written apart, so a following hex-looking letter is not read into the escape.
std::string esc(std::string_view rest = {}) {
    return std::string(1, '\x1b') + std::string(rest);
}

// Results are compared as text, so a failed check prints both sides readably. A missing key gets
// wording that no lead and code pair can produce.
std::string describe(const std::optional<ExtendedKey>& key) {
    if (!key) return "not extended";
    return "lead " + std::to_string(key->lead) + " code " + std::to_string(key->code);
}

// Up read from three bytes becomes "consumed 3 codes [224 72] count 2". Codes past the count are
// not shown, so they take no part in a comparison.
std::string describe(const DecodedKey& key) {
    std::string text = "consumed " + std::to_string(key.consumed) + " codes [";
    // The second bound keeps a wrong count from reading past the two codes, while the count itself
    // is still printed and so still fails the comparison.
    for (int i = 0; i < key.count && i < 2; ++i) {
        text += (i ? " " : "") + std::to_string(key.codes[static_cast<std::size_t>(i)]);
    }
    return text + "] count " + std::to_string(key.count);
}

// Builds the expected result of one decode. No codes with a non-zero `consumed` means a sequence
// that was swallowed; no codes with 0 means the decoder waits for more bytes. At most two codes
// may be passed.
DecodedKey expect_codes(std::size_t consumed, std::vector<int> codes) {
    DecodedKey key;
    key.consumed = consumed;
    key.count = static_cast<int>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) key.codes[i] = codes[i];
    return key;
}

// ---- extended_key_for -------------------------------------------------------

struct KeyCodes {
    const char* name;
    unsigned virtual_key;
    // The lead expected with the enhanced flag set, and below it the one expected with the flag
    // clear.
    int enhanced_lead;
    int keypad_lead;
    // The second byte by modifier. These are the columns that the combinations in extended_cases()
    // point into.
    int plain, shift, control, alt;
};

// The lead depends on the enhanced flag just for the cursor and editing keys: F1 to F10 have 0
// both ways, F11 and F12 have 0xE0 both ways. Shift changes the code of the function keys but not
// of the cursor and editing keys, where the plain value is repeated.
const KeyCodes kKeyCodes[] = {
    {"Home", VK_HOME, 0xE0, 0, 0x47, 0x47, 0x77, 0x97},
    {"Up", VK_UP, 0xE0, 0, 0x48, 0x48, 0x8D, 0x98},
    {"PgUp", VK_PRIOR, 0xE0, 0, 0x49, 0x49, 0x84, 0x99},
    {"Left", VK_LEFT, 0xE0, 0, 0x4B, 0x4B, 0x73, 0x9B},
    {"Right", VK_RIGHT, 0xE0, 0, 0x4D, 0x4D, 0x74, 0x9D},
    {"End", VK_END, 0xE0, 0, 0x4F, 0x4F, 0x75, 0x9F},
    {"Down", VK_DOWN, 0xE0, 0, 0x50, 0x50, 0x91, 0xA0},
    {"PgDn", VK_NEXT, 0xE0, 0, 0x51, 0x51, 0x76, 0xA1},
    {"Insert", VK_INSERT, 0xE0, 0, 0x52, 0x52, 0x92, 0xA2},
    {"Delete", VK_DELETE, 0xE0, 0, 0x53, 0x53, 0x93, 0xA3},
    {"F1", VK_F1 + 0, 0, 0, 0x3B, 0x54, 0x5E, 0x68},
    {"F2", VK_F1 + 1, 0, 0, 0x3C, 0x55, 0x5F, 0x69},
    {"F3", VK_F1 + 2, 0, 0, 0x3D, 0x56, 0x60, 0x6A},
    {"F4", VK_F1 + 3, 0, 0, 0x3E, 0x57, 0x61, 0x6B},
    {"F5", VK_F1 + 4, 0, 0, 0x3F, 0x58, 0x62, 0x6C},
    {"F6", VK_F1 + 5, 0, 0, 0x40, 0x59, 0x63, 0x6D},
    {"F7", VK_F1 + 6, 0, 0, 0x41, 0x5A, 0x64, 0x6E},
    {"F8", VK_F1 + 7, 0, 0, 0x42, 0x5B, 0x65, 0x6F},
    {"F9", VK_F1 + 8, 0, 0, 0x43, 0x5C, 0x66, 0x70},
    {"F10", VK_F1 + 9, 0, 0, 0x44, 0x5D, 0x67, 0x71},
    {"F11", VK_F1 + 10, 0xE0, 0xE0, 0x85, 0x87, 0x89, 0x8B},
    {"F12", VK_F12, 0xE0, 0xE0, 0x86, 0x88, 0x8A, 0x8C},
};

struct ExtendedCase {
    // Owned text, since these names are put together at run time and have to outlive the function
    // that builds them.
    std::string name;
    unsigned virtual_key;
    bool enhanced;
    KeyModifiers modifiers;
    // Empty when the virtual key has no extended code at all.
    std::optional<ExtendedKey> expected;
};

// Every key with every modifier combination (the higher modifier wins) and both leads.
std::vector<ExtendedCase> extended_cases() {
    struct Combination {
        const char* name;
        KeyModifiers modifiers;
        // A pointer to member, so that one loop can read whichever column of a KeyCodes row the
        // combination calls for.
        int KeyCodes::*column;
    };
    // The modifiers are given in the order Shift, Ctrl, Alt. Alt decides over Ctrl, and Ctrl over
    // Shift: Up with Ctrl and Shift takes the control column, 0x8D, and with Alt added it takes
    // 0x98.
    const Combination combinations[] = {
        {"Plain", {}, &KeyCodes::plain},
        {"Shift", {true, false, false}, &KeyCodes::shift},
        {"Ctrl", {false, true, false}, &KeyCodes::control},
        {"Alt", {false, false, true}, &KeyCodes::alt},
        {"CtrlShift", {true, true, false}, &KeyCodes::control},
        {"AltShift", {true, false, true}, &KeyCodes::alt},
        {"AltCtrl", {false, true, true}, &KeyCodes::alt},
        {"AltCtrlShift", {true, true, true}, &KeyCodes::alt},
    };
    std::vector<ExtendedCase> cases;
    for (const KeyCodes& key : kKeyCodes) {
        // 22 keys, two settings of the enhanced flag and eight combinations make 352 cases, before
        // the keys that must be refused are added.
        for (const bool enhanced : {true, false}) {
            const int lead = enhanced ? key.enhanced_lead : key.keypad_lead;
            for (const Combination& combination : combinations) {
                const auto code = static_cast<unsigned char>(key.*combination.column);
                // The parts join to names such as "HomeEnhancedCtrl". GoogleTest needs parameter
                // names to be unique within the suite and made of letters, digits and underscores,
                // so a new key or combination must keep to that.
                cases.push_back({std::string(key.name) + (enhanced ? "Enhanced" : "Keypad") + combination.name,
                                 key.virtual_key, enhanced, combination.modifiers,
                                 ExtendedKey{static_cast<unsigned char>(lead), code}});
            }
        }
    }
    // Keys that must give no extended code. F13 and BeforeF1 sit directly outside the function key
    // range and catch a bound that is off by one; the last value catches a table lookup without a
    // range check.
    const struct {
        const char* name;
        unsigned virtual_key;
    } not_extended[] = {
        {"Zero", 0},        {"Backspace", VK_BACK},   {"Tab", VK_TAB},           {"Return", VK_RETURN},
        {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},   {"LetterA", 'A'},          {"Digit0", '0'},
        {"KeypadClear", VK_CLEAR}, {"Numpad0", VK_NUMPAD0}, {"PrintScreen", VK_SNAPSHOT},
        {"F13", VK_F12 + 1}, {"BeforeF1", VK_F1 - 1}, {"Shift", VK_SHIFT}, {"Absurd", 0xFFFFFFFFu},
    };
    for (const auto& key : not_extended) {
        // The enhanced flag and the three modifiers are all set, to show that none of them turns
        // such a key into an extended one.
        cases.push_back({std::string("Not") + key.name, key.virtual_key, true, {true, true, true}, std::nullopt});
    }
    return cases;
}

// Named for the function under test; the parameters come from extended_cases().
class ExtendedKeyFor : public ::testing::TestWithParam<ExtendedCase> {};

// Both sides go through describe(), so a missing key and a wrong byte show up as different text in
// the same check.
TEST_P(ExtendedKeyFor, GivesTheRuntimeBytes) {
    const ExtendedCase& c = GetParam();
    EXPECT_EQ(describe(extended_key_for(c.virtual_key, c.enhanced, c.modifiers)), describe(c.expected));
}

// Cases print as their names, so a failure and the test list read as the key.
template <class Case>
void print_case(const Case& c, std::ostream* os) {
    *os << c.name;
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the case type. Without an overload for a type, its cases would be printed as raw bytes.
void PrintTo(const ExtendedCase& c, std::ostream* os) { print_case(c, os); }

// A named function, not a lambda: the instantiation macro's own parameter would be shadowed.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& test) {
    // The conversion lets one template serve cases that hold a std::string name and cases that
    // hold a const char*.
    return std::string(test.param.name);
}

INSTANTIATE_TEST_SUITE_P(AllKeys, ExtendedKeyFor, ::testing::ValuesIn(extended_cases()), case_name<ExtendedCase>);

// ---- decode_terminal_key: one key at the start of the input -------------------

struct DecodeCase {
    const char* name;
    // A std::string rather than a C string, so that the NulByte case can hold a zero byte with its
    // length intact.
    std::string input;
    // False means that more bytes may still arrive, true that the input has settled. The
    // Unfinished cases run the same bytes both ways, because there the flag decides between
    // waiting and the Escape key.
    bool input_complete;
    // Holds the number of bytes taken as well as the codes, so a decoder that finds the right key
    // but takes too much or too little still fails.
    DecodedKey expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { print_case(c, os); }

class DecodeTerminalKey : public ::testing::TestWithParam<DecodeCase> {};

// Makes a single call, so whatever follows the first key in the input must be left alone. Draining
// a buffer key by key is tested by DecodeTerminalBuffer.
TEST_P(DecodeTerminalKey, DecodesTheFirstKey) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(describe(decode_terminal_key(c.input, c.input_complete)), describe(c.expected));
}

// A trailing byte after each sequence shows it took exactly its own bytes.
INSTANTIATE_TEST_SUITE_P(PlainBytes, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"Empty", "", false, expect_codes(0, {})},
    DecodeCase{"EmptyComplete", "", true, expect_codes(0, {})},
    DecodeCase{"Letter", "ab", false, expect_codes(1, {'a'})},
    DecodeCase{"EnterIsCarriageReturn", "\r", false, expect_codes(1, {13})},
    DecodeCase{"DelIsBackspace", "\x7f", false, expect_codes(1, {8})},
    DecodeCase{"ControlHStaysBackspace", "\x08", false, expect_codes(1, {8})},
    DecodeCase{"NulByte", std::string(1, '\0'), false, expect_codes(1, {0})},
    DecodeCase{"Utf8ByteByByte", "\xc3\xa9", false, expect_codes(1, {0xC3})},
    DecodeCase{"HighByte", "\xff", false, expect_codes(1, {0xFF})},
    DecodeCase{"OpenBracketAlone", "[A", false, expect_codes(1, {'['})}), case_name<DecodeCase>);

// The same key arrives in several spellings and must give the same codes: ESC [ letter, ESC O
// letter, or ESC [ number ~. Home has both 1 and 7 as its number, End both 4 and 8. The input of
// CsiUp is four bytes long and three are consumed, which leaves the 'z'.
INSTANTIATE_TEST_SUITE_P(CursorAndEditingKeys, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"CsiUp", esc("[Az"), false, expect_codes(3, {kLeadE0, 0x48})},
    DecodeCase{"CsiDown", esc("[B"), false, expect_codes(3, {kLeadE0, 0x50})},
    DecodeCase{"CsiRight", esc("[C"), false, expect_codes(3, {kLeadE0, 0x4D})},
    DecodeCase{"CsiLeft", esc("[D"), false, expect_codes(3, {kLeadE0, 0x4B})},
    DecodeCase{"CsiHome", esc("[H"), false, expect_codes(3, {kLeadE0, 0x47})},
    DecodeCase{"CsiEnd", esc("[F"), false, expect_codes(3, {kLeadE0, 0x4F})},
    DecodeCase{"Ss3Up", esc("OAz"), false, expect_codes(3, {kLeadE0, 0x48})},
    DecodeCase{"Ss3Down", esc("OB"), false, expect_codes(3, {kLeadE0, 0x50})},
    DecodeCase{"Ss3Right", esc("OC"), false, expect_codes(3, {kLeadE0, 0x4D})},
    DecodeCase{"Ss3Left", esc("OD"), false, expect_codes(3, {kLeadE0, 0x4B})},
    DecodeCase{"Ss3Home", esc("OH"), false, expect_codes(3, {kLeadE0, 0x47})},
    DecodeCase{"Ss3End", esc("OF"), false, expect_codes(3, {kLeadE0, 0x4F})},
    DecodeCase{"Tilde1Home", esc("[1~z"), false, expect_codes(4, {kLeadE0, 0x47})},
    DecodeCase{"Tilde7Home", esc("[7~"), false, expect_codes(4, {kLeadE0, 0x47})},
    DecodeCase{"Tilde2Insert", esc("[2~"), false, expect_codes(4, {kLeadE0, 0x52})},
    DecodeCase{"Tilde3Delete", esc("[3~"), false, expect_codes(4, {kLeadE0, 0x53})},
    DecodeCase{"Tilde4End", esc("[4~"), false, expect_codes(4, {kLeadE0, 0x4F})},
    DecodeCase{"Tilde8End", esc("[8~"), false, expect_codes(4, {kLeadE0, 0x4F})},
    DecodeCase{"Tilde5PgUp", esc("[5~"), false, expect_codes(4, {kLeadE0, 0x49})},
    DecodeCase{"Tilde6PgDn", esc("[6~"), false, expect_codes(4, {kLeadE0, 0x51})}), case_name<DecodeCase>);

// The tilde numbers are not continuous: F5 is 15 and F6 is 17, F10 is 21 and F11 is 23, so they
// cannot be mapped by one subtraction. F1 to F4 come in three spellings, with ESC O, with a tilde
// number and in the Linux console's form with a second '[', and F5 in the last two. The second '['
// is part of the prefix, so those keys take four bytes.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"Ss3F1", esc("OPz"), false, expect_codes(3, {0, 0x3B})},
    DecodeCase{"Ss3F2", esc("OQ"), false, expect_codes(3, {0, 0x3C})},
    DecodeCase{"Ss3F3", esc("OR"), false, expect_codes(3, {0, 0x3D})},
    DecodeCase{"Ss3F4", esc("OS"), false, expect_codes(3, {0, 0x3E})},
    DecodeCase{"Tilde11F1", esc("[11~z"), false, expect_codes(5, {0, 0x3B})},
    DecodeCase{"Tilde12F2", esc("[12~"), false, expect_codes(5, {0, 0x3C})},
    DecodeCase{"Tilde13F3", esc("[13~"), false, expect_codes(5, {0, 0x3D})},
    DecodeCase{"Tilde14F4", esc("[14~"), false, expect_codes(5, {0, 0x3E})},
    DecodeCase{"Tilde15F5", esc("[15~"), false, expect_codes(5, {0, 0x3F})},
    DecodeCase{"Tilde17F6", esc("[17~"), false, expect_codes(5, {0, 0x40})},
    DecodeCase{"Tilde18F7", esc("[18~"), false, expect_codes(5, {0, 0x41})},
    DecodeCase{"Tilde19F8", esc("[19~"), false, expect_codes(5, {0, 0x42})},
    DecodeCase{"Tilde20F9", esc("[20~"), false, expect_codes(5, {0, 0x43})},
    DecodeCase{"Tilde21F10", esc("[21~"), false, expect_codes(5, {0, 0x44})},
    DecodeCase{"Tilde23F11", esc("[23~"), false, expect_codes(5, {kLeadE0, 0x85})},
    DecodeCase{"Tilde24F12", esc("[24~"), false, expect_codes(5, {kLeadE0, 0x86})},
    DecodeCase{"LinuxF1", esc("[[Az"), false, expect_codes(4, {0, 0x3B})},
    DecodeCase{"LinuxF2", esc("[[B"), false, expect_codes(4, {0, 0x3C})},
    DecodeCase{"LinuxF3", esc("[[C"), false, expect_codes(4, {0, 0x3D})},
    DecodeCase{"LinuxF4", esc("[[D"), false, expect_codes(4, {0, 0x3E})},
    DecodeCase{"LinuxF5", esc("[[E"), false, expect_codes(4, {0, 0x3F})}), case_name<DecodeCase>);

// xterm's modifier parameter m is 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
INSTANTIATE_TEST_SUITE_P(Modifiers, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"ShiftUp", esc("[1;2A"), false, expect_codes(6, {kLeadE0, 0x48})},
    DecodeCase{"AltRight", esc("[1;3C"), false, expect_codes(6, {kLeadE0, 0x9D})},
    DecodeCase{"CtrlLeft", esc("[1;5Dz"), false, expect_codes(6, {kLeadE0, 0x73})},
    DecodeCase{"CtrlShiftHome", esc("[1;6H"), false, expect_codes(6, {kLeadE0, 0x77})},
    DecodeCase{"AltWinsOverCtrl", esc("[1;7B"), false, expect_codes(6, {kLeadE0, 0xA0})},
    DecodeCase{"AltWinsOverShift", esc("[6;4~"), false, expect_codes(6, {kLeadE0, 0xA1})},
    DecodeCase{"MetaIgnored", esc("[1;9A"), false, expect_codes(6, {kLeadE0, 0x48})},
    DecodeCase{"MetaCtrl", esc("[1;13D"), false, expect_codes(7, {kLeadE0, 0x73})},
    DecodeCase{"ModifierOneIsNone", esc("[1;1A"), false, expect_codes(6, {kLeadE0, 0x48})},
    DecodeCase{"ModifierZeroIsNone", esc("[1;0A"), false, expect_codes(6, {kLeadE0, 0x48})},
    DecodeCase{"EmptyFirstParameter", esc("[;5C"), false, expect_codes(5, {kLeadE0, 0x74})},
    DecodeCase{"CtrlInsert", esc("[2;5~"), false, expect_codes(6, {kLeadE0, 0x92})},
    DecodeCase{"CtrlDelete", esc("[3;5~"), false, expect_codes(6, {kLeadE0, 0x93})},
    DecodeCase{"AltPgUp", esc("[5;3~"), false, expect_codes(6, {kLeadE0, 0x99})},
    DecodeCase{"ShiftF5", esc("[15;2~"), false, expect_codes(7, {0, 0x58})},
    DecodeCase{"CtrlF10", esc("[21;5~"), false, expect_codes(7, {0, 0x67})},
    DecodeCase{"AltF11", esc("[23;3~"), false, expect_codes(7, {kLeadE0, 0x8B})},
    DecodeCase{"CtrlF12", esc("[24;5~"), false, expect_codes(7, {kLeadE0, 0x8A})},
    DecodeCase{"CsiShiftF1", esc("[1;2P"), false, expect_codes(6, {0, 0x54})},
    DecodeCase{"CsiCtrlF4", esc("[1;5S"), false, expect_codes(6, {0, 0x61})},
    DecodeCase{"Ss3DigitCtrlF1", esc("O5P"), false, expect_codes(4, {0, 0x5E})},
    DecodeCase{"Ss3ParametersAltF4", esc("O1;3S"), false, expect_codes(6, {0, 0x6B})}),
    case_name<DecodeCase>);

// Well-formed sequences that are no key: swallowed whole, no byte leaks.
INSTANTIATE_TEST_SUITE_P(Swallowed, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"FocusIn", esc("[Iz"), false, expect_codes(3, {})},
    DecodeCase{"FocusOut", esc("[O"), false, expect_codes(3, {})},
    DecodeCase{"SgrMousePress", esc("[<0;10;20Mz"), false, expect_codes(11, {})},
    DecodeCase{"SgrMouseRelease", esc("[<0;10;20m"), false, expect_codes(11, {})},
    DecodeCase{"LegacyMouseReport", esc("[M !\"z"), false, expect_codes(6, {})},
    DecodeCase{"LegacyMouseHighBytes", esc("[M\xff\x1b\x7fz"), false, expect_codes(6, {})},
    DecodeCase{"ParameterisedMouseReport", esc("[32;10;20M"), false, expect_codes(11, {})},
    DecodeCase{"AbsurdModifier", esc("[1;99999999999A"), false, expect_codes(16, {})},
    DecodeCase{"BracketedPasteStart", esc("[200~z"), false, expect_codes(6, {})},
    DecodeCase{"UnknownTildeNumber", esc("[16~"), false, expect_codes(5, {})},
    DecodeCase{"TildeWithoutNumber", esc("[~"), false, expect_codes(3, {})},
    DecodeCase{"F13", esc("[25~"), false, expect_codes(5, {})},
    DecodeCase{"CursorKeyWithCount", esc("[2A"), false, expect_codes(4, {})},
    DecodeCase{"ThreeParameters", esc("[1;5;7A"), false, expect_codes(8, {})},
    DecodeCase{"ModifyOtherKeys", esc("[27;5;13~"), false, expect_codes(10, {})},
    DecodeCase{"ColonSubparameter", esc("[1;5:1A"), false, expect_codes(8, {})},
    DecodeCase{"PrivateMarker", esc("[?1;2c"), false, expect_codes(7, {})},
    DecodeCase{"Intermediate", esc("[1 q"), false, expect_codes(5, {})},
    DecodeCase{"UnicodeKeyReport", esc("[97;5u"), false, expect_codes(7, {})},
    DecodeCase{"Ss3KeypadEnter", esc("OMz"), false, expect_codes(3, {})},
    DecodeCase{"Ss3KeypadDigit", esc("Op"), false, expect_codes(3, {})},
    DecodeCase{"Ss3TwoParametersNotOne", esc("O2;5A"), false, expect_codes(6, {})},
    DecodeCase{"LinuxUnknownLetter", esc("[[Zz"), false, expect_codes(4, {})}), case_name<DecodeCase>);

// A byte outside the grammar ends the sequence before it; what came before is dropped.
INSTANTIATE_TEST_SUITE_P(Malformed, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"ControlByteInParameters", esc("[1\x01"), false, expect_codes(3, {})},
    DecodeCase{"EscapeRightAfterCsi", esc("[") + esc("[A"), false, expect_codes(2, {})},
    DecodeCase{"EscapeInParameters", esc("[1;") + esc("OP"), true, expect_codes(4, {})},
    DecodeCase{"DelInParameters", esc("[1;\x7f"), false, expect_codes(4, {})},
    DecodeCase{"HighByteAfterCsi", esc("[\xc3\xa9"), false, expect_codes(2, {})},
    DecodeCase{"CarriageReturnAfterSs3", esc("O\r"), false, expect_codes(2, {})},
    DecodeCase{"ControlByteAfterLinuxPrefix", esc("[[\x01"), false, expect_codes(3, {})}), case_name<DecodeCase>);

// ESC alone or a sequence cut short: wait, or once nothing more is coming, the Escape key.
INSTANTIATE_TEST_SUITE_P(Unfinished, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"LoneEscapeWaits", esc(), false, expect_codes(0, {})},
    DecodeCase{"LoneEscapeSettled", esc(), true, expect_codes(1, {27})},
    DecodeCase{"CsiWaits", esc("["), false, expect_codes(0, {})},
    DecodeCase{"CsiSettled", esc("["), true, expect_codes(2, {27})},
    DecodeCase{"ParametersWait", esc("[1;"), false, expect_codes(0, {})},
    DecodeCase{"ParametersSettled", esc("[1;"), true, expect_codes(4, {27})},
    DecodeCase{"Ss3Waits", esc("O"), false, expect_codes(0, {})},
    DecodeCase{"Ss3Settled", esc("O"), true, expect_codes(2, {27})},
    DecodeCase{"Ss3DigitSettled", esc("O5"), true, expect_codes(3, {27})},
    DecodeCase{"LinuxPrefixWaits", esc("[["), false, expect_codes(0, {})},
    DecodeCase{"LinuxPrefixSettled", esc("[["), true, expect_codes(3, {27})},
    DecodeCase{"LegacyMouseWaits", esc("[M !"), false, expect_codes(0, {})},
    DecodeCase{"LegacyMouseSettled", esc("[M !"), true, expect_codes(5, {27})},
    DecodeCase{"CompleteKeyNeedsNoWait", esc("[A"), true, expect_codes(3, {kLeadE0, 0x48})}), case_name<DecodeCase>);

// ESC before a byte that starts no sequence is the Escape key alone, complete or not.
INSTANTIATE_TEST_SUITE_P(EscapeKey, DecodeTerminalKey, ::testing::Values(
    DecodeCase{"BeforeLetter", esc("a"), false, expect_codes(1, {27})},
    DecodeCase{"BeforeUpperCaseLetter", esc("A"), false, expect_codes(1, {27})},
    DecodeCase{"BeforeEscape", esc() + esc(), false, expect_codes(1, {27})},
    DecodeCase{"BeforeSequence", esc() + esc("[A"), false, expect_codes(1, {27})},
    DecodeCase{"BeforeDel", esc("\x7f"), true, expect_codes(1, {27})}), case_name<DecodeCase>);

// ---- decode_terminal_key: a whole buffer, as the key read drains it -------------

struct Drained {
    // A flat list in order of arrival: a plain key adds one value, an extended key two, a
    // swallowed sequence none.
    std::vector<int> codes;
    // Bytes at the end of the input that the decoder did not take because it waits for more.
    std::size_t left_over = 0;
};

// Decodes keys from the front of `input` until it is empty or waits for more bytes.
Drained drain(std::string_view input, bool input_complete) {
    Drained drained;
    while (!input.empty()) {
        const DecodedKey key = decode_terminal_key(input, input_complete);
        // Zero consumed means the rest is unfinished. Going on would ask the same question of the
        // same bytes forever.
        if (key.consumed == 0) break;
        // A swallowed sequence has a count of 0, so it adds nothing here, yet its bytes are still
        // removed below.
        for (int i = 0; i < key.count; ++i) drained.codes.push_back(key.codes[static_cast<std::size_t>(i)]);
        // Moves the view and copies nothing. The decoder must not claim more bytes than it was
        // given, which HoldOnArbitraryInput checks.
        input.remove_prefix(key.consumed);
    }
    drained.left_over = input.size();
    return drained;
}

// Lists the codes in decimal, followed by the number of bytes left, so a failure shows the whole
// sequence and not just the first difference.
std::string describe(const Drained& drained) {
    std::string text = "codes [";
    for (std::size_t i = 0; i < drained.codes.size(); ++i) {
        text += (i ? " " : "") + std::to_string(drained.codes[i]);
    }
    return text + "] left over " + std::to_string(drained.left_over);
}

struct BufferCase {
    const char* name;
    std::string input;
    bool input_complete;
    // Written as a list of codes and then the count of bytes left over.
    Drained expected;
};

void PrintTo(const BufferCase& c, std::ostream* os) { print_case(c, os); }

// A suite of its own, because its cases expect the outcome of a whole drain and not of one decode.
class DecodeTerminalBuffer : public ::testing::TestWithParam<BufferCase> {};

// Catches errors that a single decode cannot show, such as a byte left behind by one key that
// would then be read as the start of the next.
TEST_P(DecodeTerminalBuffer, GivesEveryKeyInOrder) {
    const BufferCase& c = GetParam();
    EXPECT_EQ(describe(drain(c.input, c.input_complete)), describe(c.expected));
}

// In MixedKeys the focus report adds no codes, Ctrl+Left gives 0xE0 0x73, and the last ESC becomes
// 27 because the input is complete. With the flag false, TrailingEscapeWaits leaves that one byte
// instead. SplitSequenceWaits decodes Down and keeps the five bytes ESC [ 1 ; 5. In
// MalformedThenKey the second ESC ends the broken sequence, so three bytes are dropped and Left is
// still found.
INSTANTIATE_TEST_SUITE_P(BackToBack, DecodeTerminalBuffer, ::testing::Values(
    BufferCase{"MixedKeys",
               "a" + esc("[A") + esc("[1;5D") + "\x7f" + esc("OP") + esc("[I") + "b" + esc("[[A") + esc(), true,
               {{'a', 0xE0, 0x48, 0xE0, 0x73, 8, 0, 0x3B, 'b', 0, 0x3B, 27}, 0}},
    BufferCase{"TrailingEscapeWaits", "x" + esc("[24~") + esc(), false, {{'x', 0xE0, 0x86}, 1}},
    BufferCase{"SplitSequenceWaits", esc("[B") + esc("[1;5"), false, {{0xE0, 0x50}, 5}},
    BufferCase{"DoubleEscapeThenKey", esc() + esc() + esc("[B"), false, {{27, 27, 0xE0, 0x50}, 0}},
    BufferCase{"MouseReportsBetweenKeys", esc("[<0;1;1M") + "q" + esc("[M !!") + esc("[C"), false,
               {{'q', 0xE0, 0x4D}, 0}},
    BufferCase{"MalformedThenKey", esc("[1") + esc("[D"), false, {{0xE0, 0x4B}, 0}},
    BufferCase{"PasteIsTypedBytes", esc("[200~") + "hi\r" + esc("[201~"), false, {{'h', 'i', '\r'}, 0}}),
    case_name<BufferCase>);

// Whatever the bytes, the reader can rely on: no overrun, codes in a byte's
// range, and progress once no more input is coming (so draining never spins).
TEST(DecodeTerminalKeyProperties, HoldOnArbitraryInput) {
    // Mostly bytes that mean something in a key sequence, plus a few that break one. Bytes drawn
    // from the full range would seldom get past the first ESC, and the deeper states would hardly
    // be reached.
    const std::string alphabet = esc("[O;~0125:<?AD M\x01\x7f\xc3Pu");
    // A fixed seed, so every run tries the same inputs and a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The upper half is used because the low bits of such a generator, which wraps at 32 bits,
        // repeat after a short period.
        return state >> 16;
    };
    // Doubles as the stop signal: the outer loop ends as soon as it is filled, so one short report
    // appears instead of thousands.
    std::string first_failure;
    for (int round = 0; round < 20000 && first_failure.empty(); ++round) {
        std::string input;
        // Lengths run from 0 to 8, so the empty input is covered too.
        const unsigned length = next() % 9;
        for (unsigned i = 0; i < length; ++i) input += alphabet[next() % alphabet.size()];
        // Each input is tried as unfinished and as settled, since the promise of progress holds
        // just for the settled one.
        for (const bool complete : {false, true}) {
            const DecodedKey key = decode_terminal_key(input, complete);
            bool codes_are_bytes = true;
            // Bounded by 2 as well as by the count, so that a bad count is reported below and does
            // not make the test itself read out of range.
            for (int i = 0; i < key.count && i < 2; ++i) {
                const int code = key.codes[static_cast<std::size_t>(i)];
                codes_are_bytes = codes_are_bytes && code >= 0 && code <= 255;
            }
            // A result that consumes nothing must also carry no codes, or a waiting reader would
            // get the same key again on the next call. With complete input that is not empty, at
            // least one byte must go; this is what lets drain() finish.
            const bool holds = key.consumed <= input.size() && key.count >= 0 && key.count <= 2 &&
                               codes_are_bytes && (key.consumed > 0 || key.count == 0) &&
                               (!complete || input.empty() || key.consumed > 0);
            if (!holds) {
                first_failure = "input of " + std::to_string(input.size()) + " bytes, complete " +
                                std::to_string(complete) + ": " + describe(key);
                // The bytes are printed in decimal because many are control characters. Without
                // the cast, 0xC3 would print as -61 where char is signed.
                for (const char c : input) first_failure += " " + std::to_string(static_cast<unsigned char>(c));
                // Leaves the loop over the flag; the outer loop then stops on its own condition.
                break;
            }
        }
    }
    EXPECT_EQ(first_failure, "");
}

// Every byte but ESC is a key on its own, itself, save DEL which reads as Backspace.
TEST(DecodeTerminalKeyProperties, EveryOtherByteIsItself) {
    std::string mismatches;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x1B) continue;
        // The "[A" would make Up after an ESC. Behind any other byte it must stay untouched, so
        // exactly one byte is consumed.
        const std::string input = std::string(1, static_cast<char>(byte)) + "[A";
        const int expected = byte == 0x7F ? 8 : byte;
        const DecodedKey key = decode_terminal_key(input, false);
        if (describe(key) != describe(expect_codes(1, {expected}))) {
            // Collects the mismatches instead of stopping, so one run shows whether a single byte
            // or a whole range is wrong.
            mismatches += " " + std::to_string(byte) + " -> " + describe(key) + ";";
        }
    }
    EXPECT_EQ(mismatches, "");
}

}  // namespace
