/*
 * DefWindowProcA: what a window does with a message its procedure leaves alone.
 *
 * WM_NCCREATE is accepted (TRUE); WM_CLOSE destroys the window; WM_ERASEBKGND
 * covers what the DC in wParam may draw (the update rectangle, inside
 * BeginPaint) with the class background brush and returns 1, or returns 0
 * when the class has none; WM_PAINT validates through BeginPaint/EndPaint.
 * Every other message gets 0.
 * Depends on: window.h, window_surface.h.
 */
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

extern "C" {

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wparam, LPARAM) {
    using namespace kelvo::user;
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(handle); return 0;
        case WM_ERASEBKGND: {
            std::shared_ptr<Window> window = find_window(handle);
            if (!window || !window->window_class->background) return 0;
            return window->surface->fill_background(reinterpret_cast<HDC>(wparam), window->window_class->background) ? 1
                                                                                                                  : 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (BeginPaint(handle, &paint)) EndPaint(handle, &paint);
            return 0;
        }
        default: return 0;
    }
}

}  // extern "C"
