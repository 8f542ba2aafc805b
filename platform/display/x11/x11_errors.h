/*
 * What happens when Xlib reports trouble: protocol errors (a request the
 * server refused) and the loss of the connection.
 *
 * Xlib's handlers are process-wide, so they are installed once, and each
 * connection the backend opens registers its ConnectionWatch here. A protocol
 * error on a registered connection is recorded in its watch (Xlib's default
 * would print it and end the process: a window of another program that has
 * gone away must not do that); an ErrorTrap asks whether the requests it
 * covered raised one. Errors on connections that are not registered go to
 * the handler that was installed before.
 * A lost connection calls the sink's on_display_lost and ends the process if
 * that returns; the handler never returns into Xlib. When two connections are
 * lost at once, the second thread waits for the first to end the process.
 * Every thread holds SIGPIPE off while it uses a connection
 * (BrokenPipeSignalHeld), so that a write to a server that has gone comes
 * to that handler too, instead of ending the process without a word.
 * Depends on: display.h, Xlib, <signal.h>.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_ERRORS_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_ERRORS_H

#include <X11/Xlib.h>
#include <signal.h>

#include <atomic>
#include <string>

#include "platform/display/display.h"

namespace kelvo::display::x11 {

// One connection's share of the handlers' state. The error fields are
// guarded by whatever serialises the connection's use (Xlib calls the
// protocol error handler on the thread making the call that read the error).
struct ConnectionWatch {
    InputSink* sink = nullptr;
    std::string display_name;
    std::atomic<bool> lost{false};
    unsigned long newest_error_serial = 0;
    unsigned char newest_error_code = 0;
    bool any_error = false;
};

// Installs the handlers (first call only) and starts watching `connection`.
void watch_connection(Display* connection, ConnectionWatch* watch);
// Stops watching; errors that arrive later go to the previous handler.
void unwatch_connection(Display* connection);

// Holds SIGPIPE off the calling thread while it lives. Xlib writes to the
// server's socket without asking the system not to raise it; once the server
// has gone, the signal's default action would end the process before Xlib
// sees the write fail and calls the lost-connection handler. One that a write
// raised meanwhile is taken off the thread again before the signal is let
// through (if Xlib ever carried on after such a write).
class BrokenPipeSignalHeld {
public:
    BrokenPipeSignalHeld();
    ~BrokenPipeSignalHeld();
    BrokenPipeSignalHeld(const BrokenPipeSignalHeld&) = delete;
    BrokenPipeSignalHeld& operator=(const BrokenPipeSignalHeld&) = delete;

private:
    sigset_t before_;
    bool held_here_ = false;  // the thread let SIGPIPE through before
};

// Covers the requests made between its construction and failed().
class ErrorTrap {
public:
    ErrorTrap(Display* connection, const ConnectionWatch& watch);
    // Waits for the server (a round trip) and says whether a covered request failed.
    bool failed();
    // The X error code of the failure, after failed() said so.
    unsigned char error_code() const { return watch_.newest_error_code; }

private:
    Display* connection_;
    const ConnectionWatch& watch_;
    unsigned long first_serial_;
};

}  // namespace kelvo::display::x11

#endif
