/*
 * Opening the display, the display-window table and the display's frame.
 *
 * The frame is first what the display gives new windows (the headless
 * display's fixed frame; none on X11, where a window manager frames a window
 * only once it is mapped) and then follows every placement the display
 * reports for a window.
 * Depends on: display_link.h, display_events.h, display/choose_display.h, kernel/last_error.h.
 */
#include "platform/user/display_link.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/display/choose_display.h"
#include "platform/kernel/last_error.h"
#include "platform/user/display_events.h"
#include "winbase.h"

namespace kelvo::user {
namespace {

struct Link {
    std::once_flag opened;
    display::Backend* backend = nullptr;  // written once, under `opened`
    std::atomic<display::Backend*> published{nullptr};  // `backend` once it is written
    DWORD open_error = 0;

    std::mutex mutex;  // guards the two below
    std::unordered_map<display::WindowHandle, HWND> windows;
    FrameExtents frame;
};

Link& link() {
    static auto* instance = new Link;  // never destroyed, like the display itself
    return *instance;
}

}  // namespace

display::Backend* display_backend() {
    Link& l = link();
    std::call_once(l.opened, [&l] {
        // Leaked on purpose: the display lives as long as the process.
        l.backend = display::open_display(display_event_sink()).release();
        if (!l.backend) {
            l.open_error = GetLastError() ? GetLastError() : static_cast<DWORD>(ERROR_NOT_SUPPORTED);
            return;
        }
        l.published.store(l.backend);
        const display::FrameExtents frame = l.backend->new_window_frame();
        std::lock_guard<std::mutex> guard(l.mutex);
        l.frame = FrameExtents{frame.left, frame.top, frame.right, frame.bottom};
    });
    if (!l.backend) return platform::fail(l.open_error, static_cast<display::Backend*>(nullptr));
    return l.backend;
}

display::Backend* opened_display_backend() { return link().published.load(); }

void link_display_window(display::WindowHandle display_window, HWND window) {
    std::lock_guard<std::mutex> guard(link().mutex);
    link().windows[display_window] = window;
}

void unlink_display_window(display::WindowHandle display_window) {
    std::lock_guard<std::mutex> guard(link().mutex);
    link().windows.erase(display_window);
}

HWND window_of(display::WindowHandle display_window) {
    std::lock_guard<std::mutex> guard(link().mutex);
    auto it = link().windows.find(display_window);
    return it == link().windows.end() ? nullptr : it->second;
}

display::WindowHandle display_window_of(HWND window) {
    std::lock_guard<std::mutex> guard(link().mutex);
    for (const auto& [display_window, shown] : link().windows)
        if (shown == window) return display_window;
    return nullptr;
}

std::vector<HWND> display_windows() {
    std::lock_guard<std::mutex> guard(link().mutex);
    std::vector<HWND> windows;
    windows.reserve(link().windows.size());
    for (const auto& entry : link().windows) windows.push_back(entry.second);
    return windows;
}

FrameExtents display_frame() {
    display_backend();
    std::lock_guard<std::mutex> guard(link().mutex);
    return link().frame;
}

void note_display_frame(const FrameExtents& frame) {
    std::lock_guard<std::mutex> guard(link().mutex);
    link().frame = frame;
}

}  // namespace kelvo::user
