/*
 * graphics_bench's first-paint program: graph_open(640, 480, 0) and end once
 * the window shows its black surface on the X server. Exits 0 on success,
 * having printed the milliseconds main took (bench/main_span.h).
 * The display is the one the environment chooses (graphics_bench runs it on
 * a private Xvfb with KELVO_DISPLAY=x11).
 */
#include <cstdlib>

#include "bench/main_span.h"
#include "graphics/graphics.h"
#include "platform/user/display_link.h"

int main() {
    const kelvo::bench::MainSpan span;
    HWND window = graph_open(640, 480, 0);
    if (!window) return 1;
    // Releasing a DC pushes what the window's DCs drew; the sync waits until the server has it.
    ReleaseDC(window, GetDC(window));
    if (!kelvo::user::display_backend()->sync()) return 1;
    span.report();
    // NOTE: ends here, as the bare Xlib program ends at its first Expose: the
    // process's end (and graph_close's hiding of the window) is not timed.
    std::_Exit(0);
}
