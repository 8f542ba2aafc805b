/*
 * The InputSink defaults (reports ignored; a lost display ends the process
 * with one line on stderr) and the MK_ bits of an input state.
 * Depends on: display.h.
 */
#include <cstdio>

#include "platform/display/display.h"

namespace kelvo::display {

unsigned mouse_key_flags(const InputState& state) {
    unsigned flags = 0;
    if (state.left_button) flags |= mouse_key::left_button;
    if (state.right_button) flags |= mouse_key::right_button;
    if (state.shift) flags |= mouse_key::shift;
    if (state.control) flags |= mouse_key::control;
    if (state.middle_button) flags |= mouse_key::middle_button;
    if (state.x1_button) flags |= mouse_key::x1_button;
    if (state.x2_button) flags |= mouse_key::x2_button;
    return flags;
}

void InputSink::on_key(WindowHandle, const KeyEvent&) {}
void InputSink::on_pointer(WindowHandle, const PointerEvent&) {}
void InputSink::on_expose(WindowHandle, const Rect&) {}
void InputSink::on_map(WindowHandle, bool) {}
void InputSink::on_close_request(WindowHandle) {}
void InputSink::on_focus(WindowHandle, bool) {}
void InputSink::on_placement(WindowHandle, const Placement&) {}

// The backend ends the process when this returns; the message is all the user sees.
void InputSink::on_display_lost(const char* description) {
    std::fprintf(stderr, "kelvo: %s\n", description);
    std::fflush(stderr);
}

}  // namespace kelvo::display
