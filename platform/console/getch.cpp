/*
 * The runtime's console key reads: _getch (no echo), _getche (echo),
 * _ungetch (push one character back) and _kbhit (is a key waiting?).
 *
 * A read waits for a key that yields a character or an extended key, from
 * the console's terminal (typed there) and from key messages posted to the
 * console window alike, whichever comes first; input already waiting ends
 * it at once. An extended key comes as two reads: its lead (0 or 0xE0), then
 * its code; a character beyond ASCII comes as its UTF-8 bytes, one per read.
 * A process started without a terminal takes its keys from its windows
 * instead (see console.h): a read waits for one while a window a person can
 * type in exists, and returns -1 once none does.
 * The terminal is in raw input mode only while a read waits or _kbhit looks,
 * and is put back on every way out: the return, and (see console.cpp,
 * terminal_guard.h) the process ending meanwhile through exit or a signal.
 * Without a console, or when the terminal can no longer be read (it hung
 * up), a read returns -1 (EOF) at once.
 * Bytes of a key are read one at a time, so nothing typed after the key is
 * taken away from the terminal; an Escape byte alone waits 25 ms for the
 * rest of an escape sequence before it counts as the Escape key.
 * _ungetch holds one character: a second push-back before the next read
 * fails with EOF, as does pushing EOF itself. The character pushed back is
 * the next read, ahead of the code of an extended key half read. _getche
 * echoes the characters it reads from input to the console's terminal (the
 * bytes of extended keys are no characters, and a character pushed back was
 * echoed when first read). _kbhit never waits: while another thread waits in
 * a read, that read takes the next key and _kbhit reports none.
 * Depends on: console.h, console_input.h, terminal_keys.h, terminal_mode.h,
 * terminal_guard.h, <poll.h>.
 */
#include <conio.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
// How often a read that takes keys from windows looks whether one is still shown.
constexpr int kWindowCheckMs = 100;
constexpr int kNoKey = EOF;

struct KeyByte {
    int code = kNoKey;
    bool extended_key = false;
};

struct Reader {
    std::mutex mutex;  // one key read at a time
    // Guarded by mutex.
    int pushed_back = kNoKey;     // _ungetch's character
    std::deque<KeyByte> pending;  // the rest of a key already read (an extended key's code)
    std::string partial;          // bytes of an escape sequence read so far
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

// Settles the bytes read so far; a key's first code, or none when more bytes are needed.
KeyByte settle(Reader& r, bool input_complete) {
    while (!r.partial.empty()) {
        const DecodedKey key = decode_terminal_key(r.partial, input_complete);
        if (key.consumed == 0) return {};
        r.partial.erase(0, key.consumed);
        const bool extended_key = key.count == 2;
        for (int i = 1; i < key.count; ++i) r.pending.push_back({key.codes[static_cast<std::size_t>(i)], true});
        if (key.count > 0) return {key.codes[0], extended_key};
    }
    return {};
}

// Waits for the next key from the terminal (-1: none) and the console
// window; none when the terminal cannot be read, or, with no terminal, once
// no window a person can type in is shown.
KeyByte wait_for_key(Reader& r, int terminal) {
    const int wake = console_input_wake_fd();
    for (;;) {
        if (std::optional<ConsoleByte> byte = take_console_byte()) return {byte->value, byte->extended_key};
        const KeyByte settled = settle(r, false);
        if (settled.code != kNoKey) return settled;
        if (terminal < 0 && !window_keys_can_come()) return {};

        pollfd sources[2] = {{wake, POLLIN, 0}, {terminal, POLLIN, 0}};
        int timeout = r.partial.empty() ? -1 : kEscapeWaitMs;
        if (wake < 0) timeout = timeout < 0 ? 50 : timeout;  // no wake descriptor: look at the console input again
        if (terminal < 0) timeout = kWindowCheckMs;
        const int ready = poll(sources, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        if (ready == 0) {
            if (r.partial.empty()) continue;
            const KeyByte late = settle(r, true);
            if (late.code != kNoKey) return late;
            continue;
        }
        if (sources[1].revents & POLLIN) {
            char byte;
            const ssize_t got = read(terminal, &byte, 1);
            if (got == 1) {
                r.partial.push_back(byte);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                return {};
            }
        } else if (sources[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            return {};
        }
    }
}

// The next byte of a key, waiting for one; the reader's mutex is held.
KeyByte next_key_byte(Reader& r) {
    if (r.pushed_back != kNoKey) {
        const int code = r.pushed_back;
        r.pushed_back = kNoKey;
        return {code, false};
    }
    if (!r.pending.empty()) {
        const KeyByte code = r.pending.front();
        r.pending.pop_front();
        return code;
    }
    const int terminal = open_console_terminal();
    if (terminal < 0) return console_keys_from_windows() ? wait_for_key(r, -1) : KeyByte{};
    KeyByte key;
    {
        guard_terminal_against_signals();
        RawInputScope raw(terminal);
        key = wait_for_key(r, terminal);
    }
    close(terminal);
    return key;
}

// Takes in the first byte the terminal holds, if any, without waiting; the reader's mutex is held.
void look_at_terminal(Reader& r) {
    const int terminal = open_console_terminal();
    if (terminal < 0) return;
    {
        guard_terminal_against_signals();
        RawInputScope raw(terminal);
        pollfd source{terminal, POLLIN, 0};
        char byte;
        if (poll(&source, 1, 0) == 1 && (source.revents & POLLIN) && read(terminal, &byte, 1) == 1) {
            r.partial.push_back(byte);
        }
    }
    close(terminal);
}

}  // namespace
}  // namespace kelvo::console

extern "C" int _getch(void) {
    using namespace kelvo::console;
    Reader& r = reader();
    std::lock_guard<std::mutex> guard(r.mutex);
    return next_key_byte(r).code;
}

extern "C" int _getche(void) {
    using namespace kelvo::console;
    Reader& r = reader();
    std::lock_guard<std::mutex> guard(r.mutex);
    const bool pushed_back = r.pushed_back != kNoKey;
    const KeyByte key = next_key_byte(r);
    if (key.code != kNoKey && !key.extended_key && !pushed_back) {
        const int terminal = open_console_terminal();
        if (terminal >= 0) {
            const char byte = static_cast<char>(key.code);
            [[maybe_unused]] const ssize_t written = write(terminal, &byte, 1);
            close(terminal);
        }
    }
    return key.code;
}

extern "C" int _ungetch(int character) {
    using namespace kelvo::console;
    Reader& r = reader();
    std::lock_guard<std::mutex> guard(r.mutex);
    if (character == EOF || r.pushed_back != kNoKey) return EOF;
    r.pushed_back = character;
    return character;
}

extern "C" int _kbhit(void) {
    using namespace kelvo::console;
    Reader& r = reader();
    std::unique_lock<std::mutex> guard(r.mutex, std::try_to_lock);
    if (!guard.owns_lock()) return 0;
    if (r.pushed_back != kNoKey || !r.pending.empty() || !r.partial.empty() || console_byte_waiting()) return 1;
    look_at_terminal(r);
    return r.partial.empty() ? 0 : 1;
}
