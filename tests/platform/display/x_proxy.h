/*
 * A go-between for tests, standing between X clients and a local X server.
 * It listens as a display of its own (display_name(), an abstract socket of
 * :150-:199), connects each client that comes to the server's socket in
 * /tmp/.X11-unix, and carries bytes both ways on a thread of its own.
 *
 * refuse_clients() makes the server look gone to a client that writes, and
 * to that client only: the go-between stops reading from its clients and
 * shuts the reading side of their connections, so a client's next write
 * fails (EPIPE, and SIGPIPE unless the client holds it off) while its reads
 * see no end of the connection. With a real server that has gone, that
 * moment (the server's end closed, the client not yet having read so) is a
 * race; here it lasts.
 * Limits: Linux; the server must listen on /tmp/.X11-unix/X<n>.
 * Depends on: <sys/socket.h>, <sys/un.h>, poll(), std::thread.
 */
#ifndef KELVO_TESTS_PLATFORM_DISPLAY_X_PROXY_H
#define KELVO_TESTS_PLATFORM_DISPLAY_X_PROXY_H

#include <string>
#include <thread>

namespace kelvo::test {

class XProxy {
public:
    XProxy() = default;
    ~XProxy() { stop(); }
    XProxy(const XProxy&) = delete;
    XProxy& operator=(const XProxy&) = delete;

    // Starts carrying for the server of `server_display` (":<n>"); false (and `error` says why) when it cannot.
    bool start(const std::string& server_display, std::string* error = nullptr);
    // Ends the thread and closes every connection it carries.
    void stop();

    // The display name that reaches the server through the go-between.
    const std::string& display_name() const { return display_name_; }
    // From now on nothing more from the clients reaches the server, and their writes fail.
    void refuse_clients();

private:
    void carry();
    void tell(char command);

    std::string server_path_;
    std::string display_name_;
    int listening_ = -1;
    int commands_[2] = {-1, -1};  // a pipe: the test's thread writes, the go-between's thread reads
    std::thread thread_;
};

}  // namespace kelvo::test

#endif
