// Graphics mode: the console hand-over, the start of the window thread, the
// window's DC and backing bitmap, and the way back.
#include "graphics/host/window_lifecycle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_mode.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/window_proc.h"
#include "graphics/host/window_thread.h"

namespace {

// Gives back a console that graph_open allocated: closes the reopened streams and frees it.
void give_back_allocated_console() {
    GraphicsContext& context = graphics_context;
    WindowSurface& surface = *context.window_surface_ptr;
    if (surface.console_existed || !context.console_window) return;
    // NOTE: freopen may have failed; fclose of a null stream is not allowed.
    if (surface.console_out) std::fclose(surface.console_out);
    if (surface.console_in) std::fclose(surface.console_in);
    surface.console_out = nullptr;
    surface.console_in = nullptr;
    FreeConsole();
    context.console_window = nullptr;
}

// Gives the window's DC back, deleting the pen, brush and font that graph_open
// and the drawing calls selected into it: they are the program's, and
// ReleaseDC leaves them alive. Under the context lock.
void release_window_dc(HWND window, HDC dc) {
    if (!dc) return;
    // NOTE: deleting a stock object does nothing, so a DC that holds one already is fine.
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(dc, GetStockObject(NULL_BRUSH)));
    DeleteObject(SelectObject(dc, GetStockObject(SYSTEM_FONT)));
    ReleaseDC(window, dc);
}

// The number of pixel words the surface's bitmap really holds.
std::size_t bitmap_pixel_count(const Surface& surface) {
    BITMAP info{};
    if (!surface.bitmap || !surface.pixels || GetObjectA(surface.bitmap, sizeof info, &info) != sizeof info) return 0;
    return static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight);
}

// Whether the surface's bitmap is one of width x height: the platform may refuse one of a size it cannot hold.
bool has_bitmap_of_size(const Surface& surface, int width, int height) {
    BITMAP info{};
    if (!surface.bitmap || GetObjectA(surface.bitmap, sizeof info, &info) != sizeof info) return false;
    return info.bmWidth == width && (info.bmHeight == height || info.bmHeight == -height);
}

// Gives the window surface the size it had before a graph_open that failed.
void restore_surface_size(int width, int height) {
    WindowSurface& surface = *graphics_context.window_surface_ptr;
    ContextLock guard;
    surface.width = width;
    surface.height = height;
}

}  // namespace

HWND open_graphics_mode(int width, int height, int flags) {
    GraphicsContext& context = graphics_context;
    WindowSurface& surface = *context.window_surface_ptr;
    if (surface.hwnd) close_graphics_mode();
    // No window can have a size of nothing or less.
    if (width <= 0 || height <= 0) return nullptr;

    int old_width, old_height;
    {
        // The window thread sizes the client area from these. An earlier
        // window thread may still repaint from the surface, so under the lock.
        ContextLock guard;
        old_width = surface.width;
        old_height = surface.height;
        surface.width = width;
        surface.height = height;
    }

    context.console_window = GetConsoleWindow();
    surface.console_existed = context.console_window != nullptr;
    bool console_visible = (flags & GRAPH_CONSOLE_VISIBLE) != 0;
    if (!surface.console_existed && console_visible) {
        AllocConsole();
        surface.console_out = std::freopen("CONOUT$", "w+t", stdout);
        surface.console_in = std::freopen("CONIN$", "r+t", stdin);
        context.console_window = GetConsoleWindow();
    }
    WindowThreadParams params{-1, -1, false, false};
    if (surface.console_existed && !console_visible) {
        RECT console{};
        GetWindowRect(context.console_window, &console);
        params.x = std::max<LONG>(console.left, 0);
        params.y = std::max<LONG>(console.top, 0);
    }
    params.close_disabled = (flags & GRAPH_CLOSE_DISABLED) != 0;
    params.minimize_disabled = (flags & GRAPH_MINIMIZE_DISABLED) != 0;

    // The wait below must take the new thread's signal, not a stale one.
    ResetEvent(surface.ready_event);
    DWORD thread_id = 0;
    HANDLE thread = CreateThread(nullptr, 0, graph_window_thread, &params, 0, &thread_id);
    if (thread) WaitForSingleObject(surface.ready_event, INFINITE);
    if (!surface.hwnd) {
        // No thread or no window: nothing to draw on. A thread without a
        // window ends at once. Leave the system as it was found.
        if (thread) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        restore_surface_size(old_width, old_height);
        give_back_allocated_console();
        return nullptr;
    }

    bool sized;
    {
        ContextLock guard;
        // Kept until graph_close has seen the thread end.
        surface.window_thread = thread;
        surface.window_thread_id = thread_id;
        surface.window_dc = GetDC(surface.hwnd);
        surface.Surface::resize(width, height);
        sized = has_bitmap_of_size(surface, width, height);
    }
    if (!sized) {
        // A window whose surface the platform refuses (too large) cannot be
        // drawn on: it goes as graph_close would end it, and the console comes back.
        close_graphics_mode();
        restore_surface_size(old_width, old_height);
        return nullptr;
    }
    // Ctrl+C no longer interrupts the process; nothing undoes this. Only now:
    // a graph_open that fails leaves the console's handling as it found it.
    if (context.console_window) SetConsoleCtrlHandler(nullptr, TRUE);
    select_draw_target(nullptr);
    context.current_surface->reset();
    {
        ContextLock guard;
        // A new window shows what is drawn at once, whatever batch a program began without one.
        context.batch_drawing = false;
        // Counted from the bitmap itself: a refused resize leaves a smaller (or no) bitmap.
        std::size_t count = bitmap_pixel_count(surface);
        if (count) std::memset(surface_pixels(nullptr), 0, count * sizeof(std::uint32_t));
    }
    flush_window_surface();
    return surface.hwnd;
}

void close_graphics_mode() {
    GraphicsContext& context = graphics_context;
    WindowSurface& surface = *context.window_surface_ptr;
    HWND window;
    HANDLE thread;
    bool on_window_thread;
    {
        // Claim the window and take its DC away under the lock: a drawing call
        // in progress on another thread finishes with the DC first, and one
        // that follows finds it gone.
        ContextLock guard;
        window = surface.hwnd;
        if (!window || surface.closing) return;
        surface.closing = true;
        thread = surface.window_thread;
        on_window_thread = GetCurrentThreadId() == surface.window_thread_id;
        release_window_dc(window, surface.window_dc);
        surface.window_dc = nullptr;
        context.window_dc = nullptr;
    }

    give_back_allocated_console();

    RECT window_rect{};
    bool console_hidden = context.console_window && !IsWindowVisible(context.console_window);
    if (console_hidden) GetWindowRect(window, &window_rect);

    ShowWindow(window, SW_HIDE);
    if (on_window_thread) {
        // The user closed the window: WM_DESTROY ends the program, here or
        // through the console.
        DestroyWindow(window);
    } else if (PostMessageA(window, WM_GRAPH_CLOSE, 0, 0)) {
        // NOTE: the platform destroys a window only on the thread that created
        // it. That thread destroys it on this request and then ends, and its
        // end is waited for here: its window, its class and everything the
        // window held are gone once graph_close returns. The lock is not held:
        // the window thread may want it for a last repaint.
        WaitForSingleObject(thread, INFINITE);
    }
    {
        ContextLock guard;
        // A graph_open on another thread may have made the next window meanwhile.
        if (surface.hwnd == window) {
            surface.hwnd = nullptr;
            surface.window_thread = nullptr;
            surface.window_thread_id = 0;
        }
        surface.closing = false;
    }
    // On the window thread, too: nothing is going to wait for it.
    CloseHandle(thread);

    if (console_hidden && context.console_window && !IsWindowVisible(context.console_window)) {
        SetWindowPos(context.console_window, nullptr, window_rect.left, window_rect.top, -1, -1, SWP_NOSIZE);
        ShowWindow(context.console_window, SW_SHOW);
    }
}

void select_draw_target(Surface* target) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    if (!target) {
        context.current_surface = context.window_surface_ptr;
        context.current_ops = &context.screen_ops;
        context.window_dc = context.window_surface_ptr->window_dc;
        context.target_dc = context.window_surface_ptr->memory_dc;
    } else {
        context.current_surface = target;
        context.current_ops = &context.surface_ops;
        context.window_dc = nullptr;
        context.target_dc = target->memory_dc;
    }
}

void flush_window_surface() {
    GraphicsContext& context = graphics_context;
    const WindowSurface& surface = *context.window_surface_ptr;
    ContextLock guard;
    SetWorldTransform(context.target_dc, &context.identity_transform);
    SetWorldTransform(context.window_dc, &context.identity_transform);
    BitBlt(context.window_dc, 0, 0, surface.width, surface.height, context.target_dc, 0, 0, SRCCOPY);
    SetWorldTransform(context.target_dc, &surface.transform);
    SetWorldTransform(context.window_dc, &surface.transform);
}

std::uint32_t* surface_pixels(Surface* surface) {
    return surface ? surface->pixels : graphics_context.window_surface_ptr->pixels;
}
