/*
 * Starting and stopping the terminal emulator of an allocated console (see
 * terminal_emulator.h).
 * NOTE: xterm's slave mode takes "-S<pty name>/<descriptor>": it uses the
 * inherited descriptor (our master side) and writes its window id in hex and
 * a newline to the terminal before anything else.
 * Depends on: terminal_emulator.h, user/display_link.h, kernel/last_error.h, POSIX pty and spawn.
 */
#include "platform/console/terminal_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/display_link.h"

extern char** environ;

namespace kelvo::console {
namespace {

using namespace std::chrono_literals;

constexpr int kMasterInEmulator = 3;  // where the emulator finds the master side
constexpr auto kStartupLimit = 10s;
constexpr auto kExitLimit = 2s;

// Reads the emulator's first line (its window id) from the slave side; 0 when none came in time.
std::uint64_t read_window_id(int slave, pid_t emulator) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartupLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{slave, POLLIN, 0};
        const int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) return 0;
        if (polled <= 0) {
            if (waitpid(emulator, nullptr, WNOHANG) == emulator) return 0;  // it gave up
            continue;
        }
        char byte;
        if (read(slave, &byte, 1) != 1) return 0;
        if (byte == '\n' || byte == '\r') {
            if (line.empty()) continue;
            return std::strtoull(line.c_str(), nullptr, 16);
        }
        if (line.size() > 32) return 0;
        line.push_back(byte);
    }
    return 0;
}

pid_t spawn_emulator(int master, const std::string& slave_path, const std::string& title) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, master, kMasterInEmulator);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: keys typed at our terminal must not signal it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigemptyset(&defaults);
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal_number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    const std::string slave_option = "-S" + slave_path + "/" + std::to_string(kMasterInEmulator);
    std::vector<std::string> arguments{"xterm", "-title", title, slave_option};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xterm", &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::optional<EmulatedTerminal> start_terminal_emulator(const std::string& title) {
    display::Backend* backend = user::display_backend();
    if (!backend || std::strcmp(backend->name(), "x11") != 0) return platform::fail(ERROR_NOT_SUPPORTED, std::nullopt);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return platform::fail(ERROR_NOT_SUPPORTED, std::nullopt);
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return platform::fail(ERROR_NOT_SUPPORTED, std::nullopt);
    }
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios line_mode;
    if (slave < 0 || tcgetattr(slave, &line_mode) != 0) {
        if (slave >= 0) close(slave);
        close(master);
        return platform::fail(ERROR_NOT_SUPPORTED, std::nullopt);
    }
    // The window id must not be echoed onto the emulator's screen.
    struct termios quiet = line_mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
    tcsetattr(slave, TCSANOW, &quiet);

    const pid_t emulator = spawn_emulator(master, name, title);
    close(master);  // the emulator holds it now
    if (emulator < 0) {
        close(slave);
        return platform::fail(ERROR_FILE_NOT_FOUND, std::nullopt);
    }
    const std::uint64_t window_id = read_window_id(slave, emulator);
    if (!window_id) {
        stop_terminal_emulator(emulator, true);
        close(slave);
        return platform::fail(ERROR_NOT_SUPPORTED, std::nullopt);
    }
    tcsetattr(slave, TCSANOW, &line_mode);
    return EmulatedTerminal{slave, name, emulator, window_id};
}

void stop_terminal_emulator(pid_t emulator, bool wait) {
    if (emulator <= 0) return;
    kill(emulator, SIGTERM);
    if (!wait) return;
    const auto deadline = std::chrono::steady_clock::now() + kExitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(emulator, nullptr, WNOHANG);
        if (done == emulator || (done < 0 && errno == ECHILD)) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(emulator, SIGKILL);
    waitpid(emulator, nullptr, 0);
}

}  // namespace kelvo::console
