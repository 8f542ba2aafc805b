/*
 * The user-interface family's costs against the bare mechanisms under them:
 *  - SendMessageA to a window of another thread (a full round trip: queue,
 *    wake, procedure, reply, wake) against a bare condition-variable
 *    ping-pong between two threads;
 *  - a whole process from exec to the first WM_PAINT of a shown 640x480
 *    window (user_first_paint) against bare Xlib's first Expose
 *    (bare_xlib_first_expose), one process per repetition, on one private
 *    Xvfb; compare the medians. Skipped when Xvfb is not installed.
 */
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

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

void run_process(benchmark::State& state, const char* program) {
    if (!server()) return state.SkipWithError("no Xvfb");
    setenv("KELVO_DISPLAY", "x11", 1);
    for (auto _ : state) {
        if (kelvo::test::run_with_display({program}, server()->display_name()) != 0)
            return state.SkipWithError("the program failed");
    }
}

void FirstPaint_User(benchmark::State& state) { run_process(state, KELVO_USER_FIRST_PAINT_PROGRAM); }

void FirstExpose_BareXlib(benchmark::State& state) { run_process(state, KELVO_BARE_FIRST_EXPOSE_PROGRAM); }

BENCHMARK(SendMessage_CrossThread)->UseRealTime();
BENCHMARK(ConditionVariable_PingPong)->UseRealTime();
BENCHMARK(FirstPaint_User)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(FirstExpose_BareXlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete server();  // stops Xvfb by its pid
    return 0;
}
