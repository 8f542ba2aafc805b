// The demo end to end, with real parts: in xterm on a private Xvfb (the
// terminal announces its window), in tmux (a terminal with no window of its
// own), and with no terminal at all (its window's keys are its console's). Skipped when Xvfb, xterm or tmux is not
// installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/console/terminal_child.h"
#include "tests/platform/console/xterm_session.h"

namespace kelvo::test {
namespace {

using namespace std::chrono_literals;

std::string read_file(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool wait_for_file(const std::string& path, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class DemoInXterm : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XtermSession::available()) GTEST_SKIP() << "Xvfb or xterm is not installed";
        std::string error;
        ASSERT_TRUE(session_.start(&error)) << error;
        const std::filesystem::path folder = std::filesystem::path(session_.report_path()).parent_path();
        before_ = (folder / "stty-before").string();
        after_ = (folder / "stty-after").string();
        // The terminal's settings before and after the demo, as the shell in it sees them.
        const std::string script = "stty -g > " + before_ + "; " + KELVO_DEMO + "; stty -g > " + after_ + ".part; mv " +
                                   after_ + ".part " + after_;
        // -hold keeps xterm and its window once the demo has ended.
        ASSERT_GT(session_.start_xterm({"-hold", "-geometry", "80x24+30+40"}, {"sh", "-c", script}), 0);
        ASSERT_TRUE(session_.wait_until_class_mapped("Kelvo", 1));
        window_ = session_.mapped_windows_of_class("Kelvo").at(0);
        const std::vector<std::uint64_t> terminals = session_.mapped_windows_of_class("XTerm", false);
        ASSERT_EQ(terminals.size(), 1u);
        terminal_ = terminals[0];
    }

    // The demo has ended, and the terminal is back where the window was with its settings unchanged.
    void expect_demo_ended_and_terminal_restored() {
        ASSERT_TRUE(wait_for_file(after_));
        EXPECT_TRUE(session_.wait_until_mapped(terminal_, true));
        const XWindowState terminal = session_.state_of(terminal_);
        EXPECT_EQ(terminal.x, 30);
        EXPECT_EQ(terminal.y, 40);
        EXPECT_EQ(read_file(before_), read_file(after_));
        EXPECT_TRUE(session_.wait_until_class_mapped("Kelvo", 0));
    }

    void press(const std::string& key) {
        run_with_display({"xdotool", "key", "--window", std::to_string(window_), key}, session_.display_name());
    }

    XtermSession session_;
    std::string before_, after_;
    std::uint64_t window_ = 0;
    std::uint64_t terminal_ = 0;
};

TEST_F(DemoInXterm, ShowsTheCircleAtTheTerminalsPlaceAndEndsOnAKey) {
    EXPECT_TRUE(session_.wait_until_mapped(terminal_, false));
    const XWindowState window = session_.state_of(window_);
    EXPECT_EQ(window.x, 30);
    EXPECT_EQ(window.y, 40);

    // The window shows before the circle is drawn on it, and the server may
    // take the window's pixels in while the circle is being drawn (a later
    // push completes it): wait for the circle's four extreme points.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    const auto lit = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 640 + x)] != 0; };
    for (int i = 0; i < 500; ++i) {
        pixels = session_.pixels(window_, &width, &height);
        if (width == 640 && height == 480 && lit(200, 100) && lit(100, 200) && lit(300, 200) && lit(200, 300)) break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            if (pixel == 0) continue;
            EXPECT_EQ(pixel, 0xFFFFFFu) << "at " << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 300);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 300);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
    // At each extreme the circle runs flat for 19 pixels, 191 to 209, as the
    // platform draws it (no one-pixel spike); the ring is one pixel wide.
    for (int along = 190; along <= 210; ++along) {
        const std::uint32_t expected = along == 190 || along == 210 ? 0u : 0xFFFFFFu;
        EXPECT_EQ(at(along, 100), expected) << "top row at " << along;
        EXPECT_EQ(at(along, 300), expected) << "bottom row at " << along;
        EXPECT_EQ(at(100, along), expected) << "left column at " << along;
        EXPECT_EQ(at(300, along), expected) << "right column at " << along;
    }
    EXPECT_EQ(at(200, 101), 0u);
    EXPECT_EQ(at(101, 200), 0u);
    EXPECT_EQ(at(200, 200), 0u);  // the centre stays black

    press("a");
    expect_demo_ended_and_terminal_restored();
}

TEST_F(DemoInXterm, ModifierAloneKeepsItWaiting) {
    for (const char* key : {"shift", "ctrl", "alt"}) press(key);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(std::filesystem::exists(after_));
    EXPECT_EQ(session_.mapped_windows_of_class("Kelvo").size(), 1u);
    press("Return");
    expect_demo_ended_and_terminal_restored();
}

TEST_F(DemoInXterm, CloseBoxEndsIt) {
    session_.request_close(window_);
    expect_demo_ended_and_terminal_restored();
}

// Started as a desktop launcher starts it: no terminal, standard input and
// output not terminals. The window's keys are its console's.
class DemoWithoutTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XtermSession::available()) GTEST_SKIP() << "Xvfb is not installed";
        std::string error;
        ASSERT_TRUE(session_.start(&error)) << error;
        demo_ = std::make_unique<TerminalChild>(TerminalChild::without_terminal(
            {KELVO_DEMO}, {"DISPLAY=" + session_.display_name(), "KELVO_DISPLAY=x11", "WINDOWID="}));
        ASSERT_TRUE(demo_->started());
        ASSERT_TRUE(session_.wait_until_class_mapped("Kelvo", 1));
        window_ = session_.mapped_windows_of_class("Kelvo").at(0);
    }

    void press(const std::string& key) {
        run_with_display({"xdotool", "key", "--window", std::to_string(window_), key}, session_.display_name());
    }

    void expect_exit_status_zero() {
        const int status = demo_->wait();
        EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    XtermSession session_;
    std::unique_ptr<TerminalChild> demo_;
    std::uint64_t window_ = 0;
};

TEST_F(DemoWithoutTerminal, WaitsForAKeyInItsWindowAndEndsOnIt) {
    // A modifier alone is no key: the demo goes on waiting.
    press("shift");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(session_.mapped_windows_of_class("Kelvo").size(), 1u);
    press("space");
    expect_exit_status_zero();
}

TEST_F(DemoWithoutTerminal, ClosingItsWindowEndsIt) {
    session_.request_close(window_);
    expect_exit_status_zero();
}

TEST(DemoWithoutConsole, WithNoDisplayEitherItStillRunsToTheEnd) {
    // No DISPLAY: the windows go to the headless display.
    TerminalChild demo = TerminalChild::without_terminal({KELVO_DEMO}, {"DISPLAY=", "KELVO_DISPLAY=", "WINDOWID="});
    ASSERT_TRUE(demo.started());
    const int status = demo.wait();
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(demo.lines_until_exit().empty());  // and prints nothing
}

TEST(DemoInTmux, KeyTypedInTheTerminalEndsTheWait) {
    if (!program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvo-tmux-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "socket").string();
    const std::string done = (folder / "done").string();
    const std::string tmux_server_pid = (folder / "server-pid").string();
    // No X display: the windows go to the headless display; the console is tmux's pane.
    // The status is written aside and renamed into place: `done` appears whole or not at all.
    const std::string script =
        std::string("KELVO_DISPLAY=headless ") + KELVO_DEMO + "; echo $? > " + done + ".part; mv " + done + ".part " + done;
    ASSERT_EQ(std::system(("env -u WINDOWID tmux -S " + socket + " -f /dev/null new-session -d -x 80 -y 24 '" +
                           script + "' && tmux -S " + socket + " display -p '#{pid}' > " + tmux_server_pid)
                              .c_str()),
              0);
    const pid_t server = static_cast<pid_t>(std::atoi(read_file(tmux_server_pid).c_str()));
    const std::string tty = [&] {
        std::string path;
        const std::string query = "tmux -S " + socket + " display -p '#{pane_tty}'";
        if (FILE* pipe = popen(query.c_str(), "r")) {
            char line[256] = {};
            if (fgets(line, sizeof line, pipe)) path = line;
            pclose(pipe);
        }
        if (!path.empty() && path.back() == '\n') path.pop_back();
        return path;
    }();
    // The key read has begun once the pane's terminal leaves line mode.
    const int pane = open(tty.c_str(), O_RDONLY | O_NOCTTY);
    bool raw = false;
    for (int i = 0; i < 1000 && pane >= 0 && !raw; ++i) {
        termios mode{};
        raw = tcgetattr(pane, &mode) == 0 && !(mode.c_lflag & ICANON);
        if (!raw) std::this_thread::sleep_for(10ms);
    }
    if (pane >= 0) close(pane);
    EXPECT_TRUE(raw);
    std::system(("tmux -S " + socket + " send-keys x").c_str());
    EXPECT_TRUE(wait_for_file(done));
    EXPECT_EQ(read_file(done), "0\n");
    if (server > 0) kill(server, SIGTERM);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace kelvo::test
