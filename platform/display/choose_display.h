/*
 * Choosing the display backend when a program starts.
 *
 * KELVO_DISPLAY=x11 forces X11: if the display cannot be opened, one line on
 * stderr says so and the result is null. KELVO_DISPLAY=headless forces the
 * headless backend. Otherwise (unset or empty) X11 is used when DISPLAY is
 * set and the display answers, and headless when not; a DISPLAY that is set
 * but does not answer gets one line on stderr before the fallback, since the
 * user evidently expected windows. Any other value of KELVO_DISPLAY is
 * refused with a line on stderr (ERROR_INVALID_PARAMETER). Opening never
 * waits longer than X11Options::connect_timeout.
 * Depends on: display.h, x11/x11_display.h, headless/headless_display.h.
 */
#ifndef KELVO_PLATFORM_DISPLAY_CHOOSE_DISPLAY_H
#define KELVO_PLATFORM_DISPLAY_CHOOSE_DISPLAY_H

#include <memory>

#include "platform/display/display.h"

namespace kelvo::display {

// The backend the environment asks for, reporting to `sink`; null (last error set) when it cannot be had.
std::unique_ptr<Backend> open_display(InputSink* sink);

}  // namespace kelvo::display

#endif
