/*
 * What the key-state calls remember of the keys delivered (see key_state.cpp):
 * presses since GetAsyncKeyState last asked, and the toggle of each key.
 * Thread safety: any thread.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_KEY_STATE_H
#define KELVO_PLATFORM_USER_KEY_STATE_H

#include "windef.h"

namespace kelvo::user {

// A press of `vk` was delivered; `repeat`: the key was already down (auto-repeat).
void note_key_press(UINT vk, bool repeat);

}  // namespace kelvo::user

#endif
