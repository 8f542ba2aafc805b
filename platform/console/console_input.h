/*
 * The console's input from its window: key messages posted to the console
 * window, turned into the bytes the key read returns, waiting to be read.
 *
 * A key press yields the character its key types (as the display reported it
 * when the message came from a window's input, else on a US layout with the
 * Shift, Ctrl, Alt and Caps Lock state that the modifier messages posted
 * before it left), UTF-8 encoded as the terminal would send it; an extended
 * key yields its lead byte and code; anything else, key releases and
 * modifiers alone included, yields nothing.
 * The bytes wait in order until read, up to kMaxWaitingBytes: a key that
 * finds no room is dropped whole, as a full console input buffer drops it. wake_fd() is readable exactly while
 * some are waiting, so a reader can wait for them and for the terminal at once.
 * Thread safety: every call may come from any thread.
 * Depends on: extended_keys.h, user/key_character.h, windef.h.
 */
#ifndef KELVO_PLATFORM_CONSOLE_CONSOLE_INPUT_H
#define KELVO_PLATFORM_CONSOLE_CONSOLE_INPUT_H

#include <cstddef>
#include <optional>

#include "windef.h"

namespace kelvo::console {

inline constexpr std::size_t kMaxWaitingBytes = 4096;

// Takes a key message posted to the console window. `reported_character` is
// what the display said the key types (-1: unknown, 0: nothing).
void console_key(UINT message, WPARAM virtual_key, LPARAM key_data, int reported_character);

// One byte of a key: a character's byte, or an extended key's lead or code.
struct ConsoleByte {
    unsigned char value = 0;
    bool extended_key = false;
};

// The next waiting byte, if any.
std::optional<ConsoleByte> take_console_byte();

// Whether a byte waits.
bool console_byte_waiting();

// Readable while bytes wait; -1 when no descriptor could be made (then readers poll take_console_byte()).
int console_input_wake_fd();

// Drops waiting bytes and forgets the modifier state (a console given up and made anew starts empty).
void clear_console_input();

}  // namespace kelvo::console

#endif
