// A program of the graphics layer driven by its arguments, for the tests that
// need a process of their own (a terminal, the process's end). Each argument
// is one step, run in order:
//   open:<w>:<h>:<flags>  graph_open; print "open yes" or "open no"
//   close                 graph_close
//   circle                draw_circle(100, 100, 50)
//   getch                 print "code <n>" for one _getch()
//   mouse                 print "mouse <message> <x> <y> <shift> <left>" for one read_mouse_event()
//   window-rect           print "window <left> <top> <right> <bottom>" of the graphics window
//   console-rect          print "console <left> <top> <right> <bottom> <visible>", or "console none"
//   move:<x>:<y>          move the graphics window's outer top-left corner there
//   windowid / pid        print "windowid <WINDOWID>" / "pid <process id>"
//   await:<word>          wait until the control file holds the line <word>
//   idle                  sleep until killed
// Options before the steps: --report=<path> (where the lines go instead of
// stdout), --control=<path> (the file await reads).
#include <conio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "graphics/graphics.h"

namespace {

FILE* report_stream = stdout;
std::string control_path;
HWND window = nullptr;

void report(const std::string& line) {
    std::fprintf(report_stream, "%s\n", line.c_str());
    std::fflush(report_stream);
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

void await(const std::string& word) {
    for (;;) {
        std::ifstream file(control_path);
        for (std::string line; std::getline(file, line);) {
            if (line == word) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void run(const std::string& step) {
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
    } else if (step == "windowid") {
        const char* id = std::getenv("WINDOWID");
        report(std::string("windowid ") + (id ? id : "0"));
    } else if (step == "pid") {
        report("pid " + std::to_string(getpid()));
    } else if (step.rfind("await:", 0) == 0) {
        await(step.substr(6));
    } else if (step == "idle") {
        for (;;) pause();
    } else {
        report("unknown step " + step);
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        const std::string option = argv[first];
        if (option.rfind("--report=", 0) == 0) report_stream = std::fopen(option.c_str() + 9, "w");
        if (option.rfind("--control=", 0) == 0) control_path = option.substr(10);
        if (!report_stream) return 2;
    }
    for (int i = first; i < argc; ++i) run(argv[i]);
    return 0;
}
