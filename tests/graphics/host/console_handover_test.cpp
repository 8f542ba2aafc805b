// Graphics mode in a real terminal: the program runs in xterm on a private
// Xvfb (no window manager), so the window takes the terminal's place, keys
// typed into the window reach the console's key read, and the terminal comes
// back where the window was. The process's end (closing the window, or
// returning with the window open) is checked on child processes too.
// Skipped when Xvfb or xterm is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/console/terminal_child.h"
#include "tests/platform/console/xterm_session.h"

namespace kelvo::test {
namespace {

using namespace std::chrono_literals;

class ConsoleHandover : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XtermSession::available()) GTEST_SKIP() << "Xvfb or xterm is not installed";
        std::string error;
        ASSERT_TRUE(session_.start(&error)) << error;
    }

    std::vector<std::string> program(const std::vector<std::string>& steps) const {
        return session_.with_files(KELVO_GRAPHICS_CHILD, steps);
    }

    // Runs the program in an xterm at (30, 40); the terminal's top-level window.
    std::uint64_t start_in_terminal(const std::vector<std::string>& steps, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"-geometry", "80x24+30+40"});
        if (session_.start_xterm(options, program(steps)) <= 0) return 0;
        const std::vector<std::string> first = session_.report_lines(1);
        if (first.empty()) return 0;
        return session_.top_level(std::strtoull(first[0].c_str() + 9, nullptr, 10));
    }

    // The graphics window, once it shows.
    std::uint64_t graphics_window() {
        if (!session_.wait_until_class_mapped("Kelvo", 1)) return 0;
        return session_.mapped_windows_of_class("Kelvo").at(0);
    }

    XtermSession session_;
};

std::string window_line(int left, int top, int width, int height) {
    std::ostringstream line;
    line << "window " << left << " " << top << " " << left + width << " " << top + height;
    return line.str();
}

TEST_F(ConsoleHandover, WindowTakesTheTerminalsPlaceAndTheTerminalComesBackWhereTheWindowWas) {
    const std::uint64_t terminal =
        start_in_terminal({"windowid", "open:320:240:0", "window-rect", "await:move", "move:200:220", "close",
                           "console-rect", "await:end"});
    ASSERT_NE(terminal, 0u);
    const XWindowState before = session_.state_of(terminal);
    std::vector<std::string> lines = session_.report_lines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "open yes");
    const std::uint64_t window = graphics_window();
    ASSERT_NE(window, 0u);
    const XWindowState shown = session_.state_of(window);
    EXPECT_EQ(shown.x, 30);
    EXPECT_EQ(shown.y, 40);
    EXPECT_EQ(lines[2], window_line(30, 40, shown.width, shown.height));
    EXPECT_TRUE(session_.wait_until_mapped(terminal, false));

    session_.release("move");
    lines = session_.report_lines(4);
    ASSERT_EQ(lines.size(), 4u);
    const XWindowState after = session_.state_of(terminal);
    EXPECT_TRUE(after.mapped);
    EXPECT_EQ(after.x, 200);
    EXPECT_EQ(after.y, 220);
    EXPECT_EQ(after.width, before.width);  // the terminal keeps its size
    EXPECT_EQ(lines[3], "console 200 220 " + std::to_string(200 + before.width) + " " +
                            std::to_string(220 + before.height) + " 1");
    EXPECT_TRUE(session_.wait_until_class_mapped("Kelvo", 0));
    session_.release("end");
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(ConsoleHandover, OpeningAgainPutsTheNewWindowWhereTheOldOneWas) {
    const std::uint64_t terminal = start_in_terminal(
        {"windowid", "open:320:240:0", "move:150:160", "open:200:100:0", "window-rect", "await:end"});
    ASSERT_NE(terminal, 0u);
    const std::vector<std::string> lines = session_.report_lines(4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(0, 15), "window 150 160 ");
    EXPECT_TRUE(session_.wait_until_mapped(terminal, false));
    EXPECT_TRUE(session_.wait_until_class_mapped("Kelvo", 1));
    session_.release("end");
    // Returning with the window open: the exit handler shows the terminal at the window's place.
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(ConsoleHandover, ConsoleVisibleFlagLeavesTheTerminalAlone) {
    const std::uint64_t terminal =
        start_in_terminal({"windowid", "open:320:240:1", "console-rect", "close", "console-rect", "await:end"});
    ASSERT_NE(terminal, 0u);
    const std::vector<std::string> lines = session_.report_lines(4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "open yes");
    EXPECT_EQ(lines[2], lines[3]);  // visible, and where it was, before and after
    EXPECT_EQ(lines[2].substr(0, 14), "console 30 40 ");
    EXPECT_TRUE(session_.state_of(terminal).mapped);
    session_.release("end");
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(ConsoleHandover, KeysTypedInTheWindowEndTheConsoleKeyRead) {
    ASSERT_NE(start_in_terminal({"windowid", "open:320:240:0", "getch", "getch", "getch", "getch", "close"}), 0u);
    ASSERT_EQ(session_.report_lines(2).size(), 2u);
    const std::uint64_t window = graphics_window();
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    // Shift alone yields nothing; then a letter, a shifted letter and an arrow key.
    for (const char* key : {"shift", "a", "shift+b", "Left"})
        run_with_display({"xdotool", "key", "--window", id, key}, session_.display_name());
    const std::vector<std::string> lines = session_.report_lines(6);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"code 97", "code 66", "code 224", "code 75"}));
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(ConsoleHandover, MouseActivityFromTheServerComesOutOfTheQueueInOrder) {
    ASSERT_NE(start_in_terminal({"windowid", "open:320:240:0", "mouse", "mouse", "mouse", "close"}), 0u);
    ASSERT_EQ(session_.report_lines(2).size(), 2u);
    const std::uint64_t window = graphics_window();
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    run_with_display({"xdotool", "mousemove", "--window", id, "10", "20"}, session_.display_name());
    run_with_display({"xdotool", "keydown", "shift", "click", "1", "keyup", "shift"}, session_.display_name());
    const std::vector<std::string> lines = session_.report_lines(5);
    // WM_MOUSEMOVE, then WM_LBUTTONDOWN and WM_LBUTTONUP with Shift held.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"mouse 512 10 20 0 0", "mouse 513 10 20 1 1", "mouse 514 10 20 1 0"}));
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(ConsoleHandover, CloseDisabledFlagKeepsTheWindowOpenWhenAskedToClose) {
    ASSERT_NE(start_in_terminal({"windowid", "open:320:240:2", "await:asked", "window-rect", "close"}), 0u);
    ASSERT_EQ(session_.report_lines(2).size(), 2u);
    const std::uint64_t window = graphics_window();
    ASSERT_NE(window, 0u);
    session_.request_close(window);
    session_.release("asked");
    EXPECT_EQ(session_.report_lines(3).size(), 3u);  // the program went on
    EXPECT_TRUE(session_.wait_for_xterm());
}

// The window manager learns which boxes the window has from its Motif hints.
TEST_F(ConsoleHandover, FlagsTakeTheCloseAndMinimiseBoxesAway) {
    constexpr long kMinimize = 8, kClose = 32;  // Motif function bits
    struct Case {
        const char* flags;
        long functions_present;
        long functions_absent;
    };
    for (const Case& c : {Case{"0", kMinimize | kClose, 0}, Case{"2", kMinimize, kClose},
                          Case{"4", kClose, kMinimize}, Case{"6", 0, kMinimize | kClose}}) {
        SCOPED_TRACE(std::string("flags ") + c.flags);
        session_.reset_files();
        ASSERT_NE(start_in_terminal({"windowid", std::string("open:320:240:") + c.flags, "await:checked"}), 0u);
        ASSERT_EQ(session_.report_lines(2).size(), 2u);
        const std::uint64_t window = graphics_window();
        ASSERT_NE(window, 0u);
        const std::vector<long> motif = session_.property_values(window, "_MOTIF_WM_HINTS");
        session_.release("checked");
        EXPECT_TRUE(session_.wait_for_xterm());
        ASSERT_EQ(motif.size(), 5u);
        EXPECT_EQ(motif[1] & c.functions_present, c.functions_present);
        EXPECT_EQ(motif[1] & c.functions_absent, 0);
    }
}

TEST_F(ConsoleHandover, ClosingTheWindowEndsTheProgramAndRestoresTheTerminal) {
    struct Case {
        const char* name;
        bool with_terminal;
        const char* waiting_in;  // the step the program waits in when the window closes
    };
    const Case cases[] = {
        {"key read with a console", true, "getch"},
        {"key read without a console (it waits for a key typed in the window)", false, "getch"},
        {"endless sleep with a console", true, "sleep-forever"},
        {"endless sleep without a console", false, "sleep-forever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_.reset_files();
        const std::vector<std::string> environment{"DISPLAY=" + session_.display_name(), "KELVO_DISPLAY=x11",
                                                   "WINDOWID="};
        const std::vector<std::string> steps = program({"open:320:240:0", "circle", c.waiting_in, "idle"});
        TerminalChild child = c.with_terminal ? TerminalChild::on_new_terminal(steps, environment)
                                              : TerminalChild::without_terminal(steps, environment);
        ASSERT_TRUE(child.started());
        const termios before = child.initial_terminal_mode();
        const std::vector<std::string> expected{"open yes"};
        ASSERT_EQ(session_.report_lines(expected.size()), expected);
        if (c.with_terminal && std::string(c.waiting_in) == "getch") {
            ASSERT_TRUE(child.wait_for_raw_mode());
        }
        const std::uint64_t window = graphics_window();
        ASSERT_NE(window, 0u);
        session_.request_close(window);
        const int status = child.wait();
        EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (c.with_terminal) {
            EXPECT_TRUE(same_terminal_mode(before, child.terminal_mode()));
        }
        EXPECT_EQ(session_.report_lines(9, 0ms), expected);
    }
}

// Started as a desktop launcher starts it (no terminal at all), the program's
// console takes the keys typed in its window: the key reads and _kbhit see them.
TEST_F(ConsoleHandover, WithoutATerminalKeysTypedInTheWindowReachTheKeyReads) {
    const std::vector<std::string> environment{"DISPLAY=" + session_.display_name(), "KELVO_DISPLAY=x11",
                                               "WINDOWID="};
    TerminalChild child = TerminalChild::without_terminal(
        program({"open:320:240:0", "kbhit-wait", "getch", "getch", "getch", "close", "getch"}), environment);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(session_.report_lines(1), std::vector<std::string>{"open yes"});
    const std::uint64_t window = graphics_window();
    ASSERT_NE(window, 0u);
    // NOTE: xdotool sends the keys to the window but reports failure without a focused window.
    run_with_display({"xdotool", "key", "--window", std::to_string(window), "x", "Left"}, session_.display_name());
    // With the window closed no key can come any more: the last read returns at once.
    EXPECT_EQ(session_.report_lines(6),
              (std::vector<std::string>{"open yes", "kbhit 1", "code 120", "code 224", "code 75", "code -1"}));
    const int status = child.wait();
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace kelvo::test
