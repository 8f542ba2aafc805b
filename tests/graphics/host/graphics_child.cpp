// A program of the graphics layer driven by its arguments, for the tests that
// need a process of their own (a terminal, the process's end). Each argument
// is one step, run in order:
//   open:<w>:<h>:<flags>  graph_open; print "open yes" or "open no"
//   close                 graph_close
//   circle                draw_circle(100, 100, 50)
//   getch                 print "code <n>" for one _getch()
//   kbhit-wait            call _kbhit until it is nonzero (5 ms apart), then print "kbhit <n>"
//   sleep-forever         Sleep(INFINITE)
//   mouse                 print "mouse <message> <x> <y> <shift> <left>" for one read_mouse_event()
//   window-rect           print "window <left> <top> <right> <bottom>" of the graphics window
//   console-rect          print "console <left> <top> <right> <bottom> <visible>", or "console none"
//   move:<x>:<y>          move the graphics window's outer top-left corner there
// and those of every step program (tests/support/step_program.h).
#include <conio.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "graphics/graphics.h"
#include "tests/support/step_program.h"

namespace {

using kelvo::test::step_program::report;

HWND window = nullptr;

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// Runs `step` if it is one of this program's; false otherwise.
bool run(const std::string& step) {
    if (step.rfind("open:", 0) == 0) {
        int width = 0, height = 0, flags = 0;
        std::sscanf(step.c_str(), "open:%d:%d:%d", &width, &height, &flags);
        window = graph_open(width, height, flags);
        report(window ? "open yes" : "open no");
    } else if (step == "close") {
        graph_close();
    } else if (step == "circle") {
        draw_circle(100, 100, 50);
    } else if (step == "getch") {
        report("code " + std::to_string(_getch()));
    } else if (step == "kbhit-wait") {
        int hit = 0;
        while ((hit = _kbhit()) == 0) Sleep(5);
        report("kbhit " + std::to_string(hit));
    } else if (step == "sleep-forever") {
        Sleep(INFINITE);
    } else if (step == "mouse") {
        const MouseEvent event = read_mouse_event();
        report("mouse " + std::to_string(event.message) + " " + std::to_string(event.x) + " " +
               std::to_string(event.y) + " " + std::to_string(event.shift_down) + " " + std::to_string(event.left_down));
    } else if (step == "window-rect") {
        RECT r{};
        GetWindowRect(window, &r);
        report("window " + rect_text(r));
    } else if (step == "console-rect") {
        HWND console = GetConsoleWindow();
        RECT r{};
        if (!console || !GetWindowRect(console, &r)) {
            report("console none");
        } else {
            report("console " + rect_text(r) + " " + std::to_string(IsWindowVisible(console)));
        }
    } else if (step.rfind("move:", 0) == 0) {
        int x = 0, y = 0;
        std::sscanf(step.c_str(), "move:%d:%d", &x, &y);
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) { return kelvo::test::step_program::run_steps(argc, argv, run); }
