/*
 * The console services, for a process that has no console.
 *
 * Limits: this is the whole console for now. GetConsoleWindow reports none,
 * AllocConsole fails with ERROR_NOT_SUPPORTED, and the no-echo key read
 * returns at once, as the runtime's does when there is no console to read.
 * The controlling terminal as the process's console replaces this file.
 */
#include <conio.h>
#include <windows.h>

#include "platform/kernel/last_error.h"

extern "C" {

HWND WINAPI GetConsoleWindow(void) { return nullptr; }

BOOL WINAPI AllocConsole(void) { return kelvo::platform::fail(ERROR_NOT_SUPPORTED, FALSE); }

BOOL WINAPI FreeConsole(void) { return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE); }

BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE, BOOL) { return kelvo::platform::fail(ERROR_INVALID_HANDLE, FALSE); }

int _getch(void) { return -1; }
}
