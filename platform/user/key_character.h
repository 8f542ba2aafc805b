/*
 * The character a key press types: as the display reported it for a key
 * message the calling thread retrieved, or worked out on a US English layout.
 * TranslateMessage and the console's key input share these.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_KEY_CHARACTER_H
#define KELVO_PLATFORM_USER_KEY_CHARACTER_H

#include "windef.h"

namespace kelvo::user {

inline constexpr int kNoCharacter = -1;

struct KeyboardState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool caps_lock = false;
};

// The character `vk` types on a US English layout, or kNoCharacter. Ctrl with
// a letter makes the control character 1..26; Ctrl with Alt makes nothing (no AltGr layer).
int us_layout_character(UINT vk, const KeyboardState& keyboard);

// The character the display reported for the key message the calling thread
// retrieved last, when that message is (message, wparam, lparam): 0 when the
// display said the key types none; kNoCharacter when it is another message or
// the display did not say.
int reported_key_character(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace kelvo::user

#endif
