/*
 * What the display reports, turned into window messages (see display_events.cpp).
 * Depends on: display/display.h.
 */
#ifndef KELVO_PLATFORM_USER_DISPLAY_EVENTS_H
#define KELVO_PLATFORM_USER_DISPLAY_EVENTS_H

#include "platform/display/display.h"

namespace kelvo::user {

// The sink the user-interface family opens its display with.
display::InputSink* display_event_sink();

}  // namespace kelvo::user

#endif
