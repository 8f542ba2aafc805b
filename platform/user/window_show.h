/*
 * The show-state change that ShowWindow and SetWindowPos share.
 * Depends on: window.h.
 */
#ifndef KELVO_PLATFORM_USER_WINDOW_SHOW_H
#define KELVO_PLATFORM_USER_WINDOW_SHOW_H

#include "platform/user/window.h"

namespace kelvo::user {

// Shows or hides the window as SWP_SHOWWINDOW / SWP_HIDEWINDOW in `flags` ask.
void apply_show_flags(Window& window, UINT flags);

}  // namespace kelvo::user

#endif
