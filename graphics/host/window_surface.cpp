#include "graphics/host/window_surface.h"

#include "graphics/host/graphics_context.h"
#include "graphics/host/window_lifecycle.h"

WindowSurface::WindowSurface() : Surface(0, 0) {
    graphics_context.window_surface_ptr = this;
    ready_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

WindowSurface::~WindowSurface() {
    close_graphics_mode();
    CloseHandle(ready_event);
}

void WindowSurface::reset() {
    EnterCriticalSection(&graphics_context.lock);
    Surface::reset();
    if (window_dc) apply_default_dc_state(window_dc, background_color, transform);
    LeaveCriticalSection(&graphics_context.lock);
}

void WindowSurface::resize(int new_width, int new_height) {
    EnterCriticalSection(&graphics_context.lock);
    Surface::resize(new_width, new_height);
    LeaveCriticalSection(&graphics_context.lock);

    // Before a window exists there is only the surface to size.
    if (!hwnd) return;
    // NOTE: moving or sizing the window makes the platform send messages to
    // the window thread and wait for them, and that thread may be waiting for
    // the lock in its repaint: so no lock from here on.
    RECT before{};
    GetWindowRect(hwnd, &before);
    SetWindowPos(hwnd, nullptr, 0, 0, new_width, new_height, SWP_NOZORDER | SWP_NOMOVE);
    bool grew = new_width > before.right - before.left + 1 || new_height > before.bottom - before.top + 1;
    if (grew && graphics_context.current_surface == this) flush_window_surface();
}
