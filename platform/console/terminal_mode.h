/*
 * The terminal's input mode for a key wait: no line editing, no echo, no
 * signals or flow control from keys, Enter as '\r'; output processing is left
 * alone, so other threads' output still looks right meanwhile.
 *
 * The mode the terminal had is kept for putting it back, which is safe from
 * a signal handler and at exit: restore_input_mode_now() uses tcsetattr only.
 * Thread safety: enter/leave are for one waiting reader at a time (the key
 * read serialises its callers); restore_input_mode_now may run anywhere, any time.
 * Depends on: <termios.h>.
 */
#ifndef KELVO_PLATFORM_CONSOLE_TERMINAL_MODE_H
#define KELVO_PLATFORM_CONSOLE_TERMINAL_MODE_H

namespace kelvo::console {

// Switches `fd` to raw input; false (and nothing changed) when it is no terminal.
bool enter_raw_input(int fd);

// Puts back the mode enter_raw_input found, if it is in force.
void leave_raw_input();

// The same, for signal handlers and exit handlers: async-signal-safe.
void restore_input_mode_now();

}  // namespace kelvo::console

#endif
