/*
 * A new console for a process that has none: a pseudo-terminal shown in a
 * terminal emulator (xterm) on the X display.
 *
 * xterm runs in its slave mode on the pseudo-terminal's master side and
 * announces its window id on the terminal first thing; the process keeps the
 * slave side as its console. Nothing the emulator shows is echoed during the
 * hand-over, and the terminal starts in the usual line mode with echo.
 * Limits: needs xterm on PATH and an X11 display; waits at most a few
 * seconds for xterm to come up.
 * Depends on: <sys/types.h>.
 */
#ifndef KELVO_PLATFORM_CONSOLE_TERMINAL_EMULATOR_H
#define KELVO_PLATFORM_CONSOLE_TERMINAL_EMULATOR_H

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::console {

struct EmulatedTerminal {
    int fd = -1;                   // the slave side, read and written as the console
    std::string path;              // its device path
    pid_t emulator = -1;           // the xterm process
    std::uint64_t window_id = 0;   // xterm's X window
};

// Starts xterm on a new pseudo-terminal; empty (last error set: ERROR_NOT_SUPPORTED
// without an X11 display, ERROR_FILE_NOT_FOUND without xterm) when it cannot.
std::optional<EmulatedTerminal> start_terminal_emulator(const std::string& title);

// Ends the emulator; with `wait`, reaps it too (killing it if it lingers).
void stop_terminal_emulator(pid_t emulator, bool wait);

}  // namespace kelvo::console

#endif
