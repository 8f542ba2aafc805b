// The console with a real terminal window: xterm on a private Xvfb. The
// console window acts on the xterm that the program runs in (it names its
// window in WINDOWID), and AllocConsole brings up an xterm of its own.
// Skipped when Xvfb or xterm is not installed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/console/terminal_child.h"
#include "tests/platform/console/xterm_session.h"

namespace kelvo::test {
namespace {

class XtermConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XtermSession::available()) GTEST_SKIP() << "Xvfb or xterm is not installed";
        std::string error;
        ASSERT_TRUE(session_.start(&error)) << error;
    }

    std::vector<std::string> child(const std::vector<std::string>& steps) const {
        return session_.with_files(KELVO_CONSOLE_CHILD, steps);
    }

    // The top-level terminal window named by a "windowid <id>" line.
    std::uint64_t terminal_of(const std::string& windowid_line) {
        return session_.top_level(std::strtoull(windowid_line.c_str() + 9, nullptr, 10));
    }

    XtermSession session_;
};

std::string rect_line(const XWindowState& s) {
    std::ostringstream line;
    line << "rect " << s.x << " " << s.y << " " << s.x + s.width << " " << s.y + s.height << " " << s.mapped;
    return line.str();
}

TEST_F(XtermConsole, TerminalWindowIsHiddenMovedAndShownThroughTheConsoleWindow) {
    ASSERT_GT(session_.start_xterm({"-geometry", "80x24+30+40"},
                                   child({"windowid", "await:look", "rect", "await:hide", "hide", "rect",
                                          "await:move", "move:100:150", "show", "rect", "await:end"})),
              0);
    // xterm may start the program before it maps its window: the program
    // looks once the window is shown.
    std::vector<std::string> lines = session_.report_lines(1);
    ASSERT_EQ(lines.size(), 1u);
    const std::uint64_t terminal = terminal_of(lines[0]);
    ASSERT_NE(terminal, 0u);
    ASSERT_TRUE(session_.wait_until_mapped(terminal, true));
    session_.release("look");
    lines = session_.report_lines(2);
    ASSERT_EQ(lines.size(), 2u);
    const XWindowState shown = session_.state_of(terminal);
    EXPECT_TRUE(shown.mapped);
    EXPECT_EQ(shown.x, 30);
    EXPECT_EQ(lines[1], rect_line(shown));

    session_.release("hide");
    lines = session_.report_lines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(session_.state_of(terminal).mapped);
    EXPECT_EQ(lines[2].substr(lines[2].rfind(' ')), " 0");  // IsWindowVisible is FALSE

    session_.release("move");
    lines = session_.report_lines(4);
    ASSERT_EQ(lines.size(), 4u);
    const XWindowState moved = session_.state_of(terminal);
    EXPECT_TRUE(moved.mapped);
    EXPECT_EQ(moved.x, 100);
    EXPECT_EQ(moved.y, 150);
    EXPECT_EQ(moved.width, shown.width);  // the size stays
    EXPECT_EQ(lines[3], rect_line(moved));

    session_.release("end");
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(XtermConsole, HiddenTerminalWindowComesBackWhenTheProgramEnds) {
    for (const bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "ended by SIGTERM" : "normal exit");
        session_.reset_files();
        // -hold keeps xterm and its window after the program has ended.
        ASSERT_GT(session_.start_xterm({"-hold"}, child({"windowid", "await:look", "pid", "hide", "rect", "await:end"})),
                  0);
        // The program hides the window once it is shown (xterm may start it first).
        std::vector<std::string> lines = session_.report_lines(1);
        ASSERT_EQ(lines.size(), 1u);
        const std::uint64_t terminal = terminal_of(lines[0]);
        ASSERT_TRUE(session_.wait_until_mapped(terminal, true));
        session_.release("look");
        lines = session_.report_lines(3);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_FALSE(session_.state_of(terminal).mapped);
        if (by_signal) {
            kill(static_cast<pid_t>(std::atoi(lines[1].c_str() + 4)), SIGTERM);
        } else {
            session_.release("end");  // the program returns from main
        }
        EXPECT_TRUE(session_.wait_until_mapped(terminal, true));
    }
}

// Whether process `pid` has ended (gone, or a zombie not yet reaped).
bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t after_name = line.rfind(')');
    return after_name == std::string::npos || line.compare(after_name, 3, ") Z") == 0;
}

TEST_F(XtermConsole, ASignalEndsTheProgramEvenWhenTheDisplayDoesNotAnswer) {
    ASSERT_GT(session_.start_xterm({}, child({"windowid", "pid", "hide", "rect", "await:end"})), 0);
    const std::vector<std::string> lines = session_.report_lines(3);
    ASSERT_EQ(lines.size(), 3u);
    const auto program = static_cast<pid_t>(std::atoi(lines[1].c_str() + 4));
    // The server stops answering: showing the terminal again cannot be done.
    ASSERT_EQ(kill(session_.server_pid(), SIGSTOP), 0);
    kill(program, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process_ended(program) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool ended = process_ended(program);
    kill(session_.server_pid(), SIGCONT);
    EXPECT_TRUE(ended);
    if (!ended) kill(program, SIGKILL);
    EXPECT_TRUE(session_.wait_for_xterm());
}

TEST_F(XtermConsole, AllocConsoleBringsUpAnXtermAndFreeConsoleEndsIt) {
    TerminalChild program = TerminalChild::without_terminal(
        child({"alloc", "window", "rect", "conout", "await:seen", "free", "window", "ready", "await:end"}),
        {"DISPLAY=" + session_.display_name(), "KELVO_DISPLAY=x11"});
    ASSERT_TRUE(program.started());
    std::vector<std::string> lines = session_.report_lines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "alloc 1 0");
    EXPECT_EQ(lines[1], "window yes");
    EXPECT_EQ(lines[2].substr(lines[2].rfind(' ')), " 1");
    EXPECT_TRUE(session_.wait_until_class_mapped("XTerm", 1));

    session_.release("seen");
    lines = session_.report_lines(6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "free 1");
    EXPECT_EQ(lines[4], "window no");
    EXPECT_TRUE(session_.wait_until_class_mapped("XTerm", 0));
    session_.release("end");
    EXPECT_NE(program.wait(), -1);
}

TEST_F(XtermConsole, AllocConsoleWithoutXtermFailsCleanly) {
    TerminalChild program = TerminalChild::without_terminal(
        child({"alloc", "window"}), {"DISPLAY=" + session_.display_name(), "KELVO_DISPLAY=x11", "PATH=/nonexistent"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(session_.report_lines(2), (std::vector<std::string>{"alloc 0 2", "window no"}));  // ERROR_FILE_NOT_FOUND
    EXPECT_NE(program.wait(), -1);
    EXPECT_TRUE(session_.mapped_windows_of_class("XTerm").empty());
}

}  // namespace
}  // namespace kelvo::test
