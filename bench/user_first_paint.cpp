/*
 * user_bench's first-paint program: register a class, create a 640x480
 * window (client area), show it, and end at its first WM_PAINT. Exits 0 on
 * success, having printed the milliseconds main took (bench/main_span.h).
 * The display is the one the environment chooses (user_bench runs it on a
 * private Xvfb with KELVO_DISPLAY=x11).
 */
#include "bench/main_span.h"
#include "windows.h"

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int main() {
    const kelvo::bench::MainSpan span;
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = procedure;
    info.lpszClassName = "first paint";
    if (!RegisterClassExA(&info)) return 1;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, 640, 480};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND window = CreateWindowExA(0, "first paint", "first paint", style, 0, 0, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_PAINT) {
            span.report();
            return 0;
        }
        DispatchMessageA(&msg);
    }
    return 1;
}
