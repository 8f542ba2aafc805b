/*
 * The process-wide Xlib error handlers and the registry of watched
 * connections (see x11_errors.h).
 *
 * The registry is a small array under a mutex. The handlers take that mutex
 * only to look a connection up; nothing holds it while calling Xlib, so a
 * handler running inside Xlib cannot deadlock on it.
 * Depends on: x11_errors.h, Xlib, <signal.h>, <unistd.h>.
 */
#include "platform/display/x11/x11_errors.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo::display::x11 {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<Display*, ConnectionWatch*>> watched;  // guarded by mutex
    std::once_flag install;
    // Written once under `install`, before any connection is watched.
    XErrorHandler previous_error_handler = nullptr;
    XIOErrorHandler previous_io_error_handler = nullptr;
};

Registry& registry() {
    // NOTE: never deleted: a display thread may report a lost connection while
    // static objects are being destroyed.
    static auto* instance = new Registry;
    return *instance;
}

ConnectionWatch* find_watch(Display* connection) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    for (auto& [watched_connection, watch] : r.watched) {
        if (watched_connection == connection) return watch;
    }
    return nullptr;
}

int on_protocol_error(Display* connection, XErrorEvent* error) {
    ConnectionWatch* watch = find_watch(connection);
    if (!watch) {
        XErrorHandler previous = registry().previous_error_handler;
        return previous ? previous(connection, error) : 0;
    }
    watch->any_error = true;
    watch->newest_error_serial = error->serial;
    watch->newest_error_code = error->error_code;
    return 0;
}

std::atomic<bool> ending_process{false};

int on_connection_lost(Display* connection) {
    ConnectionWatch* watch = find_watch(connection);
    if (!watch) {
        XIOErrorHandler previous = registry().previous_io_error_handler;
        if (previous) previous(connection);
        std::_Exit(EXIT_FAILURE);
    }
    watch->lost = true;
    if (ending_process.exchange(true)) {
        // Another connection's loss is already ending the process.
        for (;;) pause();
    }
    const std::string description =
        "lost the connection to the X display \"" + watch->display_name + "\"; the program ends";
    watch->sink->on_display_lost(description.c_str());
    // NOTE: the sink was to end the process. Returning into Xlib is not an
    // option (it would end it anyway, or use a dead connection).
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void watch_connection(Display* connection, ConnectionWatch* watch) {
    Registry& r = registry();
    // NOTE: outside r.mutex: Xlib takes its own lock here, and it holds that
    // lock while our handlers take r.mutex.
    std::call_once(r.install, [&r] {
        r.previous_error_handler = XSetErrorHandler(on_protocol_error);
        r.previous_io_error_handler = XSetIOErrorHandler(on_connection_lost);
    });
    std::lock_guard<std::mutex> guard(r.mutex);
    r.watched.emplace_back(connection, watch);
}

void unwatch_connection(Display* connection) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    std::erase_if(r.watched, [connection](const auto& entry) { return entry.first == connection; });
}

BrokenPipeSignalHeld::BrokenPipeSignalHeld() {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    if (pthread_sigmask(SIG_BLOCK, &broken_pipe, &before_) == 0) held_here_ = !sigismember(&before_, SIGPIPE);
}

BrokenPipeSignalHeld::~BrokenPipeSignalHeld() {
    if (!held_here_) return;  // the thread's own choice, or nothing changed
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        // NOTE: a write of ours raised it: before, it was let through, so
        // none could be waiting (one sent to the process in this moment
        // goes with it).
        sigset_t broken_pipe;
        sigemptyset(&broken_pipe);
        sigaddset(&broken_pipe, SIGPIPE);
        const timespec now{};
        while (sigtimedwait(&broken_pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

ErrorTrap::ErrorTrap(Display* connection, const ConnectionWatch& watch)
    : connection_(connection), watch_(watch), first_serial_(NextRequest(connection)) {}

bool ErrorTrap::failed() {
    XSync(connection_, False);
    return watch_.any_error && watch_.newest_error_serial >= first_serial_;
}

}  // namespace kelvo::display::x11
