/*
 * An example program run in xterm on a private Xvfb, for the examples' end
 * to end tests: its window, looks at what the window shows, input sent to
 * it, and how the program ended (its exit status, written by the shell that
 * runs it in the terminal).
 * Limits: one example at a time; Xvfb and xterm on PATH (XtermSession::available),
 * xdotool for input.
 * Depends on: tests/platform/console/xterm_session.h.
 */
#ifndef KELVO_TESTS_EXAMPLES_EXAMPLE_IN_XTERM_H
#define KELVO_TESTS_EXAMPLES_EXAMPLE_IN_XTERM_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/console/xterm_session.h"

namespace kelvo::test {

// What the window showed at one moment.
struct WindowLook {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Where the pixels of one colour are: their count and the box round them (both corners included).
struct ColorPatch {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
ColorPatch find_color(const WindowLook& look, std::uint32_t color);

class ExampleInXterm {
public:
    static bool available();
    // Starts `program` in an xterm and waits for its window; false (and `error` says why) when it cannot.
    bool start(const std::string& program, std::string* error);
    std::uint64_t window() const { return window_; }

    WindowLook look();
    // Looks until `done` holds for what the window shows; that look, or none by the deadline.
    std::optional<WindowLook> wait_for(const std::function<bool(const WindowLook&)>& done,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Runs xdotool with these arguments on the session's display; true when it succeeded.
    bool xdotool(const std::vector<std::string>& arguments);
    // A key pressed and released in the window (named as xdotool names keys: "q", "Escape", "space").
    void press(const std::string& key);

    // Waits for the program to end; its exit status, or none when it did not end in time.
    // Once it has, its window is gone and its terminal ended.
    std::optional<int> exit_status(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool window_gone();

private:
    XtermSession session_;
    std::uint64_t window_ = 0;
};

}  // namespace kelvo::test

#endif
