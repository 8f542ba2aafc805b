/*
 * wincon.h: the console services of the stand-in. The process's console is its
 * controlling terminal; the console window stands for the terminal's window.
 */
#ifndef KELVO_PLATFORM_WINCON_H
#define KELVO_PLATFORM_WINCON_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CTRL_C_EVENT 0
#define CTRL_BREAK_EVENT 1
#define CTRL_CLOSE_EVENT 2

typedef BOOL(WINAPI *PHANDLER_ROUTINE)(DWORD ctrl_type);

HWND WINAPI GetConsoleWindow(void);
BOOL WINAPI AllocConsole(void);
BOOL WINAPI FreeConsole(void);
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

#ifdef __cplusplus
}
#endif

#endif
