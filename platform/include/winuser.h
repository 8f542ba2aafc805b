/*
 * winuser.h: the user-interface services of the stand-in: window classes,
 * windows, per-thread message queues, painting, window and screen DCs, input
 * messages, cursors and icons, and text drawn into a rectangle.
 */
#ifndef KELVO_PLATFORM_WINUSER_H
#define KELVO_PLATFORM_WINUSER_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Connects programs to windows through messages. A class registered with RegisterClassExA names a
   WNDPROC, and windows created from that class have their messages delivered to it. The owning
   thread loops over GetMessageA, TranslateMessage and DispatchMessageA, the last of which calls
   the procedure; messages it does not handle go on to DefWindowProcA. Drawing in answer to
   WM_PAINT happens between BeginPaint and EndPaint, while GetDC and ReleaseDC bracket drawing at
   other times. */
typedef LRESULT(CALLBACK *WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Carries a 16-bit number in a pointer argument. The upper bits are zero, which is how a receiver
   tells it from a real string, and it must not be dereferenced. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

/* Messages. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
/* Values from here up to 0x7FFF are for a window class's private messages, so new system messages
   must stay below it. */
#define WM_USER 0x0400

#define WHEEL_DELTA 120
/* The DWORD step prevents sign extension into a 64-bit parameter. MAKEWPARAM(0, -120) gives
   0xFF880000; going straight from the signed LONG would also set the upper 32 bits. */
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
/* The cast to short restores the sign: a high word of 0xFF88 becomes -120, one notch backwards,
   where HIWORD alone gives 65416. */
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
/* Coordinates can be negative, for instance while the mouse is captured or on a monitor left of
   the main one. The word 0xFFFB must read as -5, not 65531. */
#define GET_X_LPARAM(l) ((int)(short)LOWORD(l))
#define GET_Y_LPARAM(l) ((int)(short)HIWORD(l))

/* Key-state bits of mouse messages. */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

/* Virtual keys. Letters and digits are their upper-case ASCII codes. */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
/* The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n. */
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F12 0x7B
/* Function keys are consecutive too: key n is VK_F1 + n - 1, which gives 0x70 + 23 = 0x87 here. */
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

/* Window styles. */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
/* Includes the WS_BORDER bit, so a test for a caption must compare the masked value with the whole
   constant; a plain nonzero test also matches a window that has only a border. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

/* Class styles. */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
/* Without this style a second quick click arrives as another button-down message and the
   double-click messages are not sent. */
#define CS_DBLCLKS 0x0008
#define CS_NOCLOSE 0x0200

/* The most negative int, chosen as a marker because it is not a plausible coordinate or size. */
#define CW_USEDEFAULT ((int)0x80000000)

/* ShowWindow commands. */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

/* SetWindowPos flags. */
#define SWP_NOSIZE 0x0001
/* The SWP_NO flags switch parts of the call off, so passing 0 moves, resizes and restacks the
   window all at once. */
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

typedef struct tagWNDCLASSEXA {
    /* The caller sets this to sizeof(WNDCLASSEXA) before registering, since it identifies the
       structure's version. */
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    /* Nonzero means the background has not been erased and the painting code has to do it. */
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

/* Classes and windows. */
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *window_class);
BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE instance);
/* The window procedure already runs during this call, for WM_NCCREATE and WM_CREATE, so state it
   relies on must be ready beforehand or be passed through param. */
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
/* Turns a wanted client rectangle into the window rectangle that encloses it, so it is called
   before creating or sizing the window. */
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
/* The keyboard and mouse now (see the stand-in's key_state.cpp): for a key
   down GetAsyncKeyState sets 0x8000 and GetKeyState gives a negative value;
   codes outside 1..255 give 0. GetCursorPos gives screen coordinates, FALSE
   (ERROR_NOACCESS) for a null pointer. */
SHORT WINAPI GetAsyncKeyState(int vk);
SHORT WINAPI GetKeyState(int vk);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process_id);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DestroyIcon(HICON icon);

/* Resource counts of a process (GetCurrentProcess()): GDI objects, and user objects (windows). */
#define GR_GDIOBJECTS 0
#define GR_USEROBJECTS 1
#define GR_GDIOBJECTS_PEAK 2
#define GR_USEROBJECTS_PEAK 4
DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags);

/* Messages. */
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filter_min, UINT filter_max);
/* Posts character messages for key-down messages, so it has to run before DispatchMessageA in the
   loop. */
BOOL WINAPI TranslateMessage(const MSG *message);
LRESULT WINAPI DispatchMessageA(const MSG *message);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Returns only after the window procedure has handled the message and passes back its result;
   PostMessageA just queues the message. */
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Makes a later GetMessageA return 0, which ends the usual message loop. */
void WINAPI PostQuitMessage(int exit_code);
UINT WINAPI GetDoubleClickTime(void);

/* Painting and DCs. GetDC(NULL) gives a DC for the whole screen. */
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
/* Also validates the update region. A WM_PAINT handler that neither calls this nor validates the
   window keeps receiving WM_PAINT. */
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT *rect);
BOOL WINAPI UpdateWindow(HWND window);

/* Text laid out in a rectangle in the DC's font and colours. */
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
/* Takes effect only together with DT_SINGLELINE, as does DT_BOTTOM. */
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
/* Measures without drawing and writes the needed size into rect, which is why DrawTextA takes a
   non-const rectangle. */
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int WINAPI DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);

/* Rectangles filled and framed with a brush. */
int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT *rect, HBRUSH brush);
/* Inverting the same rectangle twice restores the original pixels. */
BOOL WINAPI InvertRect(HDC dc, const RECT *rect);

#ifdef __cplusplus
}
#endif

#endif
