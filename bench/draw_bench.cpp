/*
 * The screen drawing operations of the graphics layer (on the headless
 * display, so that the figures are the layer's own and not a server's):
 *  - DrawCircle_Screen: draw_circle(200, 200, 100) on the screen, both DCs,
 *    the fill style saved, switched and restored, locking included;
 *  - FillCircle_Screen: fill_circle(200, 200, 100) on the screen;
 *  - EllipsePair_Gdi: the two GDI Ellipse calls alone (window surface and
 *    window), the yardstick the operations are compared with;
 *  - Circles1000_Unbatched / Circles1000_Batched: 1,000 outlines drawn
 *    straight onto the window, against 1,000 into the window surface only and
 *    one finish_batch.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"

namespace {

// Graphics mode on the headless display, entered once for every benchmark.
bool enter_graphics_mode() {
    static const bool entered = [] {
        setenv("KELVO_DISPLAY", "headless", 1);
        unsetenv("WINDOWID");
        return graph_open(640, 480, 0) != nullptr;
    }();
    return entered;
}

void DrawCircle_Screen(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) draw_circle(200, 200, 100);
}

void FillCircle_Screen(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) fill_circle(200, 200, 100);
}

void EllipsePair_Gdi(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    GraphicsContext& context = graphics_context;
    HGDIOBJ previous_target = SelectObject(context.target_dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ previous_window = SelectObject(context.window_dc, GetStockObject(NULL_BRUSH));
    for (auto _ : state) {
        Ellipse(context.target_dc, 100, 100, 300, 300);
        Ellipse(context.window_dc, 100, 100, 300, 300);
    }
    SelectObject(context.target_dc, previous_target);
    SelectObject(context.window_dc, previous_window);
}

void Circles1000_Unbatched(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) draw_circle(320, 240, 10 + i % 200);
    }
}

void Circles1000_Batched(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) {
        start_batch();
        for (int i = 0; i < 1000; ++i) draw_circle(320, 240, 10 + i % 200);
        finish_batch();
    }
}

BENCHMARK(DrawCircle_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FillCircle_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EllipsePair_Gdi)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Circles1000_Unbatched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Circles1000_Batched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
