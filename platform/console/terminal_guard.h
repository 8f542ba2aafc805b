/*
 * Putting the terminal back when a signal ends the process: its input mode
 * (raw during a key wait) and its window (hidden through the console window).
 *
 * Handlers go on SIGHUP, SIGINT, SIGQUIT and SIGTERM, those of them whose
 * disposition is still the default when the guard is first asked for; a
 * program's own handlers and ignored signals are left alone. The handler puts
 * the input mode back at once. When the terminal's window is hidden, a
 * watcher thread shows it again (window calls are not safe in a handler), and
 * then the signal ends the process as it would have; otherwise the handler
 * ends it straight away. Either way the process ends by that signal, after
 * two seconds at the most when the display does not answer.
 * Thread safety: any thread, any time.
 * Depends on: nothing.
 */
#ifndef KELVO_PLATFORM_CONSOLE_TERMINAL_GUARD_H
#define KELVO_PLATFORM_CONSOLE_TERMINAL_GUARD_H

namespace kelvo::console {

// Installs the handlers, once per process.
void guard_terminal_against_signals();

// Tells the handlers whether the terminal's window is hidden now (so a watcher must show it).
void note_terminal_window_hidden(bool hidden);

}  // namespace kelvo::console

#endif
