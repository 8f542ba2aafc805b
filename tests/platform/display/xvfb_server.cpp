/*
 * Starting and stopping a private Xvfb, and running X tools against it (see xvfb_server.h).
 * Depends on: xvfb_server.h, POSIX spawn, <sys/socket.h>, <sys/un.h>.
 */
#include "tests/platform/display/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace kelvo::test {
namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 99;

// The environment with DISPLAY replaced.
std::vector<std::string> environment_with_display(const std::string& display_name) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) result.emplace_back(*entry);
    }
    if (!display_name.empty()) result.push_back("DISPLAY=" + display_name);
    return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The pid a display's lock file names, or -1.
pid_t lock_owner(int display) {
    std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
    long pid = -1;
    if (!(lock >> pid)) return -1;
    return static_cast<pid_t>(pid);
}

// The pid of the process listening on a display's local socket (the abstract
// one or the one in /tmp/.X11-unix), or -1 when nobody is.
pid_t socket_owner(int display, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    pid_t owner = -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) owner = credentials.pid;
    }
    close(fd);
    return owner;
}

}  // namespace

std::string absent_display_name() {
    for (int display = 200;; ++display) {
        if (lock_owner(display) < 0 && socket_owner(display, true) < 0 && socket_owner(display, false) < 0 &&
            access(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), F_OK) != 0) {
            return ":" + std::to_string(display);
        }
    }
}

bool program_available(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

pid_t spawn_with_display(const std::vector<std::string>& arguments, const std::string& display_name, int stdout_fd,
                         int stderr_fd) {
    std::vector<std::string> argument_strings = arguments;
    std::vector<std::string> environment = environment_with_display(display_name);
    std::vector<char*> argv = pointers_to(argument_strings);
    std::vector<char*> envp = pointers_to(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (stderr_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

int wait_for_child(pid_t pid, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    // A pidfd becomes readable the moment the child ends, so benchmarks that
    // time whole processes are not rounded up to a polling interval.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0 || std::chrono::steady_clock::now() >= give_up) {
            if (pidfd >= 0) close(pidfd);
            return done == pid ? status : -1;
        }
        if (pidfd >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
            pollfd ended{pidfd, POLLIN, 0};
            poll(&ended, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

int run_with_display(const std::vector<std::string>& arguments, const std::string& display_name,
                     std::chrono::milliseconds timeout, int stdout_fd) {
    const pid_t pid = spawn_with_display(arguments, display_name, stdout_fd);
    if (pid < 0) return -1;
    int status = wait_for_child(pid, timeout);
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XvfbServer::start(int width, int height, std::string* error) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int display = kFirstDisplay; display <= kLastDisplay; ++display) {
        const pid_t owner = lock_owner(display);
        if (owner > 0 && kill(owner, 0) == 0) continue;  // taken by a live server
        // A server on its way out may have dropped its lock but still listen.
        if (socket_owner(display, true) > 0 || socket_owner(display, false) > 0) continue;
        const std::string name = ":" + std::to_string(display);
        const pid_t pid = spawn_with_display({"Xvfb", name, "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
                                             "");
        if (pid < 0) break;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool ready = false;
        bool ended = false;
        while (std::chrono::steady_clock::now() < give_up) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;  // it found the display taken
                break;
            }
            // Ours only when both of the display's sockets lead to our Xvfb: clients try the abstract one first.
            const pid_t abstract_owner = socket_owner(display, true);
            if (abstract_owner > 0 && abstract_owner != pid) break;  // another server still holds it
            if (lock_owner(display) == pid && abstract_owner == pid && socket_owner(display, false) == pid) {
                ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ready) {
            pid_ = pid;
            display_name_ = name;
            return true;
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (error) *error = "no free display among :90-:99 for Xvfb";
    return false;
}

void XvfbServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (wait_for_child(pid_, std::chrono::seconds(5)) == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

void stop_when_this_process_ends(pid_t pid) {
    // A child waits for the end of a pipe whose other end only this process holds.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(ends[1]);
        char byte;
        while (read(ends[0], &byte, 1) != 0) {
        }
        kill(pid, SIGTERM);
        _exit(0);
    }
    close(ends[0]);  // the write end stays open, unused, until this process ends
}

}  // namespace kelvo::test
