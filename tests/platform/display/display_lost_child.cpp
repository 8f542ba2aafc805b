/*
 * A program for the display-lost test: opens the X display named by
 * $DISPLAY, shows a window, prints "ready" on stdout once the window is
 * exposed, then presents and syncs in a loop until the server goes away.
 * With the argument "custom" its sink prints its own line and exits with
 * status 3; otherwise the backend's default handling applies.
 */
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/display/x11/x11_display.h"

namespace {

class ChildSink : public kelvo::display::InputSink {
public:
    explicit ChildSink(bool custom) : custom_(custom) {}

    void on_expose(kelvo::display::WindowHandle, const kelvo::display::Rect&) override {
        std::lock_guard<std::mutex> guard(mutex_);
        exposed_ = true;
        changed_.notify_all();
    }

    void on_display_lost(const char* description) override {
        if (!custom_) return InputSink::on_display_lost(description);
        std::fprintf(stderr, "display_lost_child: %s\n", description);
        std::fflush(stderr);
        std::_Exit(3);
    }

    void wait_for_expose() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return exposed_; });
    }

private:
    const bool custom_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool exposed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace kelvo::display;
    ChildSink sink(argc > 1 && std::strcmp(argv[1], "custom") == 0);
    std::unique_ptr<Backend> backend = open_x11_display(&sink);
    if (!backend) {
        std::fprintf(stderr, "display_lost_child: cannot open the display\n");
        return 2;
    }
    WindowOptions options;
    options.client_size = {64, 64};
    options.position = Point{0, 0};
    WindowHandle window = backend->create_window(options);
    if (!window || !backend->show_window(window)) return 2;
    sink.wait_for_expose();
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::uint32_t frame = 0;; ++frame) {
        std::fill(pixels.begin(), pixels.end(), frame);
        backend->present(window, PixelView{pixels.data(), 64, 64, 64}, {0, 0}, {0, 0, 64, 64});
        backend->sync();
    }
}
