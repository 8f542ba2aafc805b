/*
 * A window's presence outside the message system: the client-area pixels its
 * DCs draw into and the display window that shows them.
 *
 * The window calls keep the state (visibility, rectangles) and tell the
 * surface about each change; the surface carries it to the display. DCs from
 * GetDC and BeginPaint come from here; what they draw reaches the display
 * within a few milliseconds, and at the latest when the DC is released or the
 * window's thread next waits for messages.
 * Thread safety: every member may be called from any thread.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_WINDOW_SURFACE_H
#define KELVO_PLATFORM_USER_WINDOW_SURFACE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "windef.h"

namespace kelvo::user {

class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    // The surface for a new window, hidden; null (last error set) when it cannot be made.
    static std::shared_ptr<WindowSurface> create(HWND window, DWORD style, UINT class_style, const RECT& outer,
                                                 int client_width, int client_height, const std::string& title);

    // The window has gone: the display window closes and its DCs are freed.
    virtual void close() = 0;
    virtual void show(bool visible, bool minimized) = 0;
    // The outer rectangle (screen coordinates) and the client size that goes
    // with it. Returns the display's number of the last move or resize it
    // asked for (see display::Placement::requests), 0 when it asked for none.
    virtual std::uint64_t place(const RECT& outer, int client_width, int client_height) = 0;
    // Where the window is now (outer rectangle, screen coordinates) when
    // someone other than its window calls may have moved it; empty when only
    // they move it.
    virtual std::optional<RECT> current_outer() { return std::nullopt; }

    // A DC drawing into the client area, clipped to `clip` (client coordinates) or
    // to the whole client area when null. Null (last error set) on failure.
    virtual HDC get_dc(const RECT* clip) = 0;
    // Gives back a DC from get_dc; false when `dc` is not one of this surface's.
    virtual bool release_dc(HDC dc) = 0;
    // Covers the part of the client area that `dc` may draw into with a brush.
    virtual bool fill_background(HDC dc, HBRUSH brush) = 0;
    // The display lost this part of the window's picture: show it again.
    virtual void expose(const RECT& area) = 0;
    // Pushes drawing not yet shown to the display.
    virtual void flush() = 0;
};

}  // namespace kelvo::user

#endif
