/*
 * A private X server with terminals on it, for tests of programs that run in
 * a terminal window: Xvfb (no window manager, so windows sit exactly where
 * they are put), a connection to look at its windows, and a scratch folder
 * with a report file (where the program under test writes its lines) and a
 * control file (lines the program waits for).
 * Limits: Linux; Xvfb and xterm on PATH (available() tells).
 * Depends on: xvfb_server.h, Xlib.
 */
#ifndef KELVO_TESTS_PLATFORM_CONSOLE_XTERM_SESSION_H
#define KELVO_TESTS_PLATFORM_CONSOLE_XTERM_SESSION_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/display/xvfb_server.h"

struct _XDisplay;

namespace kelvo::test {

struct XWindowState {
    int x = 0, y = 0, width = 0, height = 0;  // the outer rectangle, border included
    bool mapped = false;
    bool exists = false;
};

class XtermSession {
public:
    XtermSession() = default;
    ~XtermSession();
    XtermSession(const XtermSession&) = delete;
    XtermSession& operator=(const XtermSession&) = delete;

    static bool available();
    // Starts the server; false (and `error` says why) when it cannot.
    bool start(std::string* error);
    const std::string& display_name() const { return xvfb_.display_name(); }
    pid_t server_pid() const { return xvfb_.pid(); }

    const std::string& report_path() const { return report_; }
    const std::string& control_path() const { return control_; }
    // `program` with "--report=..." and "--control=..." before `steps`.
    std::vector<std::string> with_files(const std::string& program, const std::vector<std::string>& steps) const;
    // Empties the report and control files, for the next program.
    void reset_files();
    // Lets an `await:<word>` step go on.
    void release(const std::string& word);
    // The report's lines once there are at least `count`; fewer after the timeout.
    std::vector<std::string> report_lines(std::size_t count,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

    // Runs `command` in an xterm: "xterm <options> -e <command>"; the xterm's pid, or -1.
    pid_t start_xterm(const std::vector<std::string>& options, const std::vector<std::string>& command);
    // Kills the xterm started last, if it still runs.
    void end_xterm();
    // Waits for the xterm started last to end by itself; false on timeout.
    bool wait_for_xterm(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The top-level window (a child of the root) that holds `window`; 0 when there is none.
    std::uint64_t top_level(std::uint64_t window);
    XWindowState state_of(std::uint64_t window);
    // Polls until the window's mapped state is `mapped`; false on timeout.
    bool wait_until_mapped(std::uint64_t window, bool mapped, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Mapped top-level windows whose class is `window_class` (e.g. "XTerm", "Kelvo"); all of them, mapped
    // or not, when `mapped_only` is false.
    std::vector<std::uint64_t> mapped_windows_of_class(const std::string& window_class, bool mapped_only = true);
    // Polls until `count` top-level windows of `window_class` are mapped; false on timeout.
    bool wait_until_class_mapped(const std::string& window_class, std::size_t count,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The window's pixels (0x00RRGGBB, rows top-down) as the server shows them; empty when it cannot read them.
    std::vector<std::uint32_t> pixels(std::uint64_t window, int* width, int* height);
    // Asks the window to close, as its close box does (WM_DELETE_WINDOW).
    void request_close(std::uint64_t window);
    // The values of a window's 32-bit property `name`; empty when it has none.
    std::vector<long> property_values(std::uint64_t window, const char* name);

private:
    XvfbServer xvfb_;
    _XDisplay* x_ = nullptr;
    std::filesystem::path directory_;
    std::string report_, control_;
    pid_t xterm_ = -1;
};

}  // namespace kelvo::test

#endif
