/*
 * The console's input from its window (see console_input.h).
 * NOTE: a self-pipe rather than a condition variable, because the key read
 * also waits for the terminal's descriptor and only poll() waits for both.
 * Depends on: console_input.h, extended_keys.h, user/key_character.h, <unistd.h>, <fcntl.h>.
 */
#include "platform/console/console_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <mutex>

#include "platform/console/extended_keys.h"
#include "platform/user/key_character.h"
#include "winuser.h"

namespace kelvo::console {
namespace {

constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
constexpr LPARAM kPreviousStateBit = LPARAM{1} << 30;

struct Input {
    std::mutex mutex;
    // Guarded by mutex.
    std::deque<ConsoleByte> bytes;
    bool shift_left = false, shift_right = false;
    bool control_left = false, control_right = false;
    bool alt_left = false, alt_right = false;
    bool caps_lock = false;
    // Set once at construction.
    int read_end = -1;
    int write_end = -1;

    Input() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }

    // Makes the wake descriptor readable (some bytes wait) or not; mutex is held.
    void signal_locked(bool waiting) {
        if (read_end < 0) return;
        char drain[64];
        if (waiting) {
            const char one = 1;
            // NOTE: the pipe holds at most one byte: it is written only when
            // the queue turns non-empty and drained whenever it empties.
            [[maybe_unused]] ssize_t n = write(write_end, &one, 1);
        } else {
            while (read(read_end, drain, sizeof drain) > 0) {
            }
        }
    }

    // Appends a key's bytes, or nothing when they do not all fit.
    void push_key_locked(const unsigned char* key, std::size_t count, bool extended_key) {
        if (bytes.size() + count > kMaxWaitingBytes) return;
        const bool was_empty = bytes.empty();
        for (std::size_t i = 0; i < count; ++i) bytes.push_back(ConsoleByte{key[i], extended_key});
        if (was_empty && count > 0) signal_locked(true);
    }

    // Follows a modifier key; true when `vk` is one.
    bool note_modifier_locked(UINT vk, bool extended, bool down, bool repeat) {
        switch (vk) {
            case VK_SHIFT: (extended ? shift_right : shift_left) = down; return true;
            case VK_LSHIFT: shift_left = down; return true;
            case VK_RSHIFT: shift_right = down; return true;
            case VK_CONTROL: (extended ? control_right : control_left) = down; return true;
            case VK_LCONTROL: control_left = down; return true;
            case VK_RCONTROL: control_right = down; return true;
            case VK_MENU: (extended ? alt_right : alt_left) = down; return true;
            case VK_LMENU: alt_left = down; return true;
            case VK_RMENU: alt_right = down; return true;
            case VK_CAPITAL:
                if (down && !repeat) caps_lock = !caps_lock;
                return true;
            default: return false;
        }
    }
};

Input& input() {
    static auto* instance = new Input;  // never destroyed: windows may post keys while the process ends
    return *instance;
}

// Appends `character` as the terminal would send it: UTF-8.
void push_character_locked(Input& in, char32_t character) {
    unsigned char utf8[4];
    std::size_t count = 0;
    if (character < 0x80) {
        utf8[count++] = static_cast<unsigned char>(character);
    } else if (character < 0x800) {
        utf8[count++] = static_cast<unsigned char>(0xC0 | (character >> 6));
        utf8[count++] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        utf8[count++] = static_cast<unsigned char>(0xE0 | (character >> 12));
        utf8[count++] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
        utf8[count++] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    } else if (character < 0x110000) {
        utf8[count++] = static_cast<unsigned char>(0xF0 | (character >> 18));
        utf8[count++] = static_cast<unsigned char>(0x80 | ((character >> 12) & 0x3F));
        utf8[count++] = static_cast<unsigned char>(0x80 | ((character >> 6) & 0x3F));
        utf8[count++] = static_cast<unsigned char>(0x80 | (character & 0x3F));
    }
    in.push_key_locked(utf8, count, false);
}

}  // namespace

void console_key(UINT message, WPARAM virtual_key, LPARAM key_data, int reported_character) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) return;
    const UINT vk = static_cast<UINT>(virtual_key & 0xFF);
    const bool extended = (key_data & kExtendedBit) != 0;
    Input& in = input();
    std::lock_guard<std::mutex> guard(in.mutex);
    if (in.note_modifier_locked(vk, extended, down, (key_data & kPreviousStateBit) != 0) || !down) return;

    const user::KeyboardState keyboard{in.shift_left || in.shift_right, in.control_left || in.control_right,
                                       in.alt_left || in.alt_right, in.caps_lock};
    const int character =
        reported_character >= 0 ? reported_character : user::us_layout_character(vk, keyboard);
    if (character > 0) {
        push_character_locked(in, static_cast<char32_t>(character));
        return;
    }
    const KeyModifiers modifiers{keyboard.shift, keyboard.control, keyboard.alt};
    if (std::optional<ExtendedKey> key = extended_key_for(vk, extended, modifiers)) {
        const unsigned char bytes[2] = {key->lead, key->code};
        in.push_key_locked(bytes, 2, true);
    }
}

std::optional<ConsoleByte> take_console_byte() {
    Input& in = input();
    std::lock_guard<std::mutex> guard(in.mutex);
    if (in.bytes.empty()) return std::nullopt;
    const ConsoleByte byte = in.bytes.front();
    in.bytes.pop_front();
    if (in.bytes.empty()) in.signal_locked(false);
    return byte;
}

bool console_byte_waiting() {
    Input& in = input();
    std::lock_guard<std::mutex> guard(in.mutex);
    return !in.bytes.empty();
}

int console_input_wake_fd() { return input().read_end; }

void clear_console_input() {
    Input& in = input();
    std::lock_guard<std::mutex> guard(in.mutex);
    in.bytes.clear();
    in.signal_locked(false);
    in.shift_left = in.shift_right = in.control_left = in.control_right = in.alt_left = in.alt_right = false;
    in.caps_lock = false;
}

}  // namespace kelvo::console
