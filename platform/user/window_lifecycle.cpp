/*
 * CreateWindowExA, DestroyWindow and IsWindow.
 *
 * Creation sends WM_NCCREATE then WM_CREATE to the procedure on the calling
 * thread, which becomes the window's owner. lParam of both points to a record
 * laid out as the platform's CREATESTRUCTA (lpCreateParams first). A window
 * that WM_NCCREATE refuses (FALSE) gets WM_NCDESTROY; one that WM_CREATE
 * refuses (-1) gets WM_DESTROY and WM_NCDESTROY; either way creation returns
 * NULL and the last error is whatever the procedure left. CW_USEDEFAULT as x
 * places windows in a cascade of 8 steps of 24 pixels from (0, 0) (y is then
 * ignored); as width it gives a 640 x 480 outer size (height is then ignored).
 * Negative sizes count as 0; a client area wider or taller than the display
 * allows (8192), or a position beyond +-30000, is refused (ERROR_INVALID_PARAMETER).
 * Unsupported (ERROR_NOT_SUPPORTED): child windows (WS_CHILD), owner windows
 * (a parent for a top-level window) and menus.
 *
 * Destruction is for the owning thread only (others get ERROR_ACCESS_DENIED
 * and the window stays). It hides the window, sends WM_DESTROY then
 * WM_NCDESTROY, and only then makes the handle stale, so the procedure can
 * still use its window during both. DestroyWindow called again from inside
 * them returns TRUE and does nothing more.
 * Depends on: window.h, frame_model.h, window_surface.h, display/display.h (limits), kernel/last_error.h.
 */
#include <atomic>
#include <climits>
#include <functional>

#include "platform/display/display.h"
#include "platform/kernel/last_error.h"
#include "platform/user/frame_model.h"
#include "platform/user/hosted_window.h"
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 8;
constexpr int kMaxCoordinate = display::kMaxCoordinate;

// What WM_NCCREATE and WM_CREATE point to, in CREATESTRUCTA's layout.
struct CreationRecord {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

std::atomic<unsigned> default_placements{0};

// The outer rectangle asked for, with CW_USEDEFAULT resolved; false when the request is absurd.
bool resolve_outer(int x, int y, int width, int height, const FrameExtents& frame, RECT& outer) {
    if (x == CW_USEDEFAULT) {
        const int step = static_cast<int>(default_placements.fetch_add(1) % kCascadeSteps) * kCascadeStep;
        x = step;
        y = step;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width - frame.left - frame.right > display::kMaxClientExtent ||
        height - frame.top - frame.bottom > display::kMaxClientExtent)
        return false;
    if (x < -kMaxCoordinate || x > kMaxCoordinate || y < -kMaxCoordinate || y > kMaxCoordinate) return false;
    outer = RECT{x, y, x + width, y + height};
    return true;
}

// Sends WM_DESTROY (when asked) and WM_NCDESTROY, then removes the window.
void finish_window(const std::shared_ptr<Window>& window, bool send_destroy) {
    if (send_destroy) call_procedure(*window, WM_DESTROY, 0, 0);
    call_procedure(*window, WM_NCDESTROY, 0, 0);
    retire_window(window);
}

// Marks the window as going; false when it already was.
bool begin_destruction(Window& window) {
    std::lock_guard<std::mutex> guard(window.owner->mutex);
    if (window.destroying) return false;
    window.destroying = true;
    window.visible = false;
    window.update = RECT{0, 0, 0, 0};
    return true;
}

struct CreationRequest {
    LPCSTR class_name;
    LPCSTR window_name;
    DWORD style;
    DWORD ex_style;
    RECT outer;
    FrameExtents frame;
    HINSTANCE instance;
    LPVOID param;
};

using SurfaceMaker = std::function<std::shared_ptr<WindowSurface>(const Window& window, const RECT& client)>;

// Makes a top-level window with its surface from `make_surface` and runs its creation messages.
HWND create_window(const CreationRequest& request, const SurfaceMaker& make_surface) {
    using platform::fail;
    const RECT& outer = request.outer;
    std::shared_ptr<WindowClass> window_class = acquire_class_for_window(request.class_name);
    if (!window_class) return nullptr;

    auto window = std::make_shared<Window>();
    window->window_class = window_class;
    window->owner = current_queue();
    window->style = request.style & ~static_cast<DWORD>(WS_VISIBLE);
    window->ex_style = request.ex_style;
    window->outer = outer;
    window->frame = request.frame;
    window->title = request.window_name ? request.window_name : "";
    window->handle = static_cast<HWND>(window_table().add(window));
    if (!window->handle) {
        release_class_for_window(*window_class);
        return fail(ERROR_NOT_ENOUGH_MEMORY, HWND{nullptr});
    }
    window->surface = make_surface(*window, client_rect_for(outer, request.frame));
    {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        window->owner->windows.push_back(window);
    }
    if (!window->surface) {
        const DWORD error = GetLastError();
        retire_window(window);
        return fail(error, HWND{nullptr});
    }

    CreationRecord record{request.param,
                          request.instance,
                          nullptr,
                          nullptr,
                          static_cast<int>(outer.bottom - outer.top),
                          static_cast<int>(outer.right - outer.left),
                          static_cast<int>(outer.top),
                          static_cast<int>(outer.left),
                          static_cast<LONG>(request.style),
                          request.window_name,
                          request.class_name,
                          request.ex_style};
    const LPARAM record_param = reinterpret_cast<LPARAM>(&record);
    if (!call_procedure(*window, WM_NCCREATE, 0, record_param)) {
        if (begin_destruction(*window)) finish_window(window, false);
        return nullptr;
    }
    if (!IsWindow(window->handle)) return nullptr;
    if (call_procedure(*window, WM_CREATE, 0, record_param) == -1) {
        if (begin_destruction(*window)) finish_window(window, true);
        return nullptr;
    }
    if (!IsWindow(window->handle)) return nullptr;
    if (request.style & WS_VISIBLE) ShowWindow(window->handle, SW_SHOW);
    return window->handle;
}

}  // namespace

HWND create_hosted_window(LPCSTR class_name, LPCSTR title, const RECT& outer, bool visible,
                          const HostedSurfaceMaker& make_surface) {
    const CreationRequest request{class_name, title, WS_POPUP, 0, outer, FrameExtents{}, nullptr, nullptr};
    HWND handle = create_window(request, [&](const Window& window, const RECT&) { return make_surface(window.handle); });
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (window && visible) {
        std::lock_guard<std::mutex> guard(window->owner->mutex);
        window->visible = true;
    }
    return handle;
}

}  // namespace kelvo::user

extern "C" {

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    if ((style & WS_CHILD) || parent || menu) return fail(ERROR_NOT_SUPPORTED, HWND{nullptr});
    const FrameExtents frame = frame_extents(style, ex_style);
    RECT outer{};
    if (!resolve_outer(x, y, width, height, frame, outer)) return fail(ERROR_INVALID_PARAMETER, HWND{nullptr});
    const CreationRequest request{class_name, window_name, style, ex_style, outer, frame, instance, param};
    return create_window(request, [&](const Window& window, const RECT& client) {
        return WindowSurface::create(window.handle, window.style, window.window_class->style, outer, client.right,
                                     client.bottom, window.title);
    });
}



BOOL WINAPI DestroyWindow(HWND handle) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    std::shared_ptr<Window> window = find_window(handle);
    if (!window) return FALSE;
    if (!window->owned_by_caller()) return fail(ERROR_ACCESS_DENIED, FALSE);
    if (!begin_destruction(*window)) return TRUE;
    window->surface->show(false, false);
    finish_window(window, true);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    return handle && kelvo::user::window_table().get(handle) ? TRUE : FALSE;
}

}  // extern "C"
