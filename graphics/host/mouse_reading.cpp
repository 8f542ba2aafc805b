// The read side of the mouse queue: the caller's thread takes the events that
// the window procedure queued, waiting for the next one when none is queued
// (or until the window goes: then the event read is blank), or, polling,
// taking one only when one is queued.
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
        HWND window = window_to_wait_on(*this);
        // With no window there is nothing that could ever wake the wait.
        if (!window) return event;
        // Drop a setting that no wait has taken, then have the window thread
        // arm the wake-up. It sets the event at once when an event was queued
        // in the meantime, so none is left waiting for the one after it. A
        // window destroyed before that answers 0, and one destroyed after it
        // wakes the wait: either way the read returns with no event.
        ResetEvent(ready_event);
        if (!SendMessageA(window, WM_MOUSE_WAIT, 0, 0)) return event;
        WaitForSingleObject(ready_event, INFINITE);
        if (mouse_queue.is_empty()) return event;
    }
    mouse_queue.front(event);
    MouseEvent dropped;
    mouse_queue.pop(dropped);
    return event;
}

bool WindowSurface::poll_mouse_event(MouseEvent& out) {
    out = MouseEvent{};
    if (mouse_queue.is_empty()) return false;
    mouse_queue.pop(out);
    return true;
}

void WindowSurface::flush_mouse_events() {
    MouseEvent scratch;
    while (!mouse_queue.is_empty()) mouse_queue.pop(scratch);
}

bool mouse_event_pending() { return graphics_context.window_surface_ptr->mouse_event_pending(); }

MouseEvent read_mouse_event() { return graphics_context.window_surface_ptr->read_mouse_event(); }

bool poll_mouse_event(MouseEvent& out) { return graphics_context.window_surface_ptr->poll_mouse_event(out); }

void flush_mouse_events() { graphics_context.window_surface_ptr->flush_mouse_events(); }
