/*
 * The yardstick for display_bench's first-expose figure: the least a program
 * does to see its first Expose with plain Xlib (connect, create a 640x480
 * window, map it, wait for the Expose). It ends there, leaving the process's
 * exit to close the connection, as display_first_expose does. Exits 0 on
 * success, having printed the milliseconds main took (bench/main_span.h).
 */
#include <X11/Xlib.h>

#include "bench/main_span.h"

int main() {
    const kelvo::bench::MainSpan span;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 480, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != Expose);
    span.report();
    return 0;
}
