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
 *    one finish_batch;
 *  - Line200_Screen, FillRectangle200x100_Screen, FloodFill640x480_Screen:
 *    draw_line over 200 pixels, fill_rectangle of 200 x 100, and a flood fill
 *    of the whole window (two fills in turn, of two colours, per iteration);
 *  - FillRect640x480_Gdi beside Memset640x480: one solid FillRect over a
 *    whole 640 x 480 window surface, against storing the same words;
 *  - Polygon10_Gdi: one Polygon of 10 points, 200 pixels across, with the
 *    window surface's pen and a solid brush (gdi_pair_timing times the same
 *    call on the platform).
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

void Line200_Screen(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) draw_line(100, 100, 300, 180);
}

void FillRectangle200x100_Screen(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    for (auto _ : state) fill_rectangle(100, 100, 299, 199);
}

void FloodFill640x480_Screen(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    clear_target();
    for (auto _ : state) {
        set_fill_color(RGB(0, 0, 200));
        flood_fill_matching(320, 240);
        set_fill_color(RGB(0, 0, 0));
        flood_fill_matching(320, 240);
    }
    reset_defaults();
}

void FillRect640x480_Gdi(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    const RECT all{0, 0, 640, 480};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    for (auto _ : state) FillRect(graphics_context.target_dc, &all, brush);
    DeleteObject(brush);
}

void Polygon10_Gdi(benchmark::State& state) {
    if (!enter_graphics_mode()) return state.SkipWithError("no window");
    // A regular decagon of radius 100 round (200, 200).
    POINT points[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 3.14159265358979 / 5;
        points[i] = {static_cast<LONG>(std::lround(200 + 100 * std::cos(angle))),
                     static_cast<LONG>(std::lround(200 + 100 * std::sin(angle)))};
    }
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    HGDIOBJ previous = SelectObject(graphics_context.target_dc, brush);
    for (auto _ : state) Polygon(graphics_context.target_dc, points, 10);
    SelectObject(graphics_context.target_dc, previous);
    DeleteObject(brush);
}

void Memset640x480(benchmark::State& state) {
    std::vector<std::uint32_t> words(640 * 480);
    for (auto _ : state) {
        std::fill(words.begin(), words.end(), 0x0000C8u);
        benchmark::DoNotOptimize(words.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(DrawCircle_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FillCircle_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EllipsePair_Gdi)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Circles1000_Unbatched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Circles1000_Batched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(Line200_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FillRectangle200x100_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FloodFill640x480_Screen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FillRect640x480_Gdi)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Polygon10_Gdi)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Memset640x480)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
