/*
 * The signal guard of the terminal (see terminal_guard.h).
 * Depends on: terminal_guard.h, terminal_mode.h, console_window.h, <signal.h>, <pthread.h>.
 */
#include "platform/console/terminal_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "platform/console/console_window.h"
#include "platform/console/terminal_mode.h"

namespace kelvo::console {
namespace {

constexpr int kGuardedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The watcher's pipe: a handler writes the signal number, the watcher reads it.
std::atomic<int> watcher_write_end{-1};
std::atomic<bool> window_may_be_hidden{false};

// Ends the process by `signal_number` as its default action would.
void end_by_signal(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    kill(getpid(), signal_number);
}

void on_terminating_signal(int signal_number) {
    const int saved_errno = errno;
    restore_input_mode_now();
    const int pipe_end = watcher_write_end.load();
    if (pipe_end >= 0 && window_may_be_hidden.load()) {
        const unsigned char number = static_cast<unsigned char>(signal_number);
        if (write(pipe_end, &number, 1) == 1) {
            errno = saved_errno;
            return;
        }
    }
    end_by_signal(signal_number);
}

// How long showing the terminal's window may hold up the end of the process.
constexpr timespec kShowGrace{2, 0};

// Shows the terminal's window again, then lets the signal end the process.
void* show_then_end(void* number_pointer) {
    restore_terminal_window();
    end_by_signal(static_cast<int>(reinterpret_cast<intptr_t>(number_pointer)));
    return nullptr;
}

// Waits for a guarded signal, then ends the process by it, once the
// terminal's window is shown again or the grace time is up: showing it
// needs the display, and a display that has stopped answering must not
// keep the process from ending.
void* watch_signals(void* read_end_pointer) {
    const int read_end = static_cast<int>(reinterpret_cast<intptr_t>(read_end_pointer));
    // Every signal is blocked here from the start (see start_watcher): the handlers run on the other threads.
    unsigned char number = 0;
    while (read(read_end, &number, 1) != 1) {
        if (errno != EINTR) return nullptr;
    }
    void* number_pointer = reinterpret_cast<void*>(static_cast<intptr_t>(number));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t shower;
    const bool started = pthread_create(&shower, &attributes, show_then_end, number_pointer) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return show_then_end(number_pointer);
    timespec left = kShowGrace;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    end_by_signal(number);
    return nullptr;
}

// Starts the watcher thread; false when it cannot be had (then handlers end the process at once).
bool start_watcher() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // The watcher starts with every signal blocked, so that none is ever
    // delivered to it: one that came before it could block them itself would
    // be handled there, or held there for good by a sanitizer's runtime.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, watch_signals,
                                        reinterpret_cast<void*>(static_cast<intptr_t>(ends[0]))) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
    if (!started) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    watcher_write_end.store(ends[1]);
    return true;
}

void install_handlers() {
    start_watcher();
    for (int signal_number : kGuardedSignals) {
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) != 0) continue;
        const bool default_action = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
        if (!default_action) continue;
        struct sigaction action {};
        action.sa_handler = on_terminating_signal;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

void note_terminal_window_hidden(bool hidden) { window_may_be_hidden.store(hidden); }

void guard_terminal_against_signals() {
    static std::once_flag once;
    std::call_once(once, install_handlers);
}

}  // namespace kelvo::console
