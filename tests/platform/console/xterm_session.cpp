/*
 * A private X server with terminals on it (see xterm_session.h).
 * Depends on: xterm_session.h, Xlib.
 */
#include "tests/platform/console/xterm_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace kelvo::test {
namespace {

// Runs a private Xvfb with an xterm on it and looks at the windows over its own Xlib connection.
// start() brings up the server, the connection and the scratch files, and must succeed before the
// window queries, which use x_ unchecked. The program under test is steered through two files:
// report_lines() polls what it writes, release() appends the words it waits for. Windows change at
// other clients' pace, so the wait functions poll every 10 ms against a steady_clock deadline. One
// xterm at a time is tracked in xterm_, where -1 means none.
std::atomic<int> sessions{0};

// Windows come and go while the tests look at them (a program's window, a
// terminal that ends): asking about one that has just gone is no failure.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// This body runs before the member xvfb_ is destroyed, so the connection closes while the server
// object still exists. directory_ is empty if start() failed early. The error_code overload
// reports a failed removal instead of throwing from a destructor.
XtermSession::~XtermSession() {
    end_xterm();
    if (x_) XCloseDisplay(x_);
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool XtermSession::available() { return program_available("Xvfb") && program_available("xterm"); }

bool XtermSession::start(std::string* error) {
    if (!xvfb_.start(1024, 768, error)) return false;
    // A test that dies without its destructors (a signal) still takes its
    // server with it, and its terminals go with the server.
    stop_when_this_process_ends(xvfb_.pid());
    // The handler is process-wide. Xlib's default one exits the process on a protocol error such
    // as BadWindow.
    XSetErrorHandler(ignore_x_errors);
    x_ = XOpenDisplay(xvfb_.display_name().c_str());
    if (!x_) {
        if (error) *error = "cannot connect to " + xvfb_.display_name();
        return false;
    }
    // The pid separates test processes running side by side, the counter separates sessions within
    // one: the second session of process 4242 gets "kelvo-xterm-4242-2".
    directory_ = std::filesystem::temp_directory_path() /
                 ("kelvo-xterm-" + std::to_string(getpid()) + "-" + std::to_string(++sessions));
    std::filesystem::create_directories(directory_);
    report_ = (directory_ / "report").string();
    control_ = (directory_ / "control").string();
    reset_files();
    return true;
}

std::vector<std::string> XtermSession::with_files(const std::string& program,
                                                  const std::vector<std::string>& steps) const {
    std::vector<std::string> command{program, "--report=" + report_, "--control=" + control_};
    command.insert(command.end(), steps.begin(), steps.end());
    return command;
}

void XtermSession::reset_files() {
    // Opening with trunc also creates a file that is not there yet, so start() uses this to make
    // both.
    std::ofstream(report_, std::ios::trunc).flush();
    std::ofstream(control_, std::ios::trunc).flush();
}

// Appending keeps earlier words in place. The temporary stream closes at the end of the statement,
// which writes the line out at once.
void XtermSession::release(const std::string& word) { std::ofstream(control_, std::ios::app) << word << "\n"; }

std::vector<std::string> XtermSession::report_lines(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    // The body runs before the deadline is checked, so even a zero timeout reads the report once.
    do {
        lines.clear();
        // Only whole lines count: the program may be between the bytes of its last one.
        std::ifstream file(report_);
        const std::string text(std::istreambuf_iterator<char>(file), {});
        // Text after the last newline is left for a later pass: "one\ntw" yields just "one".
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        if (lines.size() >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return lines;
}

pid_t XtermSession::start_xterm(const std::vector<std::string>& options, const std::vector<std::string>& command) {
    end_xterm();
    std::vector<std::string> arguments{"xterm"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // xterm takes everything after -e as the command to run, so its own options have to come
    // first.
    arguments.push_back("-e");
    arguments.insert(arguments.end(), command.begin(), command.end());
    xterm_ = spawn_with_display(arguments, xvfb_.display_name());
    return xterm_;
}

void XtermSession::end_xterm() {
    // The guard matters: kill() with pid -1 would signal every process this user may signal.
    if (xterm_ > 0) {
        kill(xterm_, SIGKILL);
        // Reaps the killed child so that it does not stay behind as a zombie.
        waitpid(xterm_, nullptr, 0);
    }
    xterm_ = -1;
}

bool XtermSession::wait_for_xterm(std::chrono::milliseconds timeout) {
    if (xterm_ <= 0) return true;
    // After a timeout xterm_ keeps the pid, so end_xterm() can still kill the terminal.
    if (wait_for_child(xterm_, timeout) == -1) return false;
    xterm_ = -1;
    return true;
}

std::uint64_t XtermSession::top_level(std::uint64_t window) {
    // Climbs from parent to parent until the parent is the root. The root itself has parent 0, so
    // the next query fails and the result is 0.
    for (::Window current = static_cast<::Window>(window);;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, current, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root) return current;
        current = parent;
    }
}

XWindowState XtermSession::state_of(std::uint64_t window) {
    XSync(x_, False);
    XWindowAttributes attributes{};
    // A window that is gone gives the default state, with exists and mapped both false.
    if (!XGetWindowAttributes(x_, static_cast<::Window>(window), &attributes)) return XWindowState{};
    // X reports the size without the border, but x and y are the border's outer corner: width 400
    // with border 1 becomes 402.
    const int border = 2 * attributes.border_width;
    return XWindowState{attributes.x,       attributes.y, attributes.width + border, attributes.height + border,
                        attributes.map_state != IsUnmapped, true};
}

bool XtermSession::wait_until_mapped(std::uint64_t window, bool mapped, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A destroyed window counts as unmapped, so waiting for false also succeeds when the
        // window disappears.
        if (state_of(window).mapped == mapped) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::uint64_t> XtermSession::mapped_windows_of_class(const std::string& window_class, bool mapped_only) {
    XSync(x_, False);
    ::Window root = DefaultRootWindow(x_), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<std::uint64_t> found;
    if (!XQueryTree(x_, root, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint{};
        // Skips windows that set no class or vanished since the tree was queried.
        if (!XGetClassHint(x_, children[i], &hint)) continue;
        XWindowAttributes attributes{};
        // If the window vanishes here, the zeroed map_state equals IsUnmapped and it is not
        // counted as mapped.
        XGetWindowAttributes(x_, children[i], &attributes);
        if (window_class == (hint.res_class ? hint.res_class : "") && (!mapped_only || attributes.map_state != IsUnmapped))
            found.push_back(children[i]);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

bool XtermSession::wait_until_class_mapped(const std::string& window_class, std::size_t count,
                                           std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The count must match exactly: 0 waits until the last such window is gone, and extra
        // windows keep the wait going.
        if (mapped_windows_of_class(window_class).size() == count) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<long> XtermSession::property_values(std::uint64_t window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // The length is in 32-bit units, so at most 1024 values are returned.
    if (XGetWindowProperty(x_, static_cast<::Window>(window), XInternAtom(x_, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
        data && format == 32) {
        // NOTE: Xlib hands 32-bit properties over as an array of long.
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

std::vector<std::uint32_t> XtermSession::pixels(std::uint64_t window, int* width, int* height) {
    XSync(x_, False);
    XWindowAttributes attributes{};
    std::vector<std::uint32_t> result;
    // On an empty result width and height are left untouched.
    if (!XGetWindowAttributes(x_, static_cast<::Window>(window), &attributes)) return result;
    XImage* image = XGetImage(x_, static_cast<::Window>(window), 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // The server refuses to read a window that is not viewable, which ends up here as a null
    // image.
    if (!image) return result;
    *width = attributes.width;
    *height = attributes.height;
    result.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        // The mask keeps the 24 colour bits: 0xFF112233 becomes 0x00112233.
        for (int x = 0; x < attributes.width; ++x) result.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return result;
}

void XtermSession::request_close(std::uint64_t window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window);
    event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(x_, static_cast<::Window>(window), False, NoEventMask, &event);
    // XSendEvent only queues the request; the sync pushes it out to the server.
    XSync(x_, False);
}

}  // namespace kelvo::test
