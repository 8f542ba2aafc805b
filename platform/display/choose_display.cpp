/*
 * Choosing the display backend from the environment (see choose_display.h).
 * Depends on: choose_display.h, x11/x11_display.h, headless/headless_display.h,
 * x11/x11_connect.h (display names), kernel/last_error.h.
 */
#include "platform/display/choose_display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display/headless/headless_display.h"
#include "platform/display/x11/x11_connect.h"
#include "platform/display/x11/x11_display.h"
#include "platform/kernel/last_error.h"

namespace kelvo::display {

// Reads KELVO_DISPLAY once and returns the first backend its value allows, passing the same sink
// to whichever is opened. A forced choice has no fallback: a failed X11 open or an unknown word
// ends in null. With the variable unset or empty, a failed X11 open still leads to the headless
// backend.
std::unique_ptr<Backend> open_display(InputSink* sink) {
    const char* forced = std::getenv("KELVO_DISPLAY");
    // An unset variable becomes the same empty string as one set to nothing, so one test covers
    // both and no null pointer is compared.
    const std::string_view choice = forced ? forced : "";
    if (choice == "headless") return open_headless_display(sink);
    const std::string display_name = x11::display_name_for(nullptr);
    if (choice == "x11") {
        std::unique_ptr<Backend> backend = open_x11_display(sink);
        if (!backend) {
            std::fprintf(stderr, "kelvo: KELVO_DISPLAY=x11, but the X display \"%s\" cannot be opened\n",
                         display_name.c_str());
        }
        return backend;
    }
    if (!choice.empty()) {
        std::fprintf(stderr, "kelvo: KELVO_DISPLAY=%s is not a display kind (use x11 or headless)\n", forced);
        return platform::fail(ERROR_INVALID_PARAMETER, nullptr);
    }
    if (!display_name.empty()) {
        if (std::unique_ptr<Backend> backend = open_x11_display(sink)) return backend;
        std::fprintf(stderr, "kelvo: the X display \"%s\" cannot be opened; running without windows\n",
                     display_name.c_str());
    }
    return open_headless_display(sink);
}

}  // namespace kelvo::display
