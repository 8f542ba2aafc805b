/*
 * The window object behind an HWND, the table of live windows, and the calls
 * every part of the user-interface family shares to reach them.
 *
 * A window belongs to the thread that created it: its messages go to that
 * thread's queue, and its mutable state is guarded by that queue's mutex (so
 * one lock covers a thread's windows and messages and a paint check sees a
 * consistent picture). The class, the owner and the styles never change.
 * The outer rectangle is in screen coordinates; the client area is what the
 * window's frame leaves inside it. The frame starts as the frame model says
 * and follows what the display reports once the window is on the screen.
 * Depends on: winuser.h, common/handle_table.h, frame_model.h, window_class.h, thread_queue.h.
 */
#ifndef KELVO_PLATFORM_USER_WINDOW_H
#define KELVO_PLATFORM_USER_WINDOW_H

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/handle_table.h"
#include "platform/user/frame_model.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_class.h"
#include "winuser.h"

namespace kelvo::user {

class WindowSurface;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> window_class;
    std::shared_ptr<ThreadQueue> owner;
    DWORD style = 0;
    DWORD ex_style = 0;

    // Guarded by owner->mutex.
    RECT outer{0, 0, 0, 0};
    FrameExtents frame;
    std::string title;
    bool visible = false;
    bool minimized = false;
    bool destroying = false;
    RECT update{0, 0, 0, 0};  // the update region, kept as the rectangle that bounds it; empty when valid
    bool erase_due = false;
    // SetWindowPos keeps a report of the window's place made before its
    // latest move or resize from taking the new place back.
    std::uint64_t placement_asked = 0;  // the display's number of that latest move or resize
    int placements_underway = 0;        // SetWindowPos calls that have not got their number yet

    // Set by CreateWindowExA before the window can be shown or its handle is
    // returned, and never changed after; the surface guards its own state.
    std::shared_ptr<WindowSurface> surface;

    bool owned_by_caller() const;
};

platform::HandleTable<Window>& window_table();

// The live window behind a handle, or null (last error ERROR_INVALID_WINDOW_HANDLE).
std::shared_ptr<Window> find_window(HWND handle);

// Calls the window's procedure on the calling thread.
LRESULT call_procedure(const Window& window, UINT message, WPARAM wparam, LPARAM lparam);

// The client rectangle (0, 0, width, height) that a frame leaves of an outer rectangle.
RECT client_rect_for(const RECT& outer, const FrameExtents& frame);

// The window's client rectangle (0, 0, width, height); owner->mutex is held.
inline RECT client_rect_locked(const Window& window) { return client_rect_for(window.outer, window.frame); }

// The client area's top-left corner in screen coordinates; owner->mutex is held.
POINT client_origin_locked(const Window& window);

// Marks the whole client area invalid with the background due for erasing; owner->mutex is held.
void invalidate_all_locked(Window& window);

// Removes a window from the table, its owner's list and its class, without
// calling its procedure. Its handle is stale afterwards.
void retire_window(const std::shared_ptr<Window>& window);

inline bool rect_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace kelvo::user

#endif
