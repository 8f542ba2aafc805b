/*
 * SetConsoleCtrlHandler, for the null handler: ignoring Ctrl+C or taking it
 * as an interrupt again. On POSIX Ctrl+C typed at the terminal is SIGINT, so
 * ignoring it is ignoring SIGINT (and, as on the platform, child processes
 * started afterwards inherit that).
 * Unsupported: handler routines (ERROR_NOT_SUPPORTED).
 * Depends on: wincon.h, kernel/last_error.h, <signal.h>.
 */
#include <signal.h>

#include "platform/kernel/last_error.h"
#include "windows.h"

extern "C" BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (handler) return kelvo::platform::fail(ERROR_NOT_SUPPORTED, FALSE);
    struct sigaction action {};
    action.sa_handler = add ? SIG_IGN : SIG_DFL;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 ? TRUE : kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
}
