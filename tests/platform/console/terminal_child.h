/*
 * Child processes for the console tests: started as session leaders, either
 * with a new pseudo-terminal as their controlling terminal (the test holds
 * both sides) or with no terminal at all, and stopped by their pid.
 * Limits: Linux.
 * Depends on: POSIX (fork/exec, pty), <termios.h>.
 */
#ifndef KELVO_TESTS_PLATFORM_CONSOLE_TERMINAL_CHILD_H
#define KELVO_TESTS_PLATFORM_CONSOLE_TERMINAL_CHILD_H

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelvo::test {

class TerminalChild {
public:
    // `environment` entries ("NAME=value") are added to the test's own; "NAME=" removes NAME.
    static TerminalChild on_new_terminal(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment = {});
    static TerminalChild without_terminal(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment = {});

    TerminalChild(TerminalChild&& other) noexcept;
    TerminalChild& operator=(TerminalChild&&) = delete;
    ~TerminalChild();  // kills a child still running and closes the terminal

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The terminal's settings now, as the child sees them.
    termios terminal_mode() const;
    // The terminal's settings before the child started, which it may change at once.
    const termios& initial_terminal_mode() const { return initial_mode_; }
    // Waits until the terminal has left line mode (a key read waits); false on timeout.
    bool wait_for_raw_mode(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until the terminal has left line mode and the child's main thread
    // sleeps in a call of the kernel (the key read's wait); false on timeout.
    // A signal sent then finds the read waiting, not the mode switch before it,
    // which holds signals off: under ThreadSanitizer a signal that comes out of
    // such a hold may be held by the runtime until the thread's next call.
    bool wait_for_read(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Types `bytes` at the terminal.
    void type(const std::string& bytes) const;
    // Output read until a line equal to `line` (carriage returns dropped) has come, or the timeout.
    bool read_until_line(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Every line the child has written so far (and until it exits or the timeout).
    std::vector<std::string> lines_until_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The wait status once the child has exited; -1 (and the child killed) on timeout.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    TerminalChild() = default;
    void drain(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;
    termios initial_mode_{};
    std::string output_;
    std::size_t consumed_ = 0;
    bool reaped_ = false;
    int status_ = -1;
};

bool same_terminal_mode(const termios& a, const termios& b);

}  // namespace kelvo::test

#endif
