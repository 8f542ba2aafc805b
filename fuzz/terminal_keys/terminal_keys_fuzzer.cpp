// Fuzzes the console's key path: the bytes a terminal sends, as _getch
// decodes them (decode_terminal_key), and the key messages posted to the
// console window, as they become the bytes the key read returns
// (console_key). The input is both: a terminal byte stream, and the same
// bytes read as 8-byte key messages.
#include <poll.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_input.h"
#include "platform/console/terminal_keys.h"
#include "fuzz/support/byte_reader.h"

namespace {

using kelvo::console::DecodedKey;
using kelvo::console::decode_terminal_key;
using kelvo::fuzz::require;

// Takes the keys at the front of `pending` as _getch's settle step does;
// appends their codes to `codes`.
void settle(std::string& pending, bool input_complete, std::vector<int>& codes) {
    while (!pending.empty()) {
        const DecodedKey key = decode_terminal_key(pending, input_complete);
        require(key.consumed <= pending.size(), "a key takes at most the bytes given");
        require(key.count >= 0 && key.count <= 2, "a key gives 0, 1 or 2 codes");
        if (key.consumed == 0) {
            require(key.count == 0, "an unfinished sequence gives no code");
            // NOTE: _getch settles with input_complete once nothing more comes;
            // a decoder that still waits then would make it wait forever.
            require(!input_complete, "settled input always moves on");
            return;
        }
        for (int i = 0; i < key.count; ++i) {
            const int code = key.codes[static_cast<std::size_t>(i)];
            require(code >= 0 && code <= 255, "codes are bytes");
            codes.push_back(code);
        }
        pending.erase(0, key.consumed);
    }
}

// The codes _getch returns for `bytes`, read as they come: `chunk` bytes at a time.
std::vector<int> decode_in_chunks(std::string_view bytes, std::size_t chunk) {
    std::vector<int> codes;
    std::string pending;
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
        pending.append(bytes.substr(i, chunk));
        settle(pending, false, codes);
    }
    settle(pending, true, codes);
    require(pending.empty(), "settled input is used up");
    return codes;
}

bool wake_fd_readable() {
    pollfd wake{kelvo::console::console_input_wake_fd(), POLLIN, 0};
    return wake.fd >= 0 && poll(&wake, 1, 0) == 1 && (wake.revents & POLLIN);
}

constexpr UINT kKeyMessages[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};

// Posts each 8-byte record as a key message: message, virtual key (2 bytes),
// key data flags, the character the display reported (4 bytes, any int).
void post_key_messages(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kRecord = 8;
    for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
        const std::uint8_t* record = data + at;
        const UINT message = kKeyMessages[record[0] % 4] + (record[0] >= 0xF0 ? record[0] : 0);
        const WPARAM virtual_key = record[1] | (WPARAM{record[2]} << 8);
        const LPARAM key_data = ((record[3] & 1) ? LPARAM{1} << 24 : 0) | ((record[3] & 2) ? LPARAM{1} << 30 : 0) |
                                ((record[3] & 4) ? LPARAM{1} << 31 : 0) | 1;
        int reported;
        std::memcpy(&reported, record + 4, sizeof reported);
        kelvo::console::console_key(message, virtual_key, key_data, reported);

        int taken = 0;
        const bool announced = wake_fd_readable();
        while (kelvo::console::take_console_byte()) ++taken;
        require(taken <= 4, "one key message gives at most 4 bytes");
        require(taken == 0 || announced, "waiting bytes make the wake descriptor readable");
        require(!wake_fd_readable(), "the wake descriptor is quiet once every byte is taken");
    }
    kelvo::console::clear_console_input();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<int> whole = decode_in_chunks(bytes, bytes.size() + 1);
    require(decode_in_chunks(bytes, 1) == whole, "the keys do not depend on how the bytes arrive");
    require(decode_in_chunks(bytes, 3) == whole, "the keys do not depend on how the bytes arrive");
    post_key_messages(data, size);
    return 0;
}
