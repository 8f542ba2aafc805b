/*
 * The process's console: GetConsoleWindow, AllocConsole and FreeConsole, and
 * putting the terminal back when the process ends.
 *
 * A process started from a terminal has that terminal (its controlling
 * terminal) as its console, found on first need. Its window is the terminal's
 * X11 window when the terminal names it in WINDOWID (as xterm does), and a
 * tracked rectangle the terminal's size otherwise (taken from the pixel size
 * the terminal reports, else 8 x 16 pixels per cell). A process without one
 * gets a new console from AllocConsole: a pseudo-terminal in xterm on the X
 * display. FreeConsole gives the console up: the process has none until
 * AllocConsole, and an xterm it allocated goes away.
 * At exit (after every exit handler registered later, the graphics layer's
 * included) the terminal's input mode and its window are put back and an
 * allocated xterm is ended; when the display is lost, the input mode is.
 * Unsupported: AllocConsole when the process already has a console fails
 * with ERROR_ACCESS_DENIED, as on the platform.
 * Depends on: console.h, console_window.h, console_input.h, terminal_mode.h,
 * terminal_emulator.h, user/exit_cleanup.h, user/input.h, user/display_link.h,
 * user/thread_queue.h, kernel/last_error.h.
 */
#include "platform/console/console.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/console/console_input.h"
#include "platform/console/console_window.h"
#include "platform/console/terminal_emulator.h"
#include "platform/console/terminal_mode.h"
#include "platform/kernel/last_error.h"
#include "platform/user/display_link.h"
#include "platform/user/exit_cleanup.h"
#include "platform/user/input.h"
#include "platform/user/thread_queue.h"
#include "windows.h"

namespace kelvo::console {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
constexpr ULONGLONG kExitGraceMs = 5000;

struct Console {
    std::mutex mutex;
    // Guarded by mutex.
    bool probed = false;       // the controlling terminal has been looked for
    bool keys_from_windows = false;  // started without a terminal: see console_keys_from_windows
    int fd = -1;               // the console's terminal; -1: no console
    std::string path;
    std::uint64_t terminal_window = 0;
    HWND window = nullptr;
    // Read by exit handlers without the mutex.
    std::atomic<pid_t> emulator{-1};
};

Console& console() {
    static auto* instance = new Console;  // never destroyed: exit handlers use it
    return *instance;
}

// The terminal's window id from WINDOWID; 0 when it is not given.
std::uint64_t window_id_from_environment() {
    const char* text = std::getenv("WINDOWID");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(text, &end, 0);
    return *end == '\0' ? id : 0;
}

// Where a console window without a known terminal window is taken to be.
RECT tracked_outer(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = winsize{};
    const int columns = size.ws_col ? size.ws_col : kDefaultColumns;
    const int rows = size.ws_row ? size.ws_row : kDefaultRows;
    const int width = size.ws_xpixel ? size.ws_xpixel : columns * kCellWidth;
    const int height = size.ws_ypixel ? size.ws_ypixel : rows * kCellHeight;
    return RECT{0, 0, width, height};
}

void restore_after_display_loss() {
    restore_input_mode_now();
    stop_terminal_emulator(console().emulator.load(), false);
}

void window_key(UINT message, WPARAM virtual_key, LPARAM key_data, int character) {
    // Ctrl+Break is a signal, not a key, as the graphics layer forwards keys.
    if ((virtual_key & 0xFF) != VK_CANCEL) console_key(message, virtual_key, key_data, character);
}

// Starts or stops taking console input from every window's keys; the mutex is held.
void take_keys_from_windows_locked(Console& c, bool taken) {
    if (c.keys_from_windows == taken) return;
    c.keys_from_windows = taken;
    user::observe_keys(taken ? window_key : nullptr);
}

// Attaches to the controlling terminal the first time; the mutex is held.
void probe_locked(Console& c) {
    if (c.probed) return;
    c.probed = true;
    user::add_exit_cleanup(restore_after_display_loss);
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        take_keys_from_windows_locked(c, true);
        return;
    }
    c.fd = fd;
    const char* name = ttyname(fd);
    c.path = name ? name : "/dev/tty";
    c.terminal_window = window_id_from_environment();
}

// Gives the console up; the mutex is held.
void release_locked(Console& c) {
    if (c.window) close_console_window(c.window);
    if (c.fd >= 0) close(c.fd);
    c.fd = -1;
    c.path.clear();
    c.terminal_window = 0;
    c.window = nullptr;
    stop_terminal_emulator(c.emulator.exchange(-1), true);
    clear_console_input();
}

void restore_at_exit() {
    restore_input_mode_now();
    restore_terminal_window();
    stop_terminal_emulator(console().emulator.load(), false);
}

// NOTE: registered before any ordinary static constructor runs, so that it runs
// after every exit handler registered by them (the graphics layer's shows the
// terminal's window at the graphics window's place first).
__attribute__((constructor(101))) void register_exit_restore() { std::atexit(restore_at_exit); }

}  // namespace

int open_console_terminal() {
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    return c.fd >= 0 ? fcntl(c.fd, F_DUPFD_CLOEXEC, 0) : -1;
}

bool console_keys_from_windows() {
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    return c.keys_from_windows;
}

bool window_keys_can_come() {
    display::Backend* backend = user::opened_display_backend();
    if (!backend || std::string_view(backend->name()) == "headless") return false;
    for (HWND window : user::display_windows()) {
        if (IsWindow(window)) return true;
    }
    // NOTE: a window whose closing ends the program (the graphics layer's
    // calls exit() from WM_DESTROY) goes with its thread's end inside exit(),
    // before the exit handlers run; the read must not give up meanwhile and
    // let the program run on. Such windows count a while longer: the process
    // is gone long before, and a thread that merely ended with its windows
    // still open delays the read's end only by this much.
    const ULONGLONG ended = user::last_thread_end_with_windows();
    return ended != 0 && GetTickCount64() - ended < kExitGraceMs;
}

std::string console_terminal_path() {
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    return c.path;
}

}  // namespace kelvo::console

extern "C" {

HWND WINAPI GetConsoleWindow(void) {
    using namespace kelvo::console;
    link_console_streams();
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    if (c.fd >= 0 && !c.window) c.window = open_console_window(c.terminal_window, tracked_outer(c.fd), false);
    return c.window;
}

BOOL WINAPI AllocConsole(void) {
    using namespace kelvo::console;
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    if (c.fd >= 0) return kelvo::platform::fail(ERROR_ACCESS_DENIED, FALSE);
    char title[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, title, sizeof title);
    std::optional<EmulatedTerminal> terminal = start_terminal_emulator(title);
    if (!terminal) return FALSE;
    c.fd = terminal->fd;
    c.path = terminal->path;
    c.terminal_window = terminal->window_id;
    c.emulator.store(terminal->emulator);
    take_keys_from_windows_locked(c, false);
    clear_console_input();
    c.window = open_console_window(c.terminal_window, tracked_outer(c.fd), true);
    return TRUE;
}

BOOL WINAPI FreeConsole(void) {
    using namespace kelvo::console;
    Console& c = console();
    std::lock_guard<std::mutex> guard(c.mutex);
    probe_locked(c);
    if (c.fd < 0) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    release_locked(c);
    return TRUE;
}

}  // extern "C"
