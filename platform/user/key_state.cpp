/*
 * The keyboard and the mouse now: GetAsyncKeyState, GetKeyState and
 * GetCursorPos.
 *
 * Whether a key or button is down comes from the display at the moment of
 * asking (see Backend::query_devices: on X11 the server's keyboard while one
 * of the process's windows has the focus, on the headless display the keys
 * it was sent), so a game loop sees arrow keys held without reading
 * messages. GetAsyncKeyState sets its high bit (0x8000) for a key down and
 * its low bit for a key pressed since the previous GetAsyncKeyState call
 * anywhere in the process (the platform documents that bit as not to be
 * relied on). GetKeyState gives 0xFF80 (a negative SHORT) for a key down
 * and sets its low bit while the key is toggled: Caps Lock and Num Lock as
 * the display has them, every other key after an odd number of presses.
 * Limits: GetKeyState reads the state now, not as of the last message the
 * thread took, as the platform keeps it per thread. Codes outside 1..255
 * give 0, as does any key with no display.
 * GetCursorPos gives the pointer's place on the screen from the display,
 * else the last place the input stream reported; it refuses a null pointer
 * with ERROR_NOACCESS (FALSE).
 * Depends on: display_link.h, input_state.h, key_state.h, kernel/last_error.h.
 */
#include "platform/user/key_state.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/kernel/last_error.h"
#include "platform/user/display_link.h"
#include "platform/user/input_state.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

constexpr int kKeyCount = 256;

struct KeyHistory {
    std::array<std::atomic<bool>, kKeyCount> pressed_since_asked{};
    std::array<std::atomic<std::uint8_t>, kKeyCount> toggled{};  // 1 after an odd number of presses
};

KeyHistory& history() {
    static auto* instance = new KeyHistory;  // never destroyed: the display's thread may deliver keys during exit
    return *instance;
}

bool valid_key(int vk) { return vk > 0 && vk < kKeyCount; }

// The devices now; all up, with no pointer, when there is no display.
display::DeviceState devices_now() {
    display::DeviceState state;
    if (display::Backend* backend = display_backend()) backend->query_devices(state);
    return state;
}

}  // namespace

void note_key_press(UINT vk, bool repeat) {
    if (!valid_key(static_cast<int>(vk))) return;
    KeyHistory& h = history();
    h.pressed_since_asked[vk].store(true);
    if (!repeat) h.toggled[vk].fetch_xor(1);
}

}  // namespace kelvo::user

extern "C" {

SHORT WINAPI GetAsyncKeyState(int vk) {
    using namespace kelvo::user;
    if (!valid_key(vk)) return 0;
    const bool down = devices_now().keys[static_cast<std::size_t>(vk)];
    const bool pressed = history().pressed_since_asked[static_cast<std::size_t>(vk)].exchange(false);
    return static_cast<SHORT>((down ? 0x8000u : 0u) | (pressed ? 1u : 0u));
}

SHORT WINAPI GetKeyState(int vk) {
    using namespace kelvo::user;
    if (!valid_key(vk)) return 0;
    const kelvo::display::DeviceState devices = devices_now();
    bool toggled;
    switch (vk) {
        case VK_CAPITAL: toggled = devices.caps_lock; break;
        case VK_NUMLOCK: toggled = devices.num_lock; break;
        default: toggled = history().toggled[static_cast<std::size_t>(vk)].load() != 0; break;
    }
    const bool down = devices.keys[static_cast<std::size_t>(vk)];
    return static_cast<SHORT>((down ? 0xFF80u : 0u) | (toggled ? 1u : 0u));
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    using namespace kelvo::user;
    if (!point) return kelvo::platform::fail(ERROR_NOACCESS, FALSE);
    const kelvo::display::DeviceState devices = devices_now();
    if (devices.pointer) {
        *point = POINT{devices.pointer->x, devices.pointer->y};
    } else {
        *point = cursor_position();
    }
    return TRUE;
}

}  // extern "C"
