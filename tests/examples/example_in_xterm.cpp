/*
 * An example program run in xterm on a private Xvfb (see example_in_xterm.h).
 * The shell that xterm runs writes the program's exit status to the
 * session's report file as one line once the program has ended; xterm
 * itself does not pass the status on.
 * Depends on: example_in_xterm.h, tests/platform/console/xterm_session.h.
 */
#include "tests/examples/example_in_xterm.h"

#include <algorithm>
#include <thread>

namespace kelvo::test {

ColorPatch find_color(const WindowLook& look, std::uint32_t color) {
    ColorPatch patch;
    for (int y = 0; y < look.height; ++y) {
        for (int x = 0; x < look.width; ++x) {
            if (look.at(x, y) != color) continue;
            if (patch.count++ == 0) {
                patch.left = patch.right = x;
                patch.top = patch.bottom = y;
            }
            patch.left = std::min(patch.left, x);
            patch.right = std::max(patch.right, x);
            patch.bottom = y;
        }
    }
    return patch;
}

bool ExampleInXterm::available() { return XtermSession::available() && program_available("xdotool"); }

bool ExampleInXterm::start(const std::string& program, std::string* error) {
    if (!session_.start(error)) return false;
    const std::vector<std::string> command{"sh", "-c", "\"$0\"; echo \"status $?\" >\"$1\"", program,
                                           session_.report_path()};
    if (session_.start_xterm({"-geometry", "80x24+30+40"}, command) <= 0) {
        *error = "cannot start xterm";
        return false;
    }
    if (!session_.wait_until_class_mapped("Kelvo", 1)) {
        *error = "no window of " + program + " showed";
        return false;
    }
    window_ = session_.mapped_windows_of_class("Kelvo").at(0);
    return true;
}

WindowLook ExampleInXterm::look() {
    WindowLook result;
    result.pixels = session_.pixels(window_, &result.width, &result.height);
    return result;
}

std::optional<WindowLook> ExampleInXterm::wait_for(const std::function<bool(const WindowLook&)>& done,
                                                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        WindowLook now = look();
        if (!now.pixels.empty() && done(now)) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

bool ExampleInXterm::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_with_display(command, session_.display_name()) == 0;
}

void ExampleInXterm::press(const std::string& key) {
    // NOTE: no status: a key that ends the program takes its window with it
    // before the key's release is sent, which xdotool reports as a failure.
    xdotool({"key", "--window", std::to_string(window_), key});
}

std::optional<int> ExampleInXterm::exit_status(std::chrono::milliseconds timeout) {
    const std::vector<std::string> lines = session_.report_lines(1, timeout);
    if (lines.empty() || lines[0].rfind("status ", 0) != 0) return std::nullopt;
    if (!session_.wait_for_xterm(timeout)) return std::nullopt;
    return std::stoi(lines[0].substr(7));
}

bool ExampleInXterm::window_gone() { return session_.mapped_windows_of_class("Kelvo", false).empty(); }

}  // namespace kelvo::test
