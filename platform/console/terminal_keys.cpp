/*
 * The terminal key decoder: splits off the first key of the input, reads an
 * escape sequence as a virtual key plus modifiers, and hands that to
 * extended_key_for so terminal keys and window key messages agree.
 *
 * Sequence grammar (ECMA-48): after `ESC [` (CSI) or `ESC O` (SS3) come bytes
 * 0x20-0x3F (parameters, intermediates) and one final byte 0x40-0x7E. A byte
 * outside those ranges ends a malformed sequence before it. Two forms do not
 * follow that grammar and are read apart: the Linux console's `ESC [ [ X`
 * function keys, and the legacy mouse report `ESC [ M` with three raw bytes.
 * Depends on: extended_keys.h, winuser.h (virtual-key names).
 */
#include "platform/console/terminal_keys.h"

#include <windows.h>

#include <optional>

#include "platform/console/extended_keys.h"

namespace kelvo::console {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kDeleteByte = 0x7F;
// NOTE: terminals send DEL for the Backspace key; the Windows key read gives BS.
constexpr int kBackspaceCode = 0x08;
constexpr std::size_t kLegacyMousePayload = 3;
// No key has a larger parameter; refusing longer numbers keeps the parse from overflowing.
constexpr int kLargestParameter = 9999;
constexpr int kOmitted = -1;

struct TerminalKey {
    unsigned virtual_key;
    KeyModifiers modifiers;
};

enum class ScanStatus { complete, unfinished, malformed };

struct ControlSequence {
    ScanStatus status;
    std::size_t length;     // complete: through the final byte; malformed: up to the bad byte
    std::string_view body;  // parameter and intermediate bytes
    char final_byte;
};

struct Parameters {
    int count = 0;
    std::array<int, 2> values{kOmitted, kOmitted};
};

unsigned char byte_at(std::string_view input, std::size_t index) {
    return static_cast<unsigned char>(input[index]);
}

DecodedKey one_code(std::size_t consumed, int code) {
    return DecodedKey{consumed, 1, {code, 0}};
}

DecodedKey no_code(std::size_t consumed) {
    return DecodedKey{consumed, 0, {}};
}

// An unfinished sequence waits for more bytes; once none are coming it is
// taken whole as the Escape key, which is what the user most likely pressed.
DecodedKey unfinished_sequence(std::string_view input, bool input_complete) {
    return input_complete ? one_code(input.size(), kEscape) : no_code(0);
}

DecodedKey extended_code(std::size_t consumed, const TerminalKey& key) {
    const auto extended = extended_key_for(key.virtual_key, true, key.modifiers);
    if (!extended) return no_code(consumed);
    return DecodedKey{consumed, 2, {extended->lead, extended->code}};
}

// Reads the bytes after a two-byte introducer up to and including the final byte.
ControlSequence scan_control_sequence(std::string_view input, std::size_t body_start) {
    for (std::size_t i = body_start; i < input.size(); ++i) {
        const unsigned char b = byte_at(input, i);
        if (b >= 0x40 && b <= 0x7E) {
            return {ScanStatus::complete, i + 1, input.substr(body_start, i - body_start), static_cast<char>(b)};
        }
        if (b < 0x20 || b > 0x3F) return {ScanStatus::malformed, i, {}, '\0'};
    }
    return {ScanStatus::unfinished, input.size(), {}, '\0'};
}

// Splits "a;b" into at most two decimal numbers; nullopt when the body holds anything else.
std::optional<Parameters> parse_parameters(std::string_view body) {
    Parameters parameters;
    if (body.empty()) return parameters;
    parameters.count = 1;
    for (const char c : body) {
        int& value = parameters.values[static_cast<std::size_t>(parameters.count - 1)];
        if (c == ';') {
            if (parameters.count == 2) return std::nullopt;
            ++parameters.count;
        } else if (c >= '0' && c <= '9') {
            value = (value == kOmitted ? 0 : value * 10) + (c - '0');
            if (value > kLargestParameter) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl (8 Meta, ignored).
KeyModifiers modifiers_from(int parameter) {
    if (parameter < 1) return {};
    const int bits = parameter - 1;
    return KeyModifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

std::optional<unsigned> key_for_final_letter(char final_byte) {
    switch (final_byte) {
    case 'A': return VK_UP;
    case 'B': return VK_DOWN;
    case 'C': return VK_RIGHT;
    case 'D': return VK_LEFT;
    case 'H': return VK_HOME;
    case 'F': return VK_END;
    case 'P': return VK_F1;
    case 'Q': return VK_F1 + 1;
    case 'R': return VK_F1 + 2;
    case 'S': return VK_F1 + 3;
    default: return std::nullopt;
    }
}

std::optional<unsigned> key_for_tilde_number(int number) {
    switch (number) {
    case 1: case 7: return VK_HOME;
    case 2: return VK_INSERT;
    case 3: return VK_DELETE;
    case 4: case 8: return VK_END;
    case 5: return VK_PRIOR;
    case 6: return VK_NEXT;
    case 23: return VK_F1 + 10;
    case 24: return VK_F12;
    default: break;
    }
    // NOTE: the VT220 numbering skips 16 and 22, between the key groups.
    if (number >= 11 && number <= 15) return VK_F1 + static_cast<unsigned>(number - 11);
    if (number >= 17 && number <= 21) return VK_F1 + 5 + static_cast<unsigned>(number - 17);
    return std::nullopt;
}

bool names_no_key_or_one(int parameter) {
    return parameter == kOmitted || parameter == 1;
}

// CSI keys: `ESC [ A`, `ESC [ 1 ; m A` and `ESC [ n ~`, `ESC [ n ; m ~`.
std::optional<TerminalKey> csi_key(std::string_view body, char final_byte) {
    const auto parameters = parse_parameters(body);
    if (!parameters) return std::nullopt;
    const int first = parameters->values[0];
    const KeyModifiers modifiers = modifiers_from(parameters->values[1]);
    if (final_byte == '~') {
        const auto key = key_for_tilde_number(first);
        if (!key) return std::nullopt;
        return TerminalKey{*key, modifiers};
    }
    const auto key = key_for_final_letter(final_byte);
    if (!key || !names_no_key_or_one(first)) return std::nullopt;
    return TerminalKey{*key, modifiers};
}

// SS3 keys: `ESC O A`, with the modifier as the only parameter (`ESC O 5 P`) or after a 1.
std::optional<TerminalKey> ss3_key(std::string_view body, char final_byte) {
    const auto parameters = parse_parameters(body);
    const auto key = key_for_final_letter(final_byte);
    if (!parameters || !key) return std::nullopt;
    if (parameters->count < 2) return TerminalKey{*key, modifiers_from(parameters->values[0])};
    if (!names_no_key_or_one(parameters->values[0])) return std::nullopt;
    return TerminalKey{*key, modifiers_from(parameters->values[1])};
}

// The Linux console's F1-F5: `ESC [ [ A` .. `ESC [ [ E`.
DecodedKey decode_linux_function_key(std::string_view input, bool input_complete) {
    constexpr std::size_t kLength = 4;
    if (input.size() < kLength) return unfinished_sequence(input, input_complete);
    const unsigned char letter = byte_at(input, kLength - 1);
    if (letter >= 'A' && letter <= 'E') {
        return extended_code(kLength, TerminalKey{VK_F1 + static_cast<unsigned>(letter - 'A'), {}});
    }
    if (letter >= 0x40 && letter <= 0x7E) return no_code(kLength);
    return no_code(kLength - 1);
}

DecodedKey decode_csi(std::string_view input, bool input_complete) {
    if (input.size() > 2 && input[2] == '[') return decode_linux_function_key(input, input_complete);
    const ControlSequence sequence = scan_control_sequence(input, 2);
    if (sequence.status == ScanStatus::unfinished) return unfinished_sequence(input, input_complete);
    if (sequence.status == ScanStatus::malformed) return no_code(sequence.length);
    // NOTE: the legacy mouse report carries its button and position as three
    // raw bytes after `ESC [ M`, outside the sequence grammar.
    if (sequence.final_byte == 'M' && sequence.body.empty()) {
        const std::size_t length = sequence.length + kLegacyMousePayload;
        if (input.size() < length) return unfinished_sequence(input, input_complete);
        return no_code(length);
    }
    const auto key = csi_key(sequence.body, sequence.final_byte);
    return key ? extended_code(sequence.length, *key) : no_code(sequence.length);
}

DecodedKey decode_ss3(std::string_view input, bool input_complete) {
    const ControlSequence sequence = scan_control_sequence(input, 2);
    if (sequence.status == ScanStatus::unfinished) return unfinished_sequence(input, input_complete);
    if (sequence.status == ScanStatus::malformed) return no_code(sequence.length);
    const auto key = ss3_key(sequence.body, sequence.final_byte);
    return key ? extended_code(sequence.length, *key) : no_code(sequence.length);
}

}  // namespace

DecodedKey decode_terminal_key(std::string_view input, bool input_complete) {
    if (input.empty()) return no_code(0);
    const unsigned char first = byte_at(input, 0);
    if (first != kEscape) return one_code(1, first == kDeleteByte ? kBackspaceCode : first);
    if (input.size() == 1) return unfinished_sequence(input, input_complete);
    if (input[1] == '[') return decode_csi(input, input_complete);
    if (input[1] == 'O') return decode_ss3(input, input_complete);
    // ESC before a byte that starts no sequence: the Escape key alone.
    return one_code(1, kEscape);
}

}  // namespace kelvo::console
