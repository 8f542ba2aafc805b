/*
 * The X11 display backend beside bare Xlib, on one private Xvfb (-noreset):
 *  - FirstExpose: a whole process from exec to its first Expose, through the
 *    display interface (display_first_expose, carrying its C++ runtime as
 *    kelvo programs do; again loading the shared libstdc++, most of what a
 *    C++ program pays over a C one) and with bare Xlib (bare_xlib_first_expose); median
 *    wall times of 41 runs each, taken in turns, and their ratios.
 *  - PresentFullFrameSync: a full 640x480 frame pushed and synchronised:
 *    present() + sync() through the interface, from allocate_pixels() memory
 *    (no copy, like the bare put), from the caller's own memory (copied into a
 *    shared buffer first), and without shared memory; against a bare
 *    XShmPutImage + XSync and a bare XPutImage + XSync. Median per frame of
 *    300 rounds taken in turns, and the ratios.
 * Skips everything (with a message) when Xvfb is not installed.
 */
// NOTE: Google Benchmark first: Xlib defines macros (None, Bool) that may clash with its names.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/display/x11/x11_display.h"
#include "bench/bare_xlib.h"
#include "bench/programs_in_turns.h"
#include "tests/platform/display/xvfb_server.h"

namespace {

using namespace kelvo::display;
using kelvo::bench::median;
using kelvo::bench::BareSharedImage;
using kelvo::bench::BareWindow;
using kelvo::bench::test_frame;

constexpr int kWidth = kelvo::bench::kFrameWidth;
constexpr int kHeight = kelvo::bench::kFrameHeight;

kelvo::test::XvfbServer* started_server = nullptr;

// The one server every benchmark uses; started on first use, stopped by main.
kelvo::test::XvfbServer* server() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto server = std::make_unique<kelvo::test::XvfbServer>();
        if (kelvo::test::program_available("Xvfb") && server->start(1920, 1080)) started_server = server.release();
    }
    return started_server;
}

// The three programs take turns, so that the load of a shared machine falls
// on each alike; the medians and ratios are reported as counters (ms).
void FirstExpose(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    kelvo::bench::compare_with_bare(state, server()->display_name(), KELVO_BARE_FIRST_EXPOSE_PROGRAM,
                                    KELVO_FIRST_EXPOSE_PROGRAM, KELVO_FIRST_EXPOSE_SHARED_CXX_PROGRAM, "interface");
}

// Lets the benchmark wait until a window has been exposed.
class ExposeWaiter : public InputSink {
public:
    void on_expose(WindowHandle window, const Rect&) override {
        std::lock_guard<std::mutex> guard(mutex_);
        exposed_.insert(window);
        changed_.notify_all();
    }
    void wait(WindowHandle window) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return exposed_.count(window) > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<WindowHandle> exposed_;
};

// A shown, exposed window of the interface, in one of the screen's 640x480 slots.
WindowHandle shown_window(Backend& backend, ExposeWaiter& sink, int slot) {
    WindowOptions options;
    options.client_size = {kWidth, kHeight};
    options.position = Point{(slot % 3) * kWidth, (slot / 3) * kHeight};
    WindowHandle window = backend.create_window(options);
    backend.show_window(window);
    sink.wait(window);
    return window;
}

// A full 640x480 frame pushed and synchronised, five ways taking turns (so
// that the load of a shared machine falls on each alike). Counters: median
// microseconds per frame, and the interface's ratios to the bare puts.
void PresentFullFrameSync(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    constexpr int kRounds = 300;
    const std::vector<std::uint32_t> frame = test_frame();

    ExposeWaiter shared_sink, plain_sink;
    X11Options options;
    options.display_name = server()->display_name().c_str();
    std::unique_ptr<Backend> shared = open_x11_display(&shared_sink, options);
    options.allow_shared_memory = false;
    std::unique_ptr<Backend> plain = open_x11_display(&plain_sink, options);
    if (!shared || !plain) return state.SkipWithError("cannot open the display");
    const WindowHandle allocated_window = shown_window(*shared, shared_sink, 0);
    const WindowHandle caller_window = shown_window(*shared, shared_sink, 1);
    const WindowHandle plain_window = shown_window(*plain, plain_sink, 2);
    std::uint32_t* allocated = shared->allocate_pixels({kWidth, kHeight});
    if (!allocated) return state.SkipWithError("cannot allocate pixels");
    std::copy(frame.begin(), frame.end(), allocated);
    const PixelView allocated_view{allocated, kWidth, kWidth, kHeight};
    const PixelView caller_view{frame.data(), kWidth, kWidth, kHeight};

    BareWindow bare_shared_window, bare_plain_window;
    BareSharedImage bare_image;
    if (!bare_shared_window.open(server()->display_name(), 3) || !bare_plain_window.open(server()->display_name(), 4) || !bare_image.make(bare_shared_window.display, frame)) {
        return state.SkipWithError("cannot open the display");
    }
    const int screen = DefaultScreen(bare_plain_window.display);
    XImage* bare_plain_image = XCreateImage(
        bare_plain_window.display, DefaultVisual(bare_plain_window.display, screen),
        static_cast<unsigned>(DefaultDepth(bare_plain_window.display, screen)), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<std::uint32_t*>(frame.data())), kWidth, kHeight, 32, kWidth * 4);

    struct Way {
        const char* name;
        std::function<void()> push;
        std::vector<double> microseconds;
    };
    Way ways[] = {
        {"interface_allocated_pixels_us",
         [&] {
             shared->present(allocated_window, allocated_view, {0, 0}, {0, 0, kWidth, kHeight});
             shared->sync();
         }, {}},
        {"interface_caller_pixels_us",
         [&] {
             shared->present(caller_window, caller_view, {0, 0}, {0, 0, kWidth, kHeight});
             shared->sync();
         }, {}},
        {"bare_shm_put_us",
         [&] {
             XShmPutImage(bare_shared_window.display, bare_shared_window.window, bare_shared_window.gc,
                          bare_image.image, 0, 0, 0, 0, kWidth, kHeight, False);
             XSync(bare_shared_window.display, False);
         }, {}},
        {"interface_put_image_us",
         [&] {
             plain->present(plain_window, caller_view, {0, 0}, {0, 0, kWidth, kHeight});
             plain->sync();
         }, {}},
        {"bare_put_us",
         [&] {
             XPutImage(bare_plain_window.display, bare_plain_window.window, bare_plain_window.gc, bare_plain_image, 0,
                       0, 0, 0, kWidth, kHeight);
             XSync(bare_plain_window.display, False);
         }, {}},
    };
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (Way& way : ways) {
                const auto started = std::chrono::steady_clock::now();
                way.push();
                way.microseconds.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
            }
        }
    }
    double medians[std::size(ways)];
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        medians[i] = median(ways[i].microseconds);
        state.counters[ways[i].name] = medians[i];
    }
    state.counters["ratio_allocated_to_bare_shm"] = medians[0] / medians[2];
    state.counters["ratio_caller_to_bare_shm"] = medians[1] / medians[2];
    state.counters["ratio_put_image_to_bare_put"] = medians[3] / medians[4];
    state.counters["shm"] = x11_uses_shared_memory(*shared) ? 1 : 0;

    bare_plain_image->data = nullptr;
    XDestroyImage(bare_plain_image);
    shared->free_pixels(allocated);
}

BENCHMARK(FirstExpose)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentFullFrameSync)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete started_server;
    return 0;
}
