// A console program driven by its arguments, for the console tests: each
// argument is one step, run in order.
//   ready                 print "ready"
//   window                print "window yes" or "window no" (GetConsoleWindow)
//   getch                 print "code <n>" for one _getch()
//   getche                print "code <n>" for one _getche()
//   kbhit                 print "kbhit <n>" for one _kbhit()
//   kbhit-wait            call _kbhit until it is nonzero (5 ms apart), then print "kbhit <n>"
//   ungetch:<c>           print "ungetch <result>" for _ungetch(c)
//   down:<vk>[:e] up:<vk>[:e]   post WM_KEYDOWN / WM_KEYUP to the console window (e: extended key)
//   ignore-ctrl-c         SetConsoleCtrlHandler(NULL, TRUE)
//   close-when-raw        a thread sends WM_CLOSE to the console window once a key read has put the terminal in raw mode
//   conout                reopen stdout on "CONOUT$" and print "via conout"
//   alloc / free          AllocConsole / FreeConsole: print "alloc <result> <last error>" / "free <result>"
//   hide / show           ShowWindow(console window, SW_HIDE / SW_SHOW)
//   move:<x>:<y>          SetWindowPos(console window, NULL, x, y, -1, -1, SWP_NOSIZE)
//   rect                  print "rect <left> <top> <right> <bottom> <visible>"
//   stdout-null           reopen stdout on /dev/null
//   sleep:<ms>
// and those of every step program (tests/support/step_program.h).
#include <conio.h>
#include <termios.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/step_program.h"

namespace {

using kelvo::test::step_program::report;


LPARAM key_data(unsigned vk, bool extended, bool up) {
    (void)vk;
    LPARAM data = 1;
    if (extended) data |= LPARAM{1} << 24;
    if (up) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return data;
}

void post_key(const std::string& step, bool up) {
    const std::size_t colon = step.find(':');
    const unsigned vk = static_cast<unsigned>(std::strtoul(step.c_str() + colon + 1, nullptr, 0));
    const bool extended = step.size() > 2 && step.compare(step.size() - 2, 2, ":e") == 0;
    PostMessageA(GetConsoleWindow(), up ? WM_KEYUP : WM_KEYDOWN, vk, key_data(vk, extended, up));
}

// Sends WM_CLOSE to the console window once the terminal is out of line mode (a key read waits).
void close_when_raw() {
    std::thread([] {
        termios mode{};
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tcgetattr(STDIN_FILENO, &mode);
        } while (mode.c_lflag & ICANON);
        SendMessageA(GetConsoleWindow(), WM_CLOSE, 0, 0);
    }).detach();
}

// Runs `step` if it is one of this program's; false otherwise.
bool run(const std::string& step) {
    HWND console = nullptr;
    if (step == "ready") {
        report("ready");
    } else if (step == "window") {
        report(GetConsoleWindow() ? "window yes" : "window no");
    } else if (step == "getch") {
        report("code " + std::to_string(_getch()));
    } else if (step == "getche") {
        report("code " + std::to_string(_getche()));
    } else if (step == "kbhit") {
        report("kbhit " + std::to_string(_kbhit()));
    } else if (step == "kbhit-wait") {
        int hit = 0;
        while ((hit = _kbhit()) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        report("kbhit " + std::to_string(hit));
    } else if (step.rfind("ungetch:", 0) == 0) {
        report("ungetch " + std::to_string(_ungetch(std::atoi(step.c_str() + 8))));
    } else if (step.rfind("down:", 0) == 0 || step.rfind("up:", 0) == 0) {
        post_key(step, step[0] == 'u');
    } else if (step == "ignore-ctrl-c") {
        SetConsoleCtrlHandler(nullptr, TRUE);
    } else if (step == "close-when-raw") {
        close_when_raw();
    } else if (step == "stdout-null") {
        std::freopen("/dev/null", "w", stdout);
    } else if (step == "conout") {
        std::freopen("CONOUT$", "w+t", stdout);
        std::printf("via conout\n");
        std::fflush(stdout);
    } else if (step == "alloc") {
        const BOOL done = AllocConsole();
        report("alloc " + std::to_string(done) + " " + std::to_string(done ? 0 : GetLastError()));
    } else if (step == "free") {
        report("free " + std::to_string(FreeConsole()));
    } else if (step == "hide" || step == "show") {
        ShowWindow(GetConsoleWindow(), step == "hide" ? SW_HIDE : SW_SHOW);
    } else if (step.rfind("move:", 0) == 0) {
        int x = 0, y = 0;
        std::sscanf(step.c_str(), "move:%d:%d", &x, &y);
        SetWindowPos(GetConsoleWindow(), nullptr, x, y, -1, -1, SWP_NOSIZE);
    } else if (step == "rect") {
        console = GetConsoleWindow();
        RECT r{};
        GetWindowRect(console, &r);
        report("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom) + " " + std::to_string(IsWindowVisible(console)));
    } else if (step.rfind("sleep:", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(step.c_str() + 6)));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) { return kelvo::test::step_program::run_steps(argc, argv, run); }
