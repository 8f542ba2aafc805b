/*
 * The user-interface family's costs against the bare mechanisms under them:
 *  - SendMessageA to a window of another thread (a full round trip: queue,
 *    wake, procedure, reply, wake) against a bare condition-variable
 *    ping-pong between two threads;
 *  - a whole process from exec to the first WM_PAINT of a shown 640x480
 *    window (user_first_paint; again loading the shared C++ runtime)
 *    against bare Xlib's first Expose (bare_xlib_first_expose), on one
 *    private Xvfb: median wall times of 41 runs each, taken in turns, and
 *    their ratios. Skipped when Xvfb is not installed.
 */
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "bench/programs_in_turns.h"
#include "tests/platform/display/xvfb_server.h"
#include "windows.h"

namespace {

constexpr UINT kStop = WM_USER + 1;

LRESULT CALLBACK answering_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kStop) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_USER) return static_cast<LRESULT>(wparam + 1);
    return DefWindowProcA(window, message, wparam, lparam);
}

void SendMessage_CrossThread(benchmark::State& state) {
    setenv("KELVO_DISPLAY", "headless", 0);
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = answering_procedure;
    info.lpszClassName = "user_bench answer";
    RegisterClassExA(&info);
    std::promise<HWND> created;
    std::thread owner([&created] {
        HWND window = CreateWindowExA(0, "user_bench answer", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        created.set_value(window);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        DestroyWindow(window);
    });
    HWND window = created.get_future().get();
    WPARAM value = 0;
    for (auto _ : state) {
        value = static_cast<WPARAM>(SendMessageA(window, WM_USER, value, 0));
    }
    benchmark::DoNotOptimize(value);
    PostMessageA(window, kStop, 0, 0);
    owner.join();
    UnregisterClassA("user_bench answer", nullptr);
}

// The floor under a cross-thread send: hand a value to another thread and wait for its answer.
void ConditionVariable_PingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    bool request = false, reply = false, stop = false;
    std::uint64_t value = 0;
    std::thread other([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return request || stop; });
            if (stop) return;
            request = false;
            ++value;
            reply = true;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        request = true;
        changed.notify_all();
        changed.wait(lock, [&] { return reply; });
        reply = false;
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        stop = true;
    }
    changed.notify_all();
    other.join();
    benchmark::DoNotOptimize(value);
}

kelvo::test::XvfbServer* server() {
    static kelvo::test::XvfbServer* started = [] {
        auto candidate = std::make_unique<kelvo::test::XvfbServer>();
        if (!kelvo::test::program_available("Xvfb") || !candidate->start(1280, 1024)) return (kelvo::test::XvfbServer*)nullptr;
        return candidate.release();
    }();
    return started;
}

// The three programs take turns; medians and ratios are reported as counters (ms).
void FirstPaint(benchmark::State& state) {
    if (!server()) return state.SkipWithError("no Xvfb");
    setenv("KELVO_DISPLAY", "x11", 1);
    kelvo::bench::compare_with_bare(state, server()->display_name(), KELVO_BARE_FIRST_EXPOSE_PROGRAM,
                                    KELVO_USER_FIRST_PAINT_PROGRAM, KELVO_USER_FIRST_PAINT_SHARED_CXX_PROGRAM,
                                    "first_paint");
}

BENCHMARK(SendMessage_CrossThread)->UseRealTime();
BENCHMARK(ConditionVariable_PingPong)->UseRealTime();
BENCHMARK(FirstPaint)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete server();  // stops Xvfb by its pid
    return 0;
}
