/*
 * Turns the bytes a terminal sends in raw mode into what the runtime's
 * no-echo key read returns: one code for a character key, a lead and a code
 * for an extended key (see extended_keys.h).
 *
 * Understood: the cursor, editing and function keys as xterm and the Linux
 * console send them (CSI and SS3 forms, with xterm's modifier parameter),
 * and Backspace's DEL byte. Every other well-formed CSI or SS3 sequence
 * (focus and mouse reports, keys with no runtime code) is swallowed whole so
 * that none of its bytes reach the program as typed characters.
 *
 * Limits: Alt+character, which terminals send as ESC then the character,
 * comes out as the Escape key and then the character. UTF-8 is passed on one
 * byte per read, undecoded. `ESC [ 1 ; m R` is both xterm's modified F3 and a
 * cursor position report; it is read as F3, as nothing here asks for reports.
 * Pure function, no state, no I/O. Depends on: extended_keys.h.
 */
#ifndef KELVO_PLATFORM_CONSOLE_TERMINAL_KEYS_H
#define KELVO_PLATFORM_CONSOLE_TERMINAL_KEYS_H

#include <array>
#include <cstddef>
#include <string_view>

namespace kelvo::console {

struct DecodedKey {
    std::size_t consumed = 0;    // bytes of the input the key took; 0: the input so far is an unfinished sequence
    int count = 0;               // how many codes (0, 1 or 2) the key read returns for it
    std::array<int, 2> codes{};  // each 0..255
};

// Decodes the first key in `input` (bytes read from a terminal in raw mode).
// `input_complete`: no more bytes are coming soon (the reader waited a little and nothing came),
// so an unfinished sequence must be settled now.
DecodedKey decode_terminal_key(std::string_view input, bool input_complete);

}  // namespace kelvo::console

#endif
