/*
 * The go-between of x_proxy.h. Its thread owns every connection it carries;
 * the test's thread reaches it only through the command pipe.
 * Depends on: x_proxy.h, <sys/socket.h>, <sys/un.h>, <poll.h>.
 */
#include "tests/platform/display/x_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kelvo::test {
namespace {

// Display numbers the go-between may take: clear of the ones tests start Xvfb on.
constexpr int kFirstDisplay = 150;
constexpr int kLastDisplay = 199;

// A connection to the Unix socket at `path`; -1 when there is none.
int connect_to(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what `from` has and writes all of it to `to`; false once either end is done.
bool pass_on(int from, int to) {
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) return got < 0 && errno == EINTR;
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t wrote = send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        sent += wrote;
    }
    return true;
}

struct Carried {
    int client;
    int server;
};

}  // namespace

bool XProxy::start(const std::string& server_display, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + std::strerror(errno);
        stop();
        return false;
    };
    if (server_display.size() < 2 || server_display[0] != ':') {
        errno = EINVAL;
        return fail("not a local display name: " + server_display);
    }
    server_path_ = "/tmp/.X11-unix/X" + server_display.substr(1);
    // An abstract socket (no file to remove) with a display's name: clients try those first.
    for (int display = kFirstDisplay; display <= kLastDisplay && listening_ < 0; ++display) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return fail("socket");
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
            listening_ = fd;
            display_name_ = ":" + std::to_string(display);
        } else {
            close(fd);
        }
    }
    if (listening_ < 0) return fail("no free display name for the go-between");
    if (pipe2(commands_, O_CLOEXEC) != 0) return fail("pipe2");
    thread_ = std::thread([this] { carry(); });
    return true;
}

void XProxy::stop() {
    if (thread_.joinable()) {
        tell('q');
        thread_.join();
    }
    for (int* fd : {&listening_, &commands_[0], &commands_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void XProxy::refuse_clients() {
    tell('r');
}

void XProxy::tell(char command) {
    while (write(commands_[1], &command, 1) < 0 && errno == EINTR) {
    }
}

void XProxy::carry() {
    std::vector<Carried> carried;
    bool refusing = false;
    const auto refuse = [](const Carried& each) {
        // What the client sent before still goes on (a request it now waits
        // for the answer to); after that its end reads as ended.
        shutdown(each.client, SHUT_RD);
        while (pass_on(each.client, each.server)) {
        }
    };
    for (;;) {
        std::vector<pollfd> watched = {{commands_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        for (const Carried& each : carried) {
            // A refused client's end reads as ended at once: it is not watched any more.
            watched.push_back({refusing ? -1 : each.client, POLLIN, 0});
            watched.push_back({each.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents) {
            char command = 0;
            if (read(commands_[0], &command, 1) != 1 || command == 'q') break;
            if (command == 'r' && !refusing) {
                refusing = true;
                for (const Carried& each : carried) refuse(each);
            }
            continue;
        }
        std::vector<Carried> still;
        for (std::size_t i = 0; i < carried.size(); ++i) {
            const Carried& each = carried[i];
            const bool client_ok = !watched[2 + 2 * i].revents || pass_on(each.client, each.server);
            const bool server_ok = !watched[3 + 2 * i].revents || pass_on(each.server, each.client);
            if (client_ok && server_ok) {
                still.push_back(each);
            } else {
                close(each.client);
                close(each.server);
            }
        }
        carried.swap(still);
        if (watched[1].revents) {
            const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = connect_to(server_path_);
            if (server < 0) {
                close(client);
                continue;
            }
            carried.push_back({client, server});
            if (refusing) refuse(carried.back());
        }
    }
    for (const Carried& each : carried) {
        close(each.client);
        close(each.server);
    }
}

}  // namespace kelvo::test
