/*
 * Opening an X connection without the risk of waiting forever.
 *
 * XOpenDisplay blocks until the server answers; a server that accepts the
 * connection and never answers (stopped, or a dead end on the network)
 * would hang the program. So the server is asked first with a plain socket
 * that never blocks: connect, send the opening bytes of a connection setup
 * (for a protocol version no server speaks, which is the quickest to
 * refuse), wait at most until `timeout` has passed for any answer. Only a
 * server that answered is then opened with XOpenDisplay.
 * Names understood: [host]:display[.screen] with an empty host or "unix" (a
 * local socket, the abstract one first, as the X libraries do), an absolute
 * socket path, or a host name or address (TCP, port 6000 + display). A host
 * name is looked up on a helper thread, since the resolver cannot be given a
 * time limit; a lookup that outlives its caller goes on detached and touches
 * nothing but its own result (Xlib's helper libraries are not safe to use
 * from a thread that may outlive the program, so no Xlib call is made there).
 * Xlib is told to be thread-safe (XInitThreads) before the first connection.
 * Depends on: Xlib, libxcb (xcb_parse_display), POSIX sockets.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_CONNECT_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_CONNECT_H

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace kelvo::display::x11 {

// The display that a name (null or empty: $DISPLAY) stands for, for messages.
std::string display_name_for(const char* name);

// A connection to the named display, or null when its server does not answer within `timeout`.
Display* open_connection(const char* name, std::chrono::milliseconds timeout);

}  // namespace kelvo::display::x11

#endif
