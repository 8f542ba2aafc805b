/*
 * The console window (see console_window.h): its thread, its procedure, and
 * the surface that carries its show state and place to the terminal's window.
 *
 * The terminal's window is adopted from the display (another program's
 * window: it can be shown, hidden, moved and asked where it is; the display
 * finds the top-level window when a terminal names an inner one). Hiding it
 * is remembered, so that however the process ends the terminal comes back.
 * Without a known terminal window (no X11 display, or a terminal that does
 * not say which window it is) the window calls only keep their own record.
 * The console window has no picture of its own: it never paints.
 * Depends on: console_window.h, console_input.h, terminal_guard.h,
 * user/hosted_window.h, user/display_link.h, user/key_character.h, kernel/last_error.h.
 */
#include "platform/console/console_window.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/console/console_input.h"
#include "platform/console/terminal_guard.h"
#include "platform/kernel/last_error.h"
#include "platform/user/display_link.h"
#include "platform/user/hosted_window.h"
#include "platform/user/key_character.h"
#include "windows.h"

namespace kelvo::console {
namespace {

constexpr char kClassName[] = "ConsoleWindowClass";
// Asks the console window's thread to destroy the window and end.
constexpr UINT kCloseConsoleWindow = WM_USER + 0x7C0;

// The console window's presence: the terminal's own window, or nothing.
class TerminalSurface final : public user::WindowSurface {
public:
    TerminalSurface(display::Backend* backend, display::WindowHandle terminal)
        : backend_(backend), terminal_(terminal) {}

    void close() override {
        restore();
        if (terminal_) backend_->destroy_window(terminal_);  // forgets it; the window stays
    }

    // NOTE: showing, hiding and moving the terminal wait until the server has
    // done them: a program often ends right after giving the terminal back,
    // and what it asked for last must not go with it.
    void show(bool visible, bool minimized) override {
        if (!terminal_) return;
        if (!visible) {
            guard_terminal_against_signals();
            note_hidden(true);
            backend_->hide_window(terminal_);
        } else {
            if (minimized) {
                backend_->minimize_window(terminal_);
            } else {
                backend_->show_window(terminal_);
            }
            note_hidden(false);
        }
        backend_->sync();
    }

    std::uint64_t place(const RECT& outer, int, int) override {
        if (!terminal_) return 0;
        const std::uint64_t number = backend_->move_window(terminal_, display::Point{outer.left, outer.top});
        backend_->sync();
        return number;
    }

    std::optional<RECT> current_outer() override {
        if (!terminal_) return std::nullopt;
        const std::optional<display::Rect> outer = backend_->outer_rect(terminal_);
        if (!outer) return std::nullopt;
        return RECT{outer->left, outer->top, outer->right, outer->bottom};
    }

    HDC get_dc(const RECT*) override { return platform::fail(ERROR_NOT_SUPPORTED, HDC{nullptr}); }
    bool release_dc(HDC) override { return false; }
    bool fill_background(HDC, HBRUSH) override { return false; }
    void expose(const RECT&) override {}
    void flush() override {}

    // Shows the terminal's window again if it is hidden through the console window.
    void restore() {
        if (!terminal_ || !hidden_.exchange(false)) return;
        backend_->show_window(terminal_);
        backend_->sync();
        note_terminal_window_hidden(false);
    }

    bool hidden() const { return hidden_.load(); }

private:
    void note_hidden(bool hidden) {
        hidden_.store(hidden);
        note_terminal_window_hidden(hidden);
    }

    display::Backend* const backend_;
    const display::WindowHandle terminal_;
    std::atomic<bool> hidden_{false};
};

struct Registry {
    std::mutex mutex;
    std::shared_ptr<TerminalSurface> surface;  // the live console window's; guarded by mutex
};

Registry& registry() {
    static auto* instance = new Registry;  // never destroyed: used while the process ends
    return *instance;
}

std::shared_ptr<TerminalSurface> current_surface() {
    std::lock_guard<std::mutex> guard(registry().mutex);
    return registry().surface;
}

LRESULT CALLBACK console_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            console_key(message, wparam, lparam, user::reported_key_character(message, wparam, lparam));
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP: console_key(message, wparam, lparam, user::kNoCharacter); return 0;
        case WM_CLOSE:
            // The console closes and its program with it; the exit handlers put the terminal back.
            std::exit(0);
        case kCloseConsoleWindow: DestroyWindow(window); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

struct ThreadStart {
    std::uint64_t terminal_window;
    RECT tracked_outer;
    bool being_shown;
    HANDLE ready;
    HWND window = nullptr;  // set by the thread before `ready`
    DWORD error = ERROR_SUCCESS;
};

// Adopts the terminal's window, if it can be had; null otherwise.
display::WindowHandle adopt_terminal_window(display::Backend* backend, std::uint64_t id) {
    return backend && id ? backend->adopt_foreign_window(id) : nullptr;
}

DWORD WINAPI console_window_thread(LPVOID parameter) {
    auto* start = static_cast<ThreadStart*>(parameter);
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = console_window_proc;
    window_class.lpszClassName = kClassName;
    RegisterClassExA(&window_class);  // fails harmlessly when an earlier console registered it

    display::Backend* backend = start->terminal_window ? user::display_backend() : nullptr;
    const display::WindowHandle terminal = adopt_terminal_window(backend, start->terminal_window);
    RECT outer = start->tracked_outer;
    bool visible = true;
    if (terminal) {
        if (std::optional<display::Rect> where = backend->outer_rect(terminal))
            outer = RECT{where->left, where->top, where->right, where->bottom};
        visible = start->being_shown || backend->is_mapped(terminal).value_or(true);
    }
    auto surface = std::make_shared<TerminalSurface>(backend, terminal);
    char title[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, title, sizeof title);
    const HWND window = user::create_hosted_window(kClassName, title, outer, visible,
                                                   [&](HWND) -> std::shared_ptr<user::WindowSurface> { return surface; });
    if (window) {
        std::lock_guard<std::mutex> guard(registry().mutex);
        registry().surface = surface;
    } else {
        start->error = GetLastError();
        if (terminal) backend->destroy_window(terminal);
    }
    start->window = window;
    SetEvent(start->ready);  // `start` belongs to the waiting thread from here on
    if (!window) return 1;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

}  // namespace

HWND open_console_window(std::uint64_t terminal_window, const RECT& tracked_outer, bool being_shown) {
    ThreadStart start{terminal_window, tracked_outer, being_shown, CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    if (!start.ready) return nullptr;
    HANDLE thread = CreateThread(nullptr, 0, console_window_thread, &start, 0, nullptr);
    if (thread) {
        WaitForSingleObject(start.ready, INFINITE);
        CloseHandle(thread);
    }
    CloseHandle(start.ready);
    if (!thread) return nullptr;
    if (!start.window) SetLastError(start.error);
    return start.window;
}

void close_console_window(HWND window) {
    DWORD thread_id = GetWindowThreadProcessId(window, nullptr);
    if (!thread_id) return;
    std::shared_ptr<TerminalSurface> surface;
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        surface.swap(registry().surface);
    }
    if (surface) surface->restore();
    // NOTE: SendMessage waits until the window's thread has destroyed it.
    SendMessageA(window, kCloseConsoleWindow, 0, 0);
}

void restore_terminal_window() {
    if (std::shared_ptr<TerminalSurface> surface = current_surface()) surface->restore();
}

bool terminal_window_hidden() {
    std::shared_ptr<TerminalSurface> surface = current_surface();
    return surface && surface->hidden();
}

}  // namespace kelvo::console
