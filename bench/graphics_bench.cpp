/*
 * The graphics layer on a private Xvfb (-noreset), beside bare Xlib doing the
 * same work:
 *  - FirstPaint: a whole process from exec to graph_open(640, 480, 0)'s black
 *    window shown on the server (graph_first_paint, carrying its C++
 *    runtime as kelvo programs do; again loading the shared one) against
 *    bare Xlib's map to first Expose;
 *    median wall times of 41 runs each, taken in turns, and their ratios.
 *  - FlushScreenShown: flush_screen() of a 640x480 frame until the server
 *    has it, against one XShmPutImage + XSync of the same frame; median
 *    microseconds of 300 rounds taken in turns, and the ratio. The surface
 *    holds the frame and its negative in turn, so that every row changes
 *    (a window leaves rows that stay as they are out of its pushes).
 *  - RepaintOnExpose: another client clears the window (the server sends it
 *    an Expose) until the server shows the frame again, read back by that
 *    client; against a bare Xlib program that repaints on Expose (a thread
 *    waiting in XNextEvent puts its shared image), cleared and read back the
 *    same way; and against a bare client's own clear, put and read-back,
 *    where no Expose has to reach anyone. Median microseconds of 200 rounds
 *    taken in turns, and the ratios.
 *  - MouseToRead: the pointer warped over the window (by another client)
 *    until read_mouse_event() returns the WM_MOUSEMOVE; median microseconds.
 * Skips everything (with a message) when Xvfb is not installed.
 */
// NOTE: Google Benchmark first: Xlib defines macros (None, Bool) that may clash with its names.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bare_xlib.h"
#include "bench/programs_in_turns.h"
#include "graphics/graphics.h"
#include "platform/user/display_link.h"
#include "tests/platform/display/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using kelvo::bench::kFrameHeight;
using kelvo::bench::kFrameWidth;
using kelvo::bench::median;

kelvo::test::XvfbServer* started_server = nullptr;

// The one server every benchmark uses; started on first use, stopped by main.
// This process's own windows go to it too.
kelvo::test::XvfbServer* server() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto server = std::make_unique<kelvo::test::XvfbServer>();
        if (kelvo::test::program_available("Xvfb") && server->start(1920, 1080)) {
            started_server = server.release();
            kelvo::test::stop_when_this_process_ends(started_server->pid());
            setenv("DISPLAY", started_server->display_name().c_str(), 1);
            setenv("KELVO_DISPLAY", "x11", 1);
            unsetenv("WINDOWID");  // never hide the terminal the benchmark runs in
        }
    }
    return started_server;
}

double elapsed_us(Clock::time_point since) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

void FirstPaint(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    kelvo::bench::compare_with_bare(state, server()->display_name(), KELVO_BARE_FIRST_EXPOSE_PROGRAM,
                                    KELVO_GRAPH_FIRST_PAINT_PROGRAM, KELVO_GRAPH_FIRST_PAINT_SHARED_CXX_PROGRAM,
                                    "graph_open");
}

// Waits until the server shows what the window's DCs drew.
void show_now(HWND window) {
    ReleaseDC(window, GetDC(window));
    kelvo::user::display_backend()->sync();
}

// graph_open's window showing the test frame, beside a bare window (in
// screen slot `slot`) with a shared image of the same frame. graph_close()
// ends the graphics side.
struct FrameWindows {
    const std::vector<std::uint32_t> frame = kelvo::bench::test_frame();
    HWND window = nullptr;
    kelvo::bench::BareWindow bare_window;
    kelvo::bench::BareSharedImage bare_image;

    bool open(int slot) {
        window = graph_open(kFrameWidth, kFrameHeight, 0);
        if (!window || !bare_window.open(server()->display_name(), slot) ||
            !bare_image.make(bare_window.display, frame)) {
            return false;
        }
        std::memcpy(surface_pixels(nullptr), frame.data(), frame.size() * sizeof frame[0]);
        flush_screen();
        show_now(window);
        return true;
    }

    // The bare window's push of the frame.
    void put_bare() {
        XShmPutImage(bare_window.display, bare_window.window, bare_window.gc, bare_image.image, 0, 0, 0, 0,
                     kFrameWidth, kFrameHeight, False);
    }
};

void FlushScreenShown(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    constexpr int kRounds = 300;
    FrameWindows windows;
    if (!windows.open(2)) return state.SkipWithError("cannot open the windows");

    std::vector<std::uint32_t> negative(windows.frame.size());
    std::transform(windows.frame.begin(), windows.frame.end(), negative.begin(),
                   [](std::uint32_t pixel) { return ~pixel & 0x00FFFFFF; });
    std::vector<double> graph_us, bare_us, copy_us;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const std::vector<std::uint32_t>& next = round % 2 ? windows.frame : negative;
            std::memcpy(surface_pixels(nullptr), next.data(), next.size() * sizeof next[0]);
            auto started = Clock::now();
            flush_screen();
            copy_us.push_back(elapsed_us(started));
            show_now(windows.window);
            graph_us.push_back(elapsed_us(started));
            started = Clock::now();
            windows.put_bare();
            XSync(windows.bare_window.display, False);
            bare_us.push_back(elapsed_us(started));
        }
    }
    graph_close();
    state.counters["flush_screen_us"] = median(graph_us);
    state.counters["flush_screen_copy_us"] = median(copy_us);
    state.counters["bare_shm_put_us"] = median(bare_us);
    state.counters["ratio"] = median(graph_us) / median(bare_us);
}

// The window's pixel at (x, y) as the server has it, read by another client.
std::uint32_t server_pixel(Display* reader, ::Window window, int x, int y) {
    XImage* image = XGetImage(reader, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0x00FFFFFF;
    XDestroyImage(image);
    return pixel;
}

// A bare Xlib program that repaints on Expose: a window in screen slot
// `slot` and a thread of its own that waits in XNextEvent and puts the frame
// from a shared image whenever the server asks. Stopped by a ClientMessage.
class BareExposeRepainter {
public:
    bool start(int slot, const std::vector<std::uint32_t>& frame) {
        if (!window_.open(server()->display_name(), slot) || !image_.make(window_.display, frame)) return false;
        put();
        XSync(window_.display, False);
        // From here on the connection is the thread's alone.
        thread_ = std::thread([this] { run(); });
        return true;
    }
    ::Window window() const { return window_.window; }
    // Asks the thread to end through `other`, another connection, and waits for it.
    void stop(Display* other) {
        if (!thread_.joinable()) return;
        XEvent stop{};
        stop.xclient.type = ClientMessage;
        stop.xclient.window = window_.window;
        stop.xclient.format = 32;
        XSendEvent(other, window_.window, False, 0, &stop);  // mask 0: to the window's own client
        XFlush(other);
        thread_.join();
    }

private:
    void put() {
        XShmPutImage(window_.display, window_.window, window_.gc, image_.image, 0, 0, 0, 0, kFrameWidth,
                     kFrameHeight, False);
    }
    void run() {
        for (;;) {
            XEvent event;
            XNextEvent(window_.display, &event);
            if (event.type == ClientMessage) return;
            if (event.type == Expose && event.xexpose.count == 0) {
                put();
                XFlush(window_.display);
            }
        }
    }

    kelvo::bench::BareWindow window_;
    kelvo::bench::BareSharedImage image_;
    std::thread thread_;
};

// Microseconds from asking the server to clear `window` (which sends its
// owner an Expose) until `reader` sees `painted` at (x, y) again; a negative
// value when that takes more than 5 s.
double clear_until_repainted(Display* reader, ::Window window, int x, int y, std::uint32_t painted) {
    const auto started = Clock::now();
    XClearArea(reader, window, 0, 0, 0, 0, True);
    const auto give_up = started + std::chrono::seconds(5);
    while (server_pixel(reader, window, x, y) != painted) {
        if (Clock::now() > give_up) return -1;
    }
    return elapsed_us(started);
}

void RepaintOnExpose(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    constexpr int kRounds = 200;
    FrameWindows windows;
    Display* other = XOpenDisplay(server()->display_name().c_str());
    if (!other || !windows.open(3)) return state.SkipWithError("cannot open the windows");
    const auto xid = static_cast<::Window>(
        kelvo::user::display_backend()->native_id(kelvo::user::display_window_of(windows.window)));
    // The last pixel: a repaint that has reached it has reached the whole frame.
    const int x = kFrameWidth - 1, y = kFrameHeight - 1;
    const std::uint32_t painted = windows.frame.back() & 0x00FFFFFF;
    if (painted == 0 || server_pixel(other, xid, x, y) != painted) return state.SkipWithError("frame not shown");

    BareExposeRepainter bare_repainter;
    if (!bare_repainter.start(2, windows.frame)) return state.SkipWithError("cannot open the bare repainter");

    std::vector<double> graph_us, bare_expose_us, bare_us;
    Display* bare = windows.bare_window.display;
    bool repainted = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds && repainted; ++round) {
            // Another client clears the window and the server asks ours to draw it again.
            graph_us.push_back(clear_until_repainted(other, xid, x, y, painted));
            bare_expose_us.push_back(clear_until_repainted(other, bare_repainter.window(), x, y, painted));
            repainted = graph_us.back() >= 0 && bare_expose_us.back() >= 0;
            // The bare client's own repaint: its put, then a read that shows it is there.
            const auto started = Clock::now();
            XClearArea(bare, windows.bare_window.window, 0, 0, 0, 0, False);
            windows.put_bare();
            server_pixel(bare, windows.bare_window.window, x, y);
            bare_us.push_back(elapsed_us(started));
        }
    }
    bare_repainter.stop(other);
    XCloseDisplay(other);
    graph_close();
    if (!repainted) return state.SkipWithError("a window was not repainted within 5 s");
    state.counters["repaint_us"] = median(graph_us);
    state.counters["bare_expose_repaint_us"] = median(bare_expose_us);
    state.counters["bare_shm_put_us"] = median(bare_us);
    state.counters["ratio"] = median(graph_us) / median(bare_expose_us);
    state.counters["ratio_to_put"] = median(graph_us) / median(bare_us);
}

void MouseToRead(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    constexpr int kRounds = 200;
    HWND window = graph_open(kFrameWidth, kFrameHeight, 0);
    Display* mover = XOpenDisplay(server()->display_name().c_str());
    if (!window || !mover) return state.SkipWithError("cannot open the window");
    show_now(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    flush_mouse_events();

    std::vector<double> latency_us;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const int x = 100 + round % 2 * 50;
            const auto started = Clock::now();
            XWarpPointer(mover, 0, DefaultRootWindow(mover), 0, 0, 0, 0, origin.x + x, origin.y + 100);
            XFlush(mover);
            MouseEvent event{};
            do {
                event = read_mouse_event();
            } while (event.message != WM_MOUSEMOVE || event.x != x);
            latency_us.push_back(elapsed_us(started));
        }
    }
    XCloseDisplay(mover);
    graph_close();
    state.counters["median_us"] = median(latency_us);
}

BENCHMARK(FirstPaint)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FlushScreenShown)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintOnExpose)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MouseToRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // NOTE: the graphics layer keeps its display open until the process ends,
    // so the server is left to the watcher that stops it once this process is gone.
    return 0;
}
