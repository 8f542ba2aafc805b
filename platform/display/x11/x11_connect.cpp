/*
 * Opening an X connection with a time limit (see x11_connect.h).
 * Depends on: x11_connect.h, x11_errors.h, Xlib, xcb/xcb.h, <sys/socket.h>, <sys/un.h>,
 * <netdb.h>, <poll.h>.
 */
#include "platform/display/x11/x11_connect.h"

#include <netdb.h>
#include <poll.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/display/x11/x11_errors.h"

namespace kelvo::display::x11 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTcpBasePort = 6000;

struct ServerAddress {
    std::string host;  // empty: a local socket
    std::string path;  // a local socket's path, when the name gave one
    int display = 0;
};

// Where a display name says the server listens; empty when the name makes no sense.
std::optional<ServerAddress> parse_display_name(const std::string& name) {
    char* host = nullptr;
    int display = 0, screen = 0;
    if (!xcb_parse_display(name.c_str(), &host, &display, &screen)) return std::nullopt;
    ServerAddress address;
    address.display = display;
    const std::string given = host ? host : "";
    std::free(host);
    if (!given.empty() && given[0] == '/') {
        address.path = given;
    } else if (given != "unix") {
        address.host = given;
    }
    return address;
}

// Milliseconds left until `deadline`, for poll(); 0 once it has passed.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until `deadline`; true when they came.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd waiting{fd, events, 0};
        const int ready = poll(&waiting, 1, milliseconds_until(deadline));
        if (ready > 0) return (waiting.revents & events) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// A connected non-blocking socket to `address`, or -1 when none could be made before `deadline`.
int connect_socket(const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, address, length) == 0) return fd;
    int error = 0;
    socklen_t size = sizeof error;
    if ((errno == EINPROGRESS || errno == EAGAIN) && wait_for(fd, POLLOUT, deadline) &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
        return fd;
    }
    close(fd);
    return -1;
}

int connect_local(const std::string& path, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte and does not end with one.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return connect_socket(reinterpret_cast<sockaddr*>(&address), length, deadline);
}

// The host's addresses, looked up before `deadline`. Numeric addresses need no lookup.
std::vector<sockaddr_storage> resolve(const std::string& host, int port, Clock::time_point deadline) {
    struct Lookup {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;  // guarded by mutex
        std::vector<sockaddr_storage> addresses;  // guarded by mutex
    };
    const auto lookup_into = [host, port](Lookup& lookup, int flags) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = flags;
        addrinfo* found = nullptr;
        std::vector<sockaddr_storage> addresses;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0) {
            for (addrinfo* each = found; each; each = each->ai_next) {
                sockaddr_storage address{};
                std::memcpy(&address, each->ai_addr, each->ai_addrlen);
                addresses.push_back(address);
            }
            freeaddrinfo(found);
        }
        std::lock_guard<std::mutex> guard(lookup.mutex);
        lookup.addresses = std::move(addresses);
        lookup.done = true;
        lookup.finished.notify_all();
    };
    Lookup numeric;
    lookup_into(numeric, AI_NUMERICHOST);
    if (!numeric.addresses.empty()) return numeric.addresses;

    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, lookup_into] { lookup_into(*lookup, 0); }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; })) return {};
    return lookup->addresses;
}

// Whether the server at `address` says anything, before `deadline`, to the opening of a connection setup.
bool server_answers(const ServerAddress& address, Clock::time_point deadline) {
    int fd = -1;
    if (!address.host.empty()) {
        for (const sockaddr_storage& each : resolve(address.host, kTcpBasePort + address.display, deadline)) {
            const socklen_t length = each.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
            fd = connect_socket(reinterpret_cast<const sockaddr*>(&each), length, deadline);
            if (fd >= 0) break;
        }
    } else if (!address.path.empty()) {
        fd = connect_local(address.path, false, deadline);
    } else {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(address.display);
        fd = connect_local(path, true, deadline);
        if (fd < 0) fd = connect_local(path, false, deadline);
    }
    if (fd < 0) return false;
    // Byte order and protocol version 0.0, which no server speaks: a live
    // server refuses it at once, before looking at authorisation, and without
    // building the setup it sends a client it accepts (for a server that has
    // been idle that is most of the answer's cost). A server that closes the
    // connection instead is alive too.
    const bool little = std::endian::native == std::endian::little;
    const unsigned char setup[12] = {static_cast<unsigned char>(little ? 'l' : 'B')};
    bool answered = false;
    if (wait_for(fd, POLLOUT, deadline) &&
        send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup) &&
        wait_for(fd, POLLIN, deadline)) {
        unsigned char first;
        answered = recv(fd, &first, 1, 0) >= 0;
    }
    close(fd);
    return answered;
}

}  // namespace

std::string display_name_for(const char* name) {
    if (name && *name) return name;
    const char* from_environment = std::getenv("DISPLAY");
    return from_environment ? from_environment : "";
}

Display* open_connection(const char* name, std::chrono::milliseconds timeout) {
    static std::once_flag threads_initialised;
    std::call_once(threads_initialised, [] { XInitThreads(); });

    const std::string target = display_name_for(name);
    const std::optional<ServerAddress> address = parse_display_name(target);
    if (!address || !server_answers(*address, Clock::now() + timeout)) return nullptr;
    const BrokenPipeSignalHeld broken_pipe;  // the server may go while it takes us in
    return XOpenDisplay(target.c_str());
}

}  // namespace kelvo::display::x11
