#include "graphics/host/window_thread.h"

#include <mbstring.h>

#include "graphics/draw/wrapping.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/window_proc.h"

namespace {

constexpr const char* kWindowClass = "KelvoWnd";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kStyleWithoutMinimize = WS_CAPTION | WS_SYSMENU;

// The last occurrence of `c` in `s` by characters of the ANSI code page, or null.
unsigned char* last_char(char* s, unsigned char c) {
    return _mbsrchr(reinterpret_cast<unsigned char*>(s), c);
}

}  // namespace

char* window_title_from_path(char* path) {
    char* name = path;
    // '\' separates directories; on POSIX hosts '/' does too.
    for (unsigned char separator : {static_cast<unsigned char>('\\'), static_cast<unsigned char>('/')}) {
        unsigned char* found = last_char(path, separator);
        if (found && reinterpret_cast<char*>(found) + 1 > name) name = reinterpret_cast<char*>(found) + 1;
    }
    // A leading '.' starts a name rather than an extension.
    unsigned char* dot = last_char(name, '.');
    if (dot && reinterpret_cast<char*>(dot) != name) *dot = '\0';
    return name;
}

DWORD WINAPI graph_window_thread(LPVOID param) {
    WindowThreadParams& params = *static_cast<WindowThreadParams*>(param);
    GraphicsContext& context = graphics_context;
    WindowSurface& surface = *context.window_surface_ptr;

    if (params.x == -1) params.x = CW_USEDEFAULT;
    if (params.y == -1) params.y = CW_USEDEFAULT;

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA window_class{};
    // NOTE: the platform takes only the size of the record as compiled for it
    // (48 bytes on 32-bit Windows, 80 on 64-bit).
    window_class.cbSize = sizeof(WNDCLASSEXA);
    window_class.style = CS_DBLCLKS | (params.close_disabled ? CS_NOCLOSE : 0);
    window_class.lpfnWndProc = graph_window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kWindowClass;

    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    HICON icon = ExtractIconA(instance, path, 0);
    window_class.hIcon = icon;
    // The thread of an earlier graphics mode unregistered the class as it
    // ended, and graph_close waited for that.
    RegisterClassExA(&window_class);

    const char* title = window_title_from_path(path);
    DWORD style = params.minimize_disabled ? kStyleWithoutMinimize : kStyle;
    RECT outer = {0, 0, surface.width, surface.height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    // An absurd size wraps rather than overflows on its way to the platform,
    // which refuses the window, or graph_open its surface.
    HWND window = CreateWindowExA(0, kWindowClass, title, style, params.x, params.y,
                                  wrapping_sub(outer.right, outer.left), wrapping_sub(outer.bottom, outer.top),
                                  nullptr, nullptr, instance, nullptr);
    {
        // A mouse read on another thread looks at it under the lock.
        EnterCriticalSection(&context.lock);
        surface.hwnd = window;
        LeaveCriticalSection(&context.lock);
    }

    if (window) {
        if (params.x != CW_USEDEFAULT) ShowWindow(context.console_window, SW_HIDE);
        ShowWindow(window, SW_SHOW);
    }
    // graph_open goes on from here; `params` is not touched again.
    SetEvent(surface.ready_event);
    // Without a window there is nothing to serve: the thread ends at once
    // rather than wait in a message loop for ever.
    if (window) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    UnregisterClassA(kWindowClass, instance);
    // NOTE: the class shows its icon for as long as it is registered.
    if (icon) DestroyIcon(icon);
    return 0;
}
