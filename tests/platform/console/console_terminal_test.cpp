// The console on a real pseudo-terminal: the child program runs as a session
// leader with the terminal as its controlling terminal, or with none.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/console/terminal_child.h"

namespace kelvo::test {
namespace {

// No X display and no terminal window: the console window is a tracked one.
const std::vector<std::string> kEnvironment = {"KELVO_DISPLAY=headless", "WINDOWID="};

// Puts the child program's path ahead of the steps, so that the steps become its arguments in the
// order given.
std::vector<std::string> child_arguments(std::vector<std::string> steps) {
    steps.insert(steps.begin(), KELVO_CONSOLE_CHILD);
    return steps;
}

// Keeps the lines that begin with "code ", in order; echoed input and other reports are dropped,
// and so is a code report with an echo in front of it.
std::vector<std::string> code_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> codes;
    for (const std::string& line : lines) {
        if (line.rfind("code ", 0) == 0) codes.push_back(line);
    }
    return codes;
}

// A negative status is no wait status and counts as a failure; the exit code has a meaning only
// once WIFEXITED holds.
bool exited_with(int status, int code) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

// One row of input bytes as a terminal sends them, with one expected line for each read they
// should satisfy.
struct TypedCase {
    const char* name;
    std::string typed;
    std::vector<std::string> codes;
};

// An extended key takes two reads, a prefix and then a code: the up arrow's three bytes have to
// come out as 224 and 72. The child therefore gets as many getch steps as there are expected
// codes.
TEST(ConsoleTerminal, KeyTypedAtTheTerminalEndsTheReadAndTheModeComesBack) {
    const TypedCase cases[] = {
        {"letter", "x", {"code 120"}},
        {"up arrow", "\x1b[A", {"code 224", "code 72"}},
        {"ctrl+left", "\x1b[1;5D", {"code 224", "code 115"}},
        {"F1", "\x1bOP", {"code 0", "code 59"}},
        {"enter", "\r", {"code 13"}},
        {"ctrl+c is a key while reading", "\x03", {"code 3"}},
        {"escape alone", "\x1b", {"code 27"}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps(c.codes.size(), "getch");
        TerminalChild child = TerminalChild::on_new_terminal(child_arguments(steps), kEnvironment);
        ASSERT_TRUE(child.started());
        const termios before = child.initial_terminal_mode();
        // Typing has to wait for raw mode: in line mode the terminal would turn Ctrl+C into a
        // signal instead of passing it on as a key.
        ASSERT_TRUE(child.wait_for_raw_mode());
        child.type(c.typed);
        EXPECT_EQ(code_lines(child.lines_until_exit()), c.codes);
        EXPECT_TRUE(exited_with(child.wait(), 0));
        EXPECT_TRUE(same_terminal_mode(before, child.terminal_mode()));
    }
}

// Here the keys are steps of the child itself, which posts them to its console window as key
// messages.
struct PostedCase {
    const char* name;
    std::vector<std::string> posted;
    std::vector<std::string> codes;
};

// The cursor and keypad rows differ only in the extended flag, ":e", which decides between the
// prefixes 224 and 0. The last row posts six messages but reads once: had a key-up or a modifier
// yielded a character, that read would return it instead of 50.
TEST(ConsoleTerminal, KeysPostedToTheConsoleWindowEndTheReadWithTheirCharacter) {
    const PostedCase cases[] = {
        {"letter", {"down:0x41", "up:0x41"}, {"code 97"}},
        {"shifted letter", {"down:0x10", "down:0x41", "up:0x41", "up:0x10"}, {"code 65"}},
        {"shifted digit", {"down:0x10", "down:0x31"}, {"code 33"}},
        {"ctrl+c", {"down:0x11", "down:0x43"}, {"code 3"}},
        {"enter", {"down:0x0D"}, {"code 13"}},
        {"cursor left", {"down:0x25:e"}, {"code 224", "code 75"}},
        {"keypad left", {"down:0x25"}, {"code 0", "code 75"}},
        {"F1", {"down:0x70"}, {"code 0", "code 59"}},
        {"ctrl+F1", {"down:0x11", "down:0x70"}, {"code 0", "code 94"}},
        {"key-ups and modifiers alone yield nothing", {"up:0x41", "down:0x10", "up:0x10", "down:0x12", "up:0x12", "down:0x32"},
         {"code 50"}},
    };
    for (const PostedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps = c.posted;
        // The posts run before the first read, so the messages are already waiting and the test
        // needs no synchronising with raw mode.
        steps.insert(steps.end(), c.codes.size(), "getch");
        TerminalChild child = TerminalChild::on_new_terminal(child_arguments(steps), kEnvironment);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(code_lines(child.lines_until_exit()), c.codes);
        EXPECT_TRUE(exited_with(child.wait(), 0));
    }
}

TEST(ConsoleTerminal, ClosingTheConsoleWindowDuringTheReadEndsTheProcessWithTheModeRestored) {
    // The closing step comes first because it only starts a thread; getch then blocks, and the
    // thread sends the close once it sees raw mode.
    TerminalChild child = TerminalChild::on_new_terminal(child_arguments({"close-when-raw", "getch"}), kEnvironment);
    ASSERT_TRUE(child.started());
    const termios before = child.initial_terminal_mode();
    // The read must never return to the child's step loop, which would print a code line.
    EXPECT_TRUE(code_lines(child.lines_until_exit()).empty());
    EXPECT_TRUE(exited_with(child.wait(), 0));
    EXPECT_TRUE(same_terminal_mode(before, child.terminal_mode()));
}

TEST(ConsoleTerminal, SignalThatEndsTheProcessDuringTheReadRestoresTheMode) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        TerminalChild child = TerminalChild::on_new_terminal(child_arguments({"getch"}), kEnvironment);
        ASSERT_TRUE(child.started());
        const termios before = child.initial_terminal_mode();
        // The signal must arrive during the read; sent earlier, it would end the child before
        // there was a changed mode to restore.
        ASSERT_TRUE(child.wait_for_read());
        kill(child.pid(), signal_number);
        const int status = child.wait();
        // The child has to die of the signal itself, so that its parent sees the true cause;
        // restoring the mode and then exiting normally would fail here.
        EXPECT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
        EXPECT_TRUE(same_terminal_mode(before, child.terminal_mode()));
    }
}

TEST(ConsoleTerminal, IgnoringCtrlCKeepsTheProcessAlive) {
    TerminalChild child = TerminalChild::on_new_terminal(child_arguments({"ignore-ctrl-c", "ready", "getch"}),
                                                         kEnvironment);
    ASSERT_TRUE(child.started());
    // "ready" is printed after the ignore step, so the SIGINT cannot arrive before the setting is
    // in force.
    ASSERT_TRUE(child.read_until_line("ready"));
    kill(child.pid(), SIGINT);  // what Ctrl+C at the terminal sends
    ASSERT_TRUE(child.wait_for_raw_mode());
    child.type("q");
    EXPECT_EQ(code_lines(child.lines_until_exit()), std::vector<std::string>{"code 113"});
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

TEST(ConsoleTerminal, ConsoleOutputReopensOnTheTerminal) {
    // Standard output goes to /dev/null first, so the awaited line can reach the terminal only
    // through the reopened CONOUT$.
    TerminalChild child = TerminalChild::on_new_terminal(child_arguments({"stdout-null", "conout"}), kEnvironment);
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(child.read_until_line("via conout"));
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

// With no terminal and no window to supply a key, getch has to give EOF, printed as -1, rather
// than block.
TEST(ConsoleTerminal, WithoutTerminalThereIsNoConsoleAndTheReadReturnsAtOnce) {
    TerminalChild child = TerminalChild::without_terminal(child_arguments({"window", "getch", "conout"}), kEnvironment);
    ASSERT_TRUE(child.started());
    // The failed reopening leaves standard output as it was.
    EXPECT_EQ(child.lines_until_exit(), (std::vector<std::string>{"window no", "code -1", "via conout"}));
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

TEST(ConsoleTerminal, KbhitSeesATypedKeyWithoutTakingItAndLeavesTheModeAlone) {
    const TypedCase cases[] = {
        {"letter", "x", {"code 120"}},
        {"up arrow", "\x1b[A", {"code 224", "code 72"}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first kbhit runs before anything is typed, and "ready" tells the test that it is
        // over. The closing kbhit shows that the reads took the whole key, including both halves
        // of an extended one.
        std::vector<std::string> steps = {"kbhit", "ready", "kbhit-wait"};
        steps.insert(steps.end(), c.codes.size(), "getch");
        steps.push_back("kbhit");
        TerminalChild child = TerminalChild::on_new_terminal(child_arguments(steps), kEnvironment);
        ASSERT_TRUE(child.started());
        const termios before = child.initial_terminal_mode();
        ASSERT_TRUE(child.read_until_line("kbhit 0")) << "nothing typed yet";
        ASSERT_TRUE(child.read_until_line("ready"));
        child.type(c.typed);
        std::vector<std::string> expected = {"kbhit 1"};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        expected.push_back("kbhit 0");
        // Bytes typed while no read looks are echoed by the terminal's line
        // mode, ahead of a report on its line: only the reports count here.
        std::vector<std::string> reports;
        for (const std::string& line : child.lines_until_exit()) {
            // npos is the largest size_t, so min picks whichever word was found. In "xkbhit 1" the
            // first search gives 1 and the second npos, and the report kept is "kbhit 1".
            const std::size_t at = std::min(line.find("kbhit "), line.find("code "));
            if (at != std::string::npos) reports.push_back(line.substr(at));
        }
        EXPECT_EQ(reports, expected);
        EXPECT_TRUE(exited_with(child.wait(), 0));
        EXPECT_TRUE(same_terminal_mode(before, child.terminal_mode()));
    }
}

TEST(ConsoleTerminal, GetcheEchoesTheCharacterButNotAnExtendedKey) {
    TerminalChild child = TerminalChild::on_new_terminal(child_arguments({"getche", "getche", "getche"}), kEnvironment);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for_raw_mode());
    // All the keys are typed at once, so later reads must find the bytes the first one left
    // behind.
    child.type("y\x1b[B");
    // The echoed y has no line break after it, so the first report continues on its line; the
    // arrow's two codes stand alone because nothing was echoed for them.
    EXPECT_EQ(child.lines_until_exit(), (std::vector<std::string>{"ycode 121", "code 224", "code 80"}));
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

TEST(ConsoleTerminal, UngetchPushesOneCharacterBackAheadOfTheTerminal) {
    // The refused second push-back must leave the first character in place: kbhit reports it,
    // getche takes 65, and getch is left to wait for the typed z, 122.
    TerminalChild child = TerminalChild::on_new_terminal(
        child_arguments({"ungetch:65", "ungetch:66", "kbhit", "getche", "getch"}), kEnvironment);
    ASSERT_TRUE(child.started());
    // Only the last read waits at the terminal: the others take the character pushed back.
    ASSERT_TRUE(child.wait_for_raw_mode());
    child.type("z");
    // The second push-back fails; the character pushed back is not echoed again.
    EXPECT_EQ(child.lines_until_exit(),
              (std::vector<std::string>{"ungetch 65", "ungetch -1", "kbhit 1", "code 65", "code 122"}));
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

TEST(ConsoleTerminal, WithoutTerminalOrWindowKbhitSaysNoKeyAtOnce) {
    TerminalChild child = TerminalChild::without_terminal(child_arguments({"kbhit", "getche", "ungetch:7", "kbhit"}),
                                                          kEnvironment);
    ASSERT_TRUE(child.started());
    // The push-back needs no terminal: after the read has failed with -1, a character pushed back
    // still makes kbhit report 1.
    EXPECT_EQ(child.lines_until_exit(), (std::vector<std::string>{"kbhit 0", "code -1", "ungetch 7", "kbhit 1"}));
    EXPECT_TRUE(exited_with(child.wait(), 0));
}

// The expected line holds AllocConsole's result and then the last error. The window step that
// follows checks that the failed call left no console window behind.
TEST(ConsoleTerminal, AllocConsoleFailsCleanlyWithoutAnEmulatorOrADisplay) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string expected;
    };
    const Case cases[] = {
        {"headless display", {"KELVO_DISPLAY=headless"}, "alloc 0 50"},
        {"no display at all", {"KELVO_DISPLAY=", "DISPLAY="}, "alloc 0 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case passes its own display settings in place of kEnvironment, as the display is
        // what varies here.
        TerminalChild child = TerminalChild::without_terminal(child_arguments({"alloc", "window"}), c.environment);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.lines_until_exit(), (std::vector<std::string>{c.expected, "window no"}));
        EXPECT_TRUE(exited_with(child.wait(), 0));
    }
}

}  // namespace
}  // namespace kelvo::test
