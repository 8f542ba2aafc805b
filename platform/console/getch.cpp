/*
 * The runtime's no-echo key read, _getch.
 *
 * It waits for a key that yields a character or an extended key, from the
 * console's terminal (typed there) and from key messages posted to the
 * console window alike, whichever comes first; input already waiting ends
 * it at once. An extended key comes as two reads: its lead (0 or 0xE0), then
 * its code; a character beyond ASCII comes as its UTF-8 bytes, one per read.
 * The terminal is in raw input mode only while the read waits, and is put
 * back on every way out: the return, and (see console.cpp, terminal_guard.h)
 * the process ending meanwhile through exit or a signal.
 * Without a console, or when the terminal can no longer be read (it hung
 * up), the read returns -1 at once.
 * Bytes of a key are read one at a time, so nothing typed after the key is
 * taken away from the terminal; an Escape byte alone waits 25 ms for the
 * rest of an escape sequence before it counts as the Escape key.
 * Depends on: console.h, console_input.h, terminal_keys.h, terminal_mode.h,
 * terminal_guard.h, <poll.h>.
 */
#include <conio.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_input.h"
#include "platform/console/terminal_guard.h"
#include "platform/console/terminal_keys.h"
#include "platform/console/terminal_mode.h"

namespace kelvo::console {
namespace {

constexpr int kEscapeWaitMs = 25;
constexpr int kNoKey = -1;

struct Reader {
    std::mutex mutex;  // one key read at a time
    // Guarded by mutex.
    std::deque<int> pending;  // the rest of a key already read (an extended key's code)
    std::string partial;      // bytes of an escape sequence read so far
};

Reader& reader() {
    static auto* instance = new Reader;  // never destroyed: a read may wait while the process ends
    return *instance;
}

// Puts the terminal back when the read leaves, however it leaves.
class RawInputScope {
public:
    explicit RawInputScope(int fd) : active_(enter_raw_input(fd)) {}
    ~RawInputScope() {
        if (active_) leave_raw_input();
    }
    RawInputScope(const RawInputScope&) = delete;
    RawInputScope& operator=(const RawInputScope&) = delete;

private:
    const bool active_;
};

// Settles the bytes read so far; a key's first code, or kNoKey when more bytes are needed.
int settle(Reader& r, bool input_complete) {
    while (!r.partial.empty()) {
        const DecodedKey key = decode_terminal_key(r.partial, input_complete);
        if (key.consumed == 0) return kNoKey;
        r.partial.erase(0, key.consumed);
        for (int i = 1; i < key.count; ++i) r.pending.push_back(key.codes[static_cast<std::size_t>(i)]);
        if (key.count > 0) return key.codes[0];
    }
    return kNoKey;
}

// Waits for the next key; kNoKey when the terminal cannot be read.
int wait_for_key(Reader& r, int terminal) {
    const int wake = console_input_wake_fd();
    for (;;) {
        if (std::optional<unsigned char> byte = take_console_byte()) return *byte;
        const int settled = settle(r, false);
        if (settled != kNoKey) return settled;

        pollfd sources[2] = {{terminal, POLLIN, 0}, {wake, POLLIN, 0}};
        const int timeout = r.partial.empty() ? -1 : kEscapeWaitMs;
        const int ready = poll(sources, wake >= 0 ? 2 : 1, wake >= 0 ? timeout : (timeout < 0 ? 50 : timeout));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return kNoKey;
        }
        if (ready == 0) {
            if (r.partial.empty()) continue;  // no wake descriptor: look at the console input again
            const int late = settle(r, true);
            if (late != kNoKey) return late;
            continue;
        }
        if (sources[0].revents & POLLIN) {
            char byte;
            const ssize_t got = read(terminal, &byte, 1);
            if (got == 1) {
                r.partial.push_back(byte);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return kNoKey;
            }
        } else if (sources[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            return kNoKey;
        }
    }
}

}  // namespace
}  // namespace kelvo::console

extern "C" int _getch(void) {
    using namespace kelvo::console;
    Reader& r = reader();
    std::lock_guard<std::mutex> guard(r.mutex);
    if (!r.pending.empty()) {
        const int code = r.pending.front();
        r.pending.pop_front();
        return code;
    }
    const int terminal = open_console_terminal();
    if (terminal < 0) return kNoKey;
    int key;
    {
        guard_terminal_against_signals();
        RawInputScope raw(terminal);
        key = wait_for_key(r, terminal);
    }
    close(terminal);
    return key;
}
