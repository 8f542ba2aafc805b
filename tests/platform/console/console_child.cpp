// A console program driven by its arguments, for the console tests: each
// argument is one step, run in order.
//   ready                 print "ready"
//   window                print "window yes" or "window no" (GetConsoleWindow)
//   getch                 print "code <n>" for one _getch()
//   down:<vk>[:e] up:<vk>[:e]   post WM_KEYDOWN / WM_KEYUP to the console window (e: extended key)
//   ignore-ctrl-c         SetConsoleCtrlHandler(NULL, TRUE)
//   close-when-raw        a thread sends WM_CLOSE to the console window once a key read has put the terminal in raw mode
//   conout                reopen stdout on "CONOUT$" and print "via conout"
//   alloc / free          AllocConsole / FreeConsole: print "alloc <result> <last error>" / "free <result>"
//   hide / show           ShowWindow(console window, SW_HIDE / SW_SHOW)
//   move:<x>:<y>          SetWindowPos(console window, NULL, x, y, -1, -1, SWP_NOSIZE)
//   rect                  print "rect <left> <top> <right> <bottom> <visible>"
//   await:<word>          wait until the control file holds the line <word>
//   windowid              print "windowid <WINDOWID>"
//   pid                   print "pid <process id>"
//   stdout-null           reopen stdout on /dev/null
//   sleep:<ms>
//   idle                  sleep until killed
// Options (before the steps): --report=<path> writes the printed lines there
// instead of stdout; --control=<path> is the file await reads.
#include <conio.h>
#include <termios.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

FILE* report_stream = stdout;
std::string control_path;

void report(const std::string& line) {
    std::fprintf(report_stream, "%s\n", line.c_str());
    std::fflush(report_stream);
}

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

// Waits until the control file holds a line equal to `word`.
void await(const std::string& word) {
    for (;;) {
        std::ifstream file(control_path);
        std::string line;
        while (std::getline(file, line)) {
            if (line == word) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void run(const std::string& step) {
    HWND console = nullptr;
    if (step == "ready") {
        report("ready");
    } else if (step == "window") {
        report(GetConsoleWindow() ? "window yes" : "window no");
    } else if (step == "getch") {
        report("code " + std::to_string(_getch()));
    } else if (step.rfind("down:", 0) == 0 || step.rfind("up:", 0) == 0) {
        post_key(step, step[0] == 'u');
    } else if (step == "ignore-ctrl-c") {
        SetConsoleCtrlHandler(nullptr, TRUE);
    } else if (step == "close-when-raw") {
        close_when_raw();
    } else if (step == "pid") {
        report("pid " + std::to_string(getpid()));
    } else if (step == "windowid") {
        const char* id = std::getenv("WINDOWID");
        report(std::string("windowid ") + (id ? id : "0"));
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
    } else if (step.rfind("await:", 0) == 0) {
        await(step.substr(6));
    } else if (step.rfind("sleep:", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(step.c_str() + 6)));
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
