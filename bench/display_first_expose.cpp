/*
 * display_bench's first-expose program through the display interface: choose
 * the backend, create a 640x480 window, show it, wait for its first expose
 * report. It ends there and leaves the display open for the process's exit
 * to close, as the user-interface family does with its display (and as the
 * bare Xlib program does with its connection). Exits 0 on success, having
 * printed the milliseconds main took (bench/main_span.h).
 */
#include <condition_variable>
#include <memory>
#include <mutex>

#include "bench/main_span.h"
#include "platform/display/choose_display.h"

namespace {

class ExposeWaiter : public kelvo::display::InputSink {
public:
    void on_expose(kelvo::display::WindowHandle, const kelvo::display::Rect&) override {
        std::lock_guard<std::mutex> guard(mutex_);
        exposed_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return exposed_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool exposed_ = false;
};

}  // namespace

int main() {
    const kelvo::bench::MainSpan span;
    using namespace kelvo::display;
    // Both stay until the process ends: the event thread may still report to the sink.
    auto* sink = new ExposeWaiter;
    Backend* backend = open_display(sink).release();
    if (!backend) return 1;
    WindowOptions options;
    options.client_size = {640, 480};
    options.position = Point{0, 0};
    options.title = "first expose";
    WindowHandle window = backend->create_window(options);
    if (!window || !backend->show_window(window)) return 1;
    sink->wait();
    span.report();
    return 0;
}
