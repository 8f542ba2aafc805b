/*
 * The terminal's raw input mode for a key wait (see terminal_mode.h).
 * NOTE: the saved settings and the descriptor live in plain statics published
 * through an atomic, because a signal handler may read them at any moment.
 * Depends on: terminal_mode.h, <termios.h>.
 */
#include "platform/console/terminal_mode.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>

#include <atomic>

namespace kelvo::console {
namespace {

struct termios saved_mode;            // written only while raw_fd is -1
std::atomic<int> raw_fd{-1};          // the terminal in raw mode, or -1
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

bool enter_raw_input(int fd) {
    struct termios mode;
    if (fd < 0 || raw_fd.load() >= 0 || tcgetattr(fd, &mode) != 0) return false;
    saved_mode = mode;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    // A signal that ends the process must not come between the switch and its
    // record: the handler would put the mode back before the switch.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    raw_fd.store(fd);
    const bool switched = tcsetattr(fd, TCSANOW, &mode) == 0;
    if (!switched) raw_fd.store(-1);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return switched;
}

void leave_raw_input() { restore_input_mode_now(); }

void restore_input_mode_now() {
    const int fd = raw_fd.exchange(-1);
    if (fd >= 0) tcsetattr(fd, TCSANOW, &saved_mode);
}

}  // namespace kelvo::console
