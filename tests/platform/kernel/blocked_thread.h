/*
 * Lets a test wait until a helper thread is asleep inside a blocking call, so
 * that "signal while the other thread waits" cases do not depend on a guessed
 * delay. It reads the thread's scheduler state from /proc (Linux only); the
 * helper must publish its kernel thread id (current_kernel_thread_id) right
 * before the call that blocks.
 */
#ifndef KELVO_TESTS_PLATFORM_KERNEL_BLOCKED_THREAD_H
#define KELVO_TESTS_PLATFORM_KERNEL_BLOCKED_THREAD_H

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace kelvo::test {

inline pid_t current_kernel_thread_id() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Waits (up to 10 s) until the thread whose id lands in `tid` is sleeping; false if it never is.
inline bool wait_until_blocked(const std::atomic<pid_t>& tid) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        if (pid_t id = tid.load(); id != 0) {
            std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the command name, which is in parentheses and may contain spaces.
            const auto close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S') return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace kelvo::test

#endif
