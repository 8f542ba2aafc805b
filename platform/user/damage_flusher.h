/*
 * Deferred pushing of drawn pixels: a surface that has been drawn on asks to
 * be flushed, and one background thread flushes every such surface a few
 * milliseconds later, so that a burst of small drawing calls reaches the
 * display as one transfer.
 * Thread safety: schedule_flush may be called from any thread. The flushing
 * thread starts on first use and sleeps while there is nothing to do; it is
 * never joined, and it only touches objects that are never destroyed or that
 * it holds weakly. A thread that cannot be started is tried again on the next
 * use; until then drawing is pushed when its DC is released or its window's
 * thread waits for messages.
 * Depends on: window_surface.h.
 */
#ifndef KELVO_PLATFORM_USER_DAMAGE_FLUSHER_H
#define KELVO_PLATFORM_USER_DAMAGE_FLUSHER_H

#include <memory>

#include "platform/user/window_surface.h"

namespace kelvo::user {

void schedule_flush(std::weak_ptr<WindowSurface> surface);

}  // namespace kelvo::user

#endif
