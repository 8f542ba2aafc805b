/*
 * The process's console as the other console calls see it: the terminal it
 * reads keys from and the device that "CONIN$" and "CONOUT$" name.
 * Thread safety: any thread.
 * Depends on: nothing.
 */
#ifndef KELVO_PLATFORM_CONSOLE_CONSOLE_H
#define KELVO_PLATFORM_CONSOLE_CONSOLE_H

#include <string>

namespace kelvo::console {

// A descriptor of its own (the caller closes it) on the console's terminal;
// -1 when the process has no console.
int open_console_terminal();

// The console terminal's device path; empty when the process has no console.
std::string console_terminal_path();

// Whether the console takes its keys from the process's windows: true for a
// process started without a terminal (as a desktop launcher starts one),
// until it allocates or frees a console. The display's key presses in any
// window of the process then become console input.
bool console_keys_from_windows();

// Whether a key may still come from the process's windows: a window of its
// own on a display a person types in (not the headless one) exists, shown or
// not (it may be shown again).
bool window_keys_can_come();

// Does nothing; calling it links in the reopening of streams on "CONIN$" and "CONOUT$".
void link_console_streams();

}  // namespace kelvo::console

#endif
