#include "graphics/host/window_proc.h"

#include <cstdlib>

#include "graphics/host/graphics_context.h"
#include "graphics/host/mouse_queue.h"
#include "graphics/host/window_lifecycle.h"

namespace {

// Copies the whole window surface into the paint DC; the DC clips to what is invalid.
void repaint(HWND hwnd) {
    GraphicsContext& context = graphics_context;
    const WindowSurface& surface = *context.window_surface_ptr;
    EnterCriticalSection(&context.lock);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    SetWorldTransform(dc, &context.identity_transform);
    SetWorldTransform(surface.memory_dc, &context.identity_transform);
    BitBlt(dc, 0, 0, surface.width, surface.height, surface.memory_dc, 0, 0, SRCCOPY);
    SetWorldTransform(dc, &surface.transform);
    SetWorldTransform(surface.memory_dc, &surface.transform);
    EndPaint(hwnd, &paint);
    LeaveCriticalSection(&context.lock);
}

// Wakes a mouse read that waits for the next mouse message.
void wake_mouse_read() {
    GraphicsContext& context = graphics_context;
    if (!context.mouse_wake_armed) return;
    context.mouse_wake_armed = false;
    SetEvent(context.window_surface_ptr->ready_event);
}

// Queues a mouse message, then wakes a read that waits for one.
void record_mouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    GraphicsContext& context = graphics_context;
    WindowSurface& surface = *context.window_surface_ptr;
    if (!surface.mouse_queue.is_full()) {
        WORD keys = LOWORD(wparam);
        MouseEvent event{};
        event.message = message;
        event.ctrl_down = (keys & MK_CONTROL) != 0;
        event.shift_down = (keys & MK_SHIFT) != 0;
        event.left_down = (keys & MK_LBUTTON) != 0;
        event.middle_down = (keys & MK_MBUTTON) != 0;
        event.right_down = (keys & MK_RBUTTON) != 0;
        event.wheel_delta = static_cast<std::int16_t>(HIWORD(wparam));
        POINT point = {static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
        // NOTE: the wheel message alone carries screen coordinates.
        if (message == WM_MOUSEWHEEL) ScreenToClient(hwnd, &point);
        event.x = static_cast<std::int16_t>(point.x);
        event.y = static_cast<std::int16_t>(point.y);
        surface.mouse_queue.push(event);
    }
    // A full queue drops the message, but a waiting read is still woken.
    wake_mouse_read();
}

}  // namespace

LRESULT CALLBACK graph_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    GraphicsContext& context = graphics_context;
    switch (message) {
    case WM_DESTROY:
        // No mouse message will come any more: a waiting read returns with none.
        wake_mouse_read();
        PostQuitMessage(0);
        if (context.window_closing_quietly) {
            context.window_closing_quietly = false;
            return 0;
        }
        if (context.console_window) {
            // Closing the console ends the program, as it would for any console program.
            SendMessageA(context.console_window, WM_CLOSE, 0, 0);
        } else {
            std::exit(0);
        }
        return 0;
    case WM_PAINT:
        repaint(hwnd);
        return 0;
    case WM_CLOSE:
        // graph_close destroys the window itself.
        close_graphics_mode();
        return 0;
    case WM_GRAPH_CLOSE:
        // graph_close on another thread: the window goes, this thread ends, the program goes on.
        context.window_closing_quietly = true;
        DestroyWindow(hwnd);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (context.console_window && wparam != VK_CANCEL) PostMessageA(context.console_window, message, wparam, lparam);
        return 0;
    case WM_MOUSE_WAIT:
        // The window thread is the only one that queues events, so this test
        // and the arming cannot be overtaken by one: an event queued since the
        // reader looked wakes it at once instead of the event after it.
        if (context.window_surface_ptr->mouse_queue.is_empty()) {
            context.mouse_wake_armed = true;
        } else {
            SetEvent(context.window_surface_ptr->ready_event);
        }
        // Nonzero: the read may wait (a message to a window already gone gives 0).
        return 1;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) {
            record_mouse(hwnd, message, wparam, lparam);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
}
