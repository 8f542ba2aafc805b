/*
 * The two bytes the runtime's no-echo key read gives for an extended key.
 *
 * An arrow, Home/End/PgUp/PgDn, Insert, Delete or F1-F12 key reaches a
 * program through _getch as two reads: a lead byte, then the key's PC BIOS
 * keyboard code, which also tells Shift, Ctrl and Alt apart. The console
 * window's key messages and the terminal decoder both come through here so
 * that the two paths give the same codes.
 *
 * Limits: only those 22 keys; every other virtual key is not extended here.
 * Pure function, no state. Depends on: winuser.h (virtual-key names).
 */
#ifndef KELVO_PLATFORM_CONSOLE_EXTENDED_KEYS_H
#define KELVO_PLATFORM_CONSOLE_EXTENDED_KEYS_H

#include <optional>

namespace kelvo::console {

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct ExtendedKey {
    unsigned char lead;
    unsigned char code;
};

// The two bytes the key read gives for an extended key, or nullopt when `virtual_key` is not one.
// `enhanced`: the key is the dedicated cursor block key (the E0-prefixed one), not the numeric keypad's twin.
std::optional<ExtendedKey> extended_key_for(unsigned virtual_key, bool enhanced, KeyModifiers modifiers);

}  // namespace kelvo::console

#endif
