// The soak: for a bounded time, opens and closes graphics mode again and
// again, drawing from this thread while another reads the mouse and an X
// client (xdotool) sends pointer and key input to the window, and samples
// what the process holds once a second. After a warm-up nothing may grow.
//
//   soak [--seconds=N] [--display=x11|headless]
//
// It runs on a private Xvfb that it starts itself (stopped by its pid once
// the soak has ended), or on the headless display, where posted messages
// stand in for the X client. Samples are taken at the same point of every
// cycle (the window open and drawn on), with the input paused. Exit status:
// 0 when nothing grew, 1 when something did (named on the last line), 2 when
// the soak could not run.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/graphics.h"
#include "tests/platform/display/xvfb_server.h"
#include "tools/soak/growth_report.h"
#include "tools/soak/resource_sample.h"

namespace {

using Clock = std::chrono::steady_clock;
using kelvo::soak::ResourceSample;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr auto kDrawingPerCycle = std::chrono::milliseconds(150);
constexpr auto kSampleEvery = std::chrono::seconds(1);
constexpr double kWarmUpShare = 0.2;
// Far longer than any graph_close takes, even under load.
constexpr auto kMouseWakeLimit = std::chrono::seconds(30);
// Resident memory swings by up to about 800 KiB from sample to sample (freed
// pixel buffers the allocator keeps or gives back, the X library's buffers)
// without a trend, and climbs by about 2 MiB in steps over the first few dozen
// cycles (the C library keeps the stacks of ended window threads for the next
// ones); a leak of 20 KiB a cycle adds more than this slack over a minute,
// and one of a window's pixels (300 KiB) a cycle more in a few seconds.
constexpr std::int64_t kResidentSlackKib = 2048;
// A screen point inside the client area wherever the system puts the window:
// its default places step down from (0, 0) to (168, 168).
constexpr int kPointerLeft = 190;
constexpr int kPointerTop = 175;
constexpr int kFlagsByCycle[] = {0, GRAPH_CLOSE_DISABLED, GRAPH_MINIMIZE_DISABLED};

struct Options {
    int seconds = 60;
    bool x11 = true;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--seconds=", 0) == 0) {
            options.seconds = std::atoi(argument.c_str() + 10);
            if (options.seconds <= 0) return false;
        } else if (argument == "--display=x11") {
            options.x11 = true;
        } else if (argument == "--display=headless") {
            options.x11 = false;
        } else {
            return false;
        }
    }
    return true;
}

// Where the cycle stands, for the mouse thread: reading while a window is
// open, idle once this thread has begun to close it.
class CyclePhase {
public:
    void open(HWND window) {
        std::lock_guard<std::mutex> guard(mutex_);
        window_ = window;
        mouse_idle_ = false;
        changed_.notify_all();
    }
    // The mouse reads stop; graph_close, which follows, wakes a read that waits.
    void close_begins() {
        std::lock_guard<std::mutex> guard(mutex_);
        window_ = nullptr;
    }
    // False when the mouse thread is still inside a read after `limit`.
    bool wait_until_mouse_idle(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return mouse_idle_; });
    }
    void finish() {
        std::lock_guard<std::mutex> guard(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // The mouse thread: waits for the next window; false once the soak is over.
    bool wait_for_open() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return finished_ || (window_ && !mouse_idle_); });
        return !finished_;
    }
    void mouse_is_idle() {
        std::lock_guard<std::mutex> guard(mutex_);
        mouse_idle_ = true;
        changed_.notify_all();
    }

    HWND window() {
        std::lock_guard<std::mutex> guard(mutex_);
        return window_;
    }
    bool finished() {
        std::lock_guard<std::mutex> guard(mutex_);
        return finished_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    HWND window_ = nullptr;
    bool mouse_idle_ = true;
    bool finished_ = false;
};

// Lets the sampler hold the input off while it samples: an X client being
// started or waited for has descriptors open in this process.
class InputPause {
public:
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        changed_.wait(lock, [this] { return !sending_; });
    }
    void release() {
        std::lock_guard<std::mutex> guard(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    void begin_sending() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !held_; });
        sending_ = true;
    }
    void end_sending() {
        std::lock_guard<std::mutex> guard(mutex_);
        sending_ = false;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool sending_ = false;
};

struct MouseTally {
    long events = 0;
    long blank = 0;  // reads that the window's closing ended
};

// The mouse thread: pending checks, reads that wait, and flushes, while a window is open.
void read_mouse(CyclePhase& phase, MouseTally& tally) {
    long step = 0;
    while (phase.wait_for_open()) {
        while (phase.window()) {
            switch (step++ % 8) {
            case 0:
                flush_mouse_events();
                break;
            case 1:
            case 2:
                if (!mouse_event_pending()) break;
                [[fallthrough]];
            default:
                if (read_mouse_event().message == 0) {
                    ++tally.blank;
                } else {
                    ++tally.events;
                }
            }
        }
        phase.mouse_is_idle();
    }
}

// The X client: pointer moves, clicks, wheel turns and keys over the window, one xdotool run after another.
void send_x_input(CyclePhase& phase, InputPause& pause, const std::string& display, long& runs) {
    for (int step = 0; !phase.finished(); ++step) {
        const int x = kPointerLeft + (step * 37) % 100;
        const int y = kPointerTop + (step * 17) % 50;
        pause.begin_sending();
        kelvo::test::run_with_display({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1",
                                       "mousemove", std::to_string(x + 7), std::to_string(y + 5), "click", "3",
                                       "click", "4", "click", "5", "key", "a", "Left"},
                                      display);
        pause.end_sending();
        ++runs;
    }
}

// Headless: the same kinds of input, posted to the window of the moment.
void post_input(CyclePhase& phase, InputPause& pause, long& runs) {
    for (int step = 0; !phase.finished(); ++step) {
        pause.begin_sending();
        if (HWND window = phase.window()) {
            const LPARAM at = MAKELPARAM((step * 37) % kWidth, (step * 17) % kHeight);
            PostMessageA(window, WM_MOUSEMOVE, 0, at);
            PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(window, WM_LBUTTONUP, 0, at);
            PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(kPointerLeft, kPointerTop));
            PostMessageA(window, WM_KEYDOWN, 'A', 1);
            PostMessageA(window, WM_KEYUP, 'A', 1 | (3u << 30));
            ++runs;
        }
        pause.end_sending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// One drawing step of many kinds: outlines, fills in every fill style, batches and flushes.
void draw_step(int step, const Surface& pattern) {
    const int x = 20 + (step * 53) % (kWidth - 40);
    const int y = 20 + (step * 31) % (kHeight - 40);
    const int radius = 4 + (step * 7) % 60;
    switch (step % 10) {
    case 0:
        draw_circle(x, y, radius);
        break;
    case 1:
        set_fill_type(BS_SOLID, 0, nullptr);
        fill_circle(x, y, radius);
        break;
    case 2:
        set_fill_type(BS_HATCHED, HS_HORIZONTAL + step % 6, nullptr);
        fill_circle(x, y, radius);
        break;
    case 3:
        set_fill_type(BS_PATTERN, 0, &pattern);
        fill_circle(x, y, radius);
        break;
    case 4:
        set_fill_type(BS_DIBPATTERN, 0, &pattern);
        fill_circle(x, y, radius);
        break;
    case 5:
        set_fill_type(BS_NULL, 0, nullptr);
        fill_circle(x, y, radius);
        break;
    case 6: {
        FillStyle style;
        read_fill_style(style);
        apply_fill_style(style);
        fill_circle(x, y, radius);
        break;
    }
    case 7:
        start_batch();
        for (int i = 0; i < 8; ++i) fill_circle((x + 29 * i) % kWidth, y, radius / 2);
        flush_region(0, 0, kWidth / 2, kHeight / 2);
        finish_batch_region(0, 0, kWidth, kHeight);
        break;
    case 8:
        start_batch();
        draw_circle(x, y, radius);
        finish_batch();
        break;
    default:
        flush_screen();
        reset_defaults();
    }
}

void print_sample(const ResourceSample& s) {
    std::printf("soak: %6.1f s cycle %5ld:", s.seconds, s.cycle);
    for (int r = 0; r < kelvo::soak::kResourceCount; ++r)
        std::printf(" %s %lld%s", kelvo::soak::resource_name(static_cast<kelvo::soak::Resource>(r)),
                    static_cast<long long>(s.values[static_cast<std::size_t>(r)]),
                    r + 1 < kelvo::soak::kResourceCount ? "," : "\n");
    std::fflush(stdout);
}

// Starts the private X server this process's windows go to; false when there is none to be had.
bool use_private_x_server() {
    if (!kelvo::test::program_available("Xvfb") || !kelvo::test::program_available("xdotool")) {
        std::fprintf(stderr, "soak: Xvfb and xdotool are needed for --display=x11 (tools/deps.sh test)\n");
        return false;
    }
    auto server = std::make_unique<kelvo::test::XvfbServer>();
    std::string error;
    if (!server->start(1024, 768, &error)) {
        std::fprintf(stderr, "soak: no Xvfb: %s\n", error.c_str());
        return false;
    }
    // NOTE: the display stays open until this process ends, and its loss would end the process early.
    kelvo::test::stop_when_this_process_ends(server->pid());
    setenv("DISPLAY", server->display_name().c_str(), 1);
    setenv("KELVO_DISPLAY", "x11", 1);
    std::printf("soak: private Xvfb on %s (pid %d)\n", server->display_name().c_str(), static_cast<int>(server->pid()));
    static_cast<void>(server.release());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--seconds=N] [--display=x11|headless]\n", argv[0]);
        return 2;
    }
    // Keys typed in the window would pile up in a console nobody reads, and a
    // console would decide where the window opens: the soak runs without one.
    FreeConsole();
    unsetenv("WINDOWID");
    if (options.x11) {
        if (!use_private_x_server()) return 2;
    } else {
        setenv("KELVO_DISPLAY", "headless", 1);
    }
    const std::string display = options.x11 ? std::getenv("DISPLAY") : "";

    Surface pattern(8, 8);
    for (int i = 0; i < 64; ++i) pattern.pixels[i] = (i % 3) ? 0x00FF8000u : 0x000080FFu;

    CyclePhase phase;
    InputPause pause;
    MouseTally tally;
    long input_runs = 0;
    std::thread mouse_thread([&] { read_mouse(phase, tally); });
    std::thread input_thread([&] {
        if (options.x11) {
            send_x_input(phase, pause, display, input_runs);
        } else {
            post_input(phase, pause, input_runs);
        }
    });

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(options.seconds);
    const double warm_up_seconds = kWarmUpShare * options.seconds;
    Clock::time_point next_sample = start;
    std::vector<ResourceSample> samples;
    long cycle = 0;
    int status = 0;
    int step = 0;
    for (; Clock::now() < end; ++cycle) {
        HWND window = graph_open(kWidth, kHeight, kFlagsByCycle[cycle % 3]);
        if (!window) {
            std::fprintf(stderr, "soak: graph_open failed in cycle %ld\n", cycle);
            status = 2;
            break;
        }
        phase.open(window);
        const Clock::time_point drawn = Clock::now() + kDrawingPerCycle;
        while (Clock::now() < drawn) draw_step(step++, pattern);
        // The same drawing state at every sample: a pattern fill holds a copy of its pattern, for one.
        reset_defaults();
        if (Clock::now() >= next_sample) {
            pause.hold();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const ResourceSample sample = kelvo::soak::take_resource_sample(seconds, cycle);
            pause.release();
            print_sample(sample);
            if (seconds >= warm_up_seconds) samples.push_back(sample);
            next_sample += kSampleEvery;
        }
        phase.close_begins();
        graph_close();
        if (!phase.wait_until_mouse_idle(kMouseWakeLimit)) {
            // The reading thread cannot be joined: the process ends here.
            std::printf("soak: a mouse read that waited on another thread was not woken by graph_close (cycle %ld)\n",
                        cycle);
            std::fflush(stdout);
            std::_Exit(1);
        }
    }
    phase.finish();
    mouse_thread.join();
    input_thread.join();

    std::printf("soak: %ld cycles in %d s on the %s display; %ld drawing steps; %ld mouse events read, %ld reads "
                "ended by a close; %ld input runs\n",
                cycle, options.seconds, options.x11 ? "X11" : "headless", static_cast<long>(step), tally.events,
                tally.blank, input_runs);
    kelvo::soak::print_growth_report(stdout, samples, kResidentSlackKib);
    if (status != 0) return status;
    const std::vector<std::string> grown = kelvo::soak::grown_resources(samples, kResidentSlackKib);
    if (samples.size() < 3) return 2;
    if (grown.empty()) {
        std::printf("soak: nothing grew\n");
        return 0;
    }
    std::printf("soak: grew:");
    for (const std::string& name : grown) std::printf(" %s;", name.c_str());
    std::printf("\n");
    return 1;
}
