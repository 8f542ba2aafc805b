// The read side of the mouse queue: the caller's thread takes the events that
// the window procedure queued, waiting for the next one when none is queued.
#include "graphics/graphics.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

namespace {

// The open window a read may wait on: none while graph_close is giving it up.
HWND window_to_wait_on(const WindowSurface& surface) {
    ContextLock guard;
    return surface.closing ? nullptr : surface.hwnd;
}

}  // namespace

bool WindowSurface::mouse_event_pending() { return !mouse_queue.is_empty(); }

MouseEvent WindowSurface::read_mouse_event() {
    MouseEvent event{};
    if (mouse_queue.is_empty()) {
        // With no window there is nothing that could ever wake the wait.
        if (!window_to_wait_on(*this)) return event;
        // Drop a setting that no wait has taken. graph_close sets the event
        // once it has given the window up: looking again after the reset, a
        // read either finds no window or is sure to be woken by that.
        ResetEvent(ready_event);
        HWND window = window_to_wait_on(*this);
        if (!window) return event;
        // Have the window thread arm the wake-up. It sets the event at once
        // when an event was queued in the meantime, so none is left waiting
        // for the one after it.
        SendMessageA(window, WM_MOUSE_WAIT, 0, 0);
        WaitForSingleObject(ready_event, INFINITE);
        // Woken by graph_close with nothing queued.
        if (mouse_queue.is_empty()) return event;
    }
    mouse_queue.front(event);
    MouseEvent dropped;
    mouse_queue.pop(dropped);
    return event;
}

void WindowSurface::flush_mouse_events() {
    MouseEvent scratch;
    while (!mouse_queue.is_empty()) mouse_queue.pop(scratch);
}

bool mouse_event_pending() { return graphics_context.window_surface_ptr->mouse_event_pending(); }

MouseEvent read_mouse_event() { return graphics_context.window_surface_ptr->read_mouse_event(); }

void flush_mouse_events() { graphics_context.window_surface_ptr->flush_mouse_events(); }
