/*
 * Opening the X11 display backend. Callers see only this and display.h;
 * Xlib stays inside the backend.
 *
 * The backend shows windows on an X server through Xlib. It pushes pixels
 * with MIT-SHM (XShmPutImage from shared memory) when the server offers the
 * extension and the connection is local (a Unix socket), and with plain
 * XPutImage otherwise or for small areas. It works with the usual
 * TrueColor visual of 24 or 32 bits whose pixels are 0x00RRGGBB; on any other
 * default visual present() and read_pixels() fail with ERROR_NOT_SUPPORTED.
 * See x11_backend.h for its threads.
 * Limits: one screen (the default one); the screen size is read at opening
 * and not followed afterwards; key text is what a key makes by itself (one
 * character: no input method, no compose sequences); the arrow pointer is the
 * X core cursor font's, not the user's cursor theme's (see x11_cursor.cpp).
 * The first backend to open installs process-wide Xlib error handlers, which
 * pass errors of connections not its own on to the handlers they replaced
 * (see x11_errors.h).
 * Depends on: display.h.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_DISPLAY_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_DISPLAY_H

#include <chrono>
#include <memory>

#include "platform/display/display.h"

namespace kelvo::display {

struct X11Options {
    const char* display_name = nullptr;  // null or empty: $DISPLAY
    bool allow_shared_memory = true;     // false: always XPutImage (for comparisons and tests)
    std::chrono::milliseconds connect_timeout{5000};  // a server that does not answer in time counts as unreachable
};

// A backend on the X display, reporting to `sink` (null: reports are dropped
// and a lost display ends the process with one line on stderr). Null (last
// error ERROR_NOT_SUPPORTED) when the display cannot be reached.
std::unique_ptr<Backend> open_x11_display(InputSink* sink, const X11Options& options = {});

// Whether an X11 backend pushes pixels through shared memory (false for other backends).
bool x11_uses_shared_memory(Backend& backend);

}  // namespace kelvo::display

#endif
