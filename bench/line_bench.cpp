/*
 * Speed of lines in the stand-in, on a 640x480 canvas: the rasterizer's walk
 * over a 200-pixel line (shallow, steep and diagonal, solid and dashed), the
 * same line starting far off the canvas (the clip entry must cost nothing
 * extra), the plain reference for scale, and a 10-segment Polyline through
 * the GDI call on a DIB section, pen resolution and all, with 1-pixel pens
 * and 5-pixel-wide ones (solid, and dashed).
 *
 * Figures are printed, not enforced: a shared machine is noisy.
 * Depends on raster.h, the stand-in's wingdi.h and Google Benchmark.
 */
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/raster/raster.h"

namespace {

using kelvo::gdi::Canvas;
using kelvo::gdi::DevicePoint;
using kelvo::gdi::LinePen;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::vector<std::uint32_t> g_pixels(static_cast<std::size_t>(kWidth) * kHeight);

Canvas bench_canvas() {
    Canvas canvas;
    canvas.row0 = g_pixels.data();
    canvas.stride = kWidth;
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.clip_right = kWidth;
    canvas.clip_bottom = kHeight;
    return canvas;
}

LinePen pen(bool dashed) {
    LinePen line;
    line.pixel = 0x00FFFFFFu;
    if (dashed) {
        line.run_count = 2;
        line.runs[0] = 18;
        line.runs[1] = 6;
        line.fill_gaps = true;
    }
    return line;
}

// Arguments: the end's x and y offsets from (100, 100), dashed or not, start offset far off the canvas or not.
void line_200(benchmark::State& state) {
    const Canvas canvas = bench_canvas();
    const LinePen line = pen(state.range(2) != 0);
    const DevicePoint to{100 + static_cast<int>(state.range(0)), 100 + static_cast<int>(state.range(1))};
    DevicePoint from{100, 100};
    if (state.range(3) != 0) {
        // The same line, begun 10^8 steps earlier.
        const int scale = 500000;
        from = {100 - static_cast<int>(state.range(0)) * scale, 100 - static_cast<int>(state.range(1)) * scale};
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo::gdi::draw_line(canvas, from, to, line, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(line_200)
    ->Args({200, 37, 0, 0})
    ->Args({37, 200, 0, 0})
    ->Args({200, 200, 0, 0})
    ->Args({200, 37, 1, 0})
    ->Args({200, 37, 0, 1});

void line_200_reference(benchmark::State& state) {
    const Canvas canvas = bench_canvas();
    const LinePen line = pen(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo::gdi::draw_line_reference(canvas, {100, 100}, {300, 137}, line, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(line_200_reference);

// The pens polyline_10_segments draws with: 1-pixel solid and dashed, then
// 5 pixels wide, solid (CreatePen's round caps and joins) and dashed
// (a geometric PS_DASH with its default round caps and joins).
HPEN bench_pen(std::int64_t kind) {
    const COLORREF white = RGB(255, 255, 255);
    if (kind < 2) return CreatePen(kind != 0 ? PS_DASH : PS_SOLID, 1, white);
    if (kind == 2) return CreatePen(PS_SOLID, 5, white);
    const LOGBRUSH brush{BS_SOLID, white, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_DASH, 5, &brush, 0, nullptr);
}

void polyline_10_segments(benchmark::State& state) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HPEN line = bench_pen(state.range(0));
    HGDIOBJ old_pen = SelectObject(dc, line);
    POINT points[11];
    for (int i = 0; i <= 10; ++i) points[i] = {20 + i * 50, i % 2 == 0 ? 40 : 400};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Polyline(dc, points, 11));
    }
    SelectObject(dc, old_pen);
    DeleteObject(line);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
BENCHMARK(polyline_10_segments)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
