/*
 * The display's reports, on the display's event thread, turned into what the
 * windows' threads see: input messages, invalidation, WM_CLOSE, focus
 * messages, and the window's place as the window manager has it.
 *
 * An exposed area is shown again from the window's pixels at once and also
 * invalidated (without erasing: the pixels are still there), so WM_PAINT
 * follows. Map and unmap reports change nothing: the window's show state is
 * what the program asked for. A lost display prints one line on stderr, runs
 * the exit cleanups and ends the process with status 1, without static
 * destructors (other threads may be inside display calls that never return).
 * Every report returns quickly: it only queues work for other threads.
 * Depends on: display_events.h, display_link.h, input.h, window.h, window_surface.h, exit_cleanup.h.
 */
#include "platform/user/display_events.h"

#include <cstdio>
#include <cstdlib>

#include "platform/user/display_link.h"
#include "platform/user/exit_cleanup.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

std::optional<MouseButton> button_of(display::MouseButton button) {
    switch (button) {
        case display::MouseButton::left: return MouseButton::left;
        case display::MouseButton::right: return MouseButton::right;
        case display::MouseButton::middle: return MouseButton::middle;
        case display::MouseButton::x1: return MouseButton::x1;
        case display::MouseButton::x2: return MouseButton::x2;
        case display::MouseButton::none: break;
    }
    return std::nullopt;
}

// Takes the display's word for where the window and its frame are; the client size stays.
void follow_placement(HWND handle, const display::Placement& placement) {
    std::shared_ptr<Window> window = window_table().get(handle);
    if (!window) return;
    const FrameExtents frame{placement.client_origin.x - placement.outer.left,
                             placement.client_origin.y - placement.outer.top,
                             placement.outer.right - (placement.client_origin.x + placement.client_size.width),
                             placement.outer.bottom - (placement.client_origin.y + placement.client_size.height)};
    if (frame.left < 0 || frame.top < 0 || frame.right < 0 || frame.bottom < 0) return;
    note_display_frame(frame);
    std::lock_guard<std::mutex> guard(window->owner->mutex);
    // A place from before a SetWindowPos still under way, or before its move
    // or resize, would undo it; the report of that move or resize follows.
    if (window->placements_underway > 0 || placement.requests < window->placement_asked) return;
    const RECT client = client_rect_locked(*window);
    window->frame = frame;
    window->outer = RECT{placement.outer.left, placement.outer.top,
                         placement.client_origin.x + client.right + frame.right,
                         placement.client_origin.y + client.bottom + frame.bottom};
}

class DisplayEvents final : public display::InputSink {
public:
    void on_key(display::WindowHandle display_window, const display::KeyEvent& event) override {
        HWND window = window_of(display_window);
        if (!window || event.virtual_key == 0 || event.virtual_key > 0xFF) return;
        KeyDetails details;
        details.character = event.pressed ? static_cast<int>(event.character) : -1;
        details.time = event.time_ms;
        deliver_key(window, event.virtual_key, event.scan_code, event.extended, event.pressed, event.was_down,
                    event.state.alt, details);
    }

    void on_pointer(display::WindowHandle display_window, const display::PointerEvent& event) override {
        HWND window = window_of(display_window);
        if (!window) return;
        const ReportedKeyState reported = static_cast<WORD>(display::mouse_key_flags(event.state));
        const int x = event.client.x, y = event.client.y;
        switch (event.action) {
            case display::PointerAction::move: deliver_mouse_move(window, x, y, event.time_ms, reported); break;
            case display::PointerAction::press:
            case display::PointerAction::release:
                if (std::optional<MouseButton> button = button_of(event.button)) {
                    deliver_mouse_button(window, *button, event.action == display::PointerAction::press, x, y,
                                         event.time_ms, reported);
                }
                break;
            case display::PointerAction::wheel:
            case display::PointerAction::horizontal_wheel:
                deliver_mouse_wheel(window, event.action == display::PointerAction::horizontal_wheel,
                                    event.wheel_delta, x, y, event.time_ms, reported);
                break;
        }
    }

    void on_expose(display::WindowHandle display_window, const display::Rect& damaged) override {
        HWND handle = window_of(display_window);
        std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
        if (!window) return;
        const RECT area{damaged.left, damaged.top, damaged.right, damaged.bottom};
        window->surface->expose(area);
        InvalidateRect(handle, &area, FALSE);
    }

    void on_close_request(display::WindowHandle display_window) override {
        if (HWND window = window_of(display_window)) deliver_close(window);
    }

    void on_focus(display::WindowHandle display_window, bool focused) override {
        if (HWND window = window_of(display_window)) deliver_focus(window, focused);
    }

    void on_placement(display::WindowHandle display_window, const display::Placement& placement) override {
        if (HWND window = window_of(display_window)) follow_placement(window, placement);
    }

    void on_display_lost(const char* description) override {
        std::fprintf(stderr, "kelvo: the display is gone (%s); ending the program\n", description);
        std::fflush(stderr);
        run_exit_cleanups();
        std::_Exit(1);
    }
};

}  // namespace

display::InputSink* display_event_sink() {
    static auto* sink = new DisplayEvents;  // never destroyed: the display outlives static objects
    return sink;
}

}  // namespace kelvo::user
