/*
 * Child processes on a new pseudo-terminal or none (see terminal_child.h).
 * NOTE: between fork and exec only async-signal-safe calls are made; every
 * string the child needs is prepared before the fork.
 * Depends on: terminal_child.h.
 */
#include "tests/platform/console/terminal_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

// Starts a test's child process, feeds it input, collects its output and reaps it. The two
// factories set up the descriptors and then share one fork-and-exec path; with a pseudo-terminal
// the test keeps both sides open, without one it keeps the read end of a pipe in master_. Output
// gathers in output_, and consumed_ marks how far the line matching has got. Polling waits run
// against a steady-clock deadline, and reaped_ records that the pid has been waited for and must
// not be signalled or waited for again.
extern char** environ;

namespace kelvo::test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& change : changes) {
        // The name keeps its '=', so a change to "PATH=" cannot match a longer name such as
        // "PATHEXT=". "DISPLAY=:5" drops the inherited DISPLAY entry and is then appended, while a
        // bare "DISPLAY=" is no longer than its name and just drops it.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(result, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (change.size() > name.size()) result.push_back(change);
    }
    return result;
}

// The pointers stay valid while `strings` is neither changed nor destroyed. The closing null is
// how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Forks and execs as a session leader; with a non-empty `terminal_path`, that terminal becomes its controlling one.
// Without a terminal, stdin is /dev/null and stdout and stderr go to `output_fd`.
pid_t start(std::vector<std::string> arguments, const std::vector<std::string>& environment,
            const char* terminal_path, int output_fd = -1) {
    std::vector<std::string> env = merged_environment(environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(env);
    const pid_t pid = fork();
    // The parent leaves here, also with -1 when fork failed, which started() then reports as
    // false.
    if (pid != 0) return pid;
    // A process can take a controlling terminal only as a session leader without one, so this has
    // to come before the terminal is opened and claimed.
    setsid();
    const int io = terminal_path ? open(terminal_path, O_RDWR) : open("/dev/null", O_RDWR);
    // _exit skips the exit handlers and the stdio buffers copied from the test process, which must
    // not run or be flushed twice.
    if (io < 0) _exit(126);
    if (terminal_path) ioctl(io, TIOCSCTTY, 0);
    dup2(io, STDIN_FILENO);
    const int out = terminal_path ? io : output_fd;
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    // If io already is one of the standard descriptors, closing it would take that stream away
    // from the program.
    if (io > STDERR_FILENO) close(io);
    sigset_t none;
    sigemptyset(&none);
    // A blocked signal mask survives exec, so without this the child could inherit signals held
    // off in the test.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace

TerminalChild TerminalChild::on_new_terminal(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& environment) {
    TerminalChild child;
    child.master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (child.master_ < 0 || grantpt(child.master_) != 0 || unlockpt(child.master_) != 0 ||
        ptsname_r(child.master_, name, sizeof name) != 0)
        return child;
    // The test keeps this side open to read the terminal's settings, even after the child has
    // exited. O_NOCTTY stops the terminal from becoming the test's own controlling one.
    child.slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (child.slave_ < 0) return child;
    // Taken before the fork, because the child may change the settings as soon as it runs.
    tcgetattr(child.slave_, &child.initial_mode_);
    child.pid_ = start(arguments, environment, name);
    return child;
}

TerminalChild TerminalChild::without_terminal(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& environment) {
    TerminalChild child;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return child;
    child.master_ = ends[0];
    child.pid_ = start(arguments, environment, nullptr, ends[1]);
    // While the test held the write end, the pipe would never report end of file after the child's
    // exit.
    close(ends[1]);
    return child;
}

TerminalChild::TerminalChild(TerminalChild&& other) noexcept
    : pid_(other.pid_), master_(other.master_), slave_(other.slave_), initial_mode_(other.initial_mode_),
      output_(std::move(other.output_)),
      consumed_(other.consumed_), reaped_(other.reaped_), status_(other.status_) {
    // The destructor of the moved-from object must neither kill the child nor close descriptors
    // that now belong to this one.
    other.pid_ = -1;
    other.master_ = -1;
    other.slave_ = -1;
}

TerminalChild::~TerminalChild() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

termios TerminalChild::terminal_mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
}

bool TerminalChild::wait_for_raw_mode(std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (!(terminal_mode().c_lflag & ICANON)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool TerminalChild::wait_for_read(std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // The deadline is fixed before this call, so both waits share one timeout.
    if (!wait_for_raw_mode(timeout)) return false;
    const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_);
    while (Clock::now() < deadline) {
        // Field 3 of stat is the state; wchan names the kernel function a sleeping thread waits in.
        std::ifstream stat(task + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program name stands in parentheses and may itself hold spaces or ')', so the last
        // ')' is the fixed point: in "12 (a b) S" the state is two characters after it.
        const std::size_t after_name = line.rfind(')');
        const bool sleeping = after_name != std::string::npos && line.size() > after_name + 2 && line[after_name + 2] == 'S';
        std::ifstream wchan_file(task + "/wchan");
        std::string wchan;
        std::getline(wchan_file, wchan);
        if (sleeping && !wchan.empty() && wchan != "0") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void TerminalChild::type(const std::string& bytes) const {
    [[maybe_unused]] ssize_t written = write(master_, bytes.data(), bytes.size());
}

void TerminalChild::drain(std::chrono::milliseconds timeout) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return;
    char buffer[512];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
}

bool TerminalChild::read_until_line(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Lines already buffered are checked before the deadline, and those that do not match are
        // consumed too. A line without its newline stays for the next round.
        for (std::size_t end; (end = output_.find('\n', consumed_)) != std::string::npos;) {
            std::string got = output_.substr(consumed_, end - consumed_);
            consumed_ = end + 1;
            std::erase(got, '\r');
            if (got == line) return true;
        }
        if (Clock::now() >= deadline) return false;
        drain(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> TerminalChild::lines_until_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const std::size_t before = output_.size();
        drain(std::chrono::milliseconds(20));
        // The child is checked for exit once a drain brings nothing new. A child already reaped is
        // not waited for again, since that waitpid would fail.
        if (output_.size() == before && (reaped_ || waitpid(pid_, &status_, WNOHANG) == pid_)) {
            reaped_ = true;
            // Picks up what the child wrote between the empty drain and its exit.
            drain(std::chrono::milliseconds(20));
            break;
        }
    }
    std::vector<std::string> lines;
    // consumed_ is not advanced, so a second call returns these lines again. A last line without a
    // newline is left out.
    for (std::size_t start = consumed_, end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string got = output_.substr(start, end - start);
        std::erase(got, '\r');
        lines.push_back(got);
    }
    return lines;
}

int TerminalChild::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!reaped_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            reaped_ = true;
            break;
        }
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // The status of the killed child is discarded, so that -1 stands for a timeout and not
            // for a real exit.
            waitpid(pid_, nullptr, 0);
            reaped_ = true;
            status_ = -1;
            break;
        }
        if (master_ >= 0 && slave_ >= 0) {
            drain(std::chrono::milliseconds(10));  // keep the child from blocking on a full terminal
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return status_;
}

bool same_terminal_mode(const termios& a, const termios& b) {
    // Compared field by field, because a memcmp of the whole struct would also take in padding and
    // members that are not part of this comparison.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace kelvo::test
