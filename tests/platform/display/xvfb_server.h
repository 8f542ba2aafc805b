/*
 * A private X server for tests and benchmarks: Xvfb on the first free display
 * of :90-:99, started with -noreset (so it survives its last client going)
 * and stopped by its pid. Also runs the X tools a test drives it with
 * (xdotool) against that display.
 *
 * A display number is taken when Xvfb's lock file /tmp/.X<n>-lock names our
 * Xvfb and both of the display's local sockets (the abstract one, which
 * clients try first, and the one in /tmp/.X11-unix) are our Xvfb's (the
 * listener's pid, SO_PEERCRED). So a number used by another server (a test
 * running in parallel, or one still shutting down) is never mistaken for
 * ours: it is skipped, or our Xvfb fails on it and the next number is tried.
 * Limits: Linux; Xvfb and the tools must be on PATH.
 * Depends on: POSIX spawn, <sys/socket.h>.
 */
#ifndef KELVO_TESTS_PLATFORM_DISPLAY_XVFB_SERVER_H
#define KELVO_TESTS_PLATFORM_DISPLAY_XVFB_SERVER_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelvo::test {

// Whether a program is on PATH.
bool program_available(const std::string& program);

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb with one 24-bit screen; false (and `error` says why) when no display could be had.
    bool start(int width = 1280, int height = 1024, std::string* error = nullptr);
    // Stops the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
    void stop();

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& display_name() const { return display_name_; }

private:
    pid_t pid_ = -1;
    std::string display_name_;
};

// The name of a display nobody serves (no lock file, nobody listening on
// either of its sockets), from :200 up, far from the numbers private servers
// take; for tests of what an absent server does.
std::string absent_display_name();

// Runs a program with DISPLAY set to `display_name` and waits (at most
// `timeout`, then kills it); its exit status, or -1 when it did not exit
// normally. Its stdout goes to `stdout_fd` (dropped when -1).
int run_with_display(const std::vector<std::string>& arguments, const std::string& display_name,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20), int stdout_fd = -1);

// Starts a program with DISPLAY set; its stdout and stderr go to the given
// descriptors (or are dropped when -1). Returns its pid, or -1.
pid_t spawn_with_display(const std::vector<std::string>& arguments, const std::string& display_name,
                         int stdout_fd = -1, int stderr_fd = -1);

// Stops `pid` (SIGTERM) once this process has ended, however it ends: for a
// server that this process's display uses until its very end, since the
// display's loss would end the process early.
void stop_when_this_process_ends(pid_t pid);

// Waits for a child for at most `timeout`; its wait status, or -1 when it is still running.
int wait_for_child(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace kelvo::test

#endif
