/*
 * The process-wide input state (see input_state.h) and its reset.
 * Depends on: input_state.h, input.h.
 */
#include "platform/user/input_state.h"

#include "platform/user/input.h"

namespace kelvo::user {

InputState& input_state() {
    // Never destroyed: the display's thread may still deliver input during exit.
    static auto* state = new InputState;
    return *state;
}

POINT cursor_position() {
    InputState& state = input_state();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.cursor;
}

void reset_input_state() {
    InputState& state = input_state();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.mouse_buttons = 0;
    state.shift = false;
    state.control = false;
    state.last_click = LastClick{};
}

}  // namespace kelvo::user
