/*
 * Speed of the ellipse rasterizer, on a 640x480 canvas with a 1-pixel white
 * pen: filled (solid, hatched and pattern paint) and outline-only circles of
 * radius 100 and 10, the plain reference version, and two bare loops written
 * here as yardsticks: a midpoint circle outline (eight octants plotted
 * pixel by pixel) and a disc filled by rows (one sqrt and one store loop per
 * row).
 *
 * Every case reports the median of several repetitions. After the table a
 * summary lists each speed target with the figure (median CPU time) and ratio
 * measured in this run; targets are printed, not enforced, because a shared
 * machine is noisy.
 *
 * Depends on raster.h, span_kernels.h (the store loop the bare disc shares)
 * and Google Benchmark.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"

namespace {

using kelvo::gdi::Box;
using kelvo::gdi::Canvas;
using kelvo::gdi::Paint;
using kelvo::gdi::Stroke;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCentre = 200;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kBlue = 0x000000FFu;
constexpr std::uint32_t kBlack = 0x00000000u;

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

Box circle_box(int radius) {
    return Box{kCentre - radius, kCentre - radius, kCentre + radius, kCentre + radius};
}

// An 8x8 diagonal hatch: the line drawn, the rest transparent.
struct Hatch {
    std::uint32_t words[64];
    std::uint8_t mask[64];
    Hatch() {
        for (int i = 0; i < 64; ++i) {
            words[i] = kBlue;
            mask[i] = (i % 8) == (i / 8) ? 1 : 0;
        }
    }
};

// An 8x8 two-colour checker, every pixel drawn.
struct Pattern {
    std::uint32_t words[64];
    Pattern() {
        for (int i = 0; i < 64; ++i) {
            words[i] = ((i % 8) + (i / 8)) % 2 == 0 ? kBlue : kBlack;
        }
    }
};

const Hatch g_hatch;
const Pattern g_pattern;

Paint solid_paint() {
    Paint paint;
    paint.kind = Paint::Kind::solid;
    paint.pixel = kBlue;
    return paint;
}

Paint tile_paint(const std::uint32_t* words, const std::uint8_t* mask) {
    Paint paint;
    paint.kind = Paint::Kind::tile;
    paint.tile = words;
    paint.mask = mask;
    paint.tile_width = 8;
    paint.tile_height = 8;
    return paint;
}

const Stroke kWhitePen{true, kWhite, 1};

template <void (*Draw)(const Canvas&, const Box&, const Stroke&, const Paint&)>
void draw_case(benchmark::State& state, int radius, Paint paint) {
    const Canvas canvas = bench_canvas();
    const Box box = circle_box(radius);
    for (auto _ : state) {
        Draw(canvas, box, kWhitePen, paint);
        benchmark::ClobberMemory();
    }
}

void plot(int x, int y) {
    g_pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = kWhite;
}

// The textbook midpoint circle: one decision per step, eight mirrored pixels.
void bare_midpoint_circle(benchmark::State& state, int radius) {
    for (auto _ : state) {
        int x = radius;
        int y = 0;
        int decision = 1 - radius;
        while (y <= x) {
            plot(kCentre + x, kCentre + y);
            plot(kCentre - x, kCentre + y);
            plot(kCentre + x, kCentre - y);
            plot(kCentre - x, kCentre - y);
            plot(kCentre + y, kCentre + x);
            plot(kCentre - y, kCentre + x);
            plot(kCentre + y, kCentre - x);
            plot(kCentre - y, kCentre - x);
            ++y;
            if (decision < 0) {
                decision += 2 * y + 1;
            } else {
                --x;
                decision += 2 * (y - x) + 1;
            }
        }
        benchmark::ClobberMemory();
    }
}

// A disc filled by rows with the rasterizer's own store loop and nothing else
// (no outline, no exactness): about as fast as a filled circle can be.
void bare_span_disc(benchmark::State& state, int radius) {
    for (auto _ : state) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int dx = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
            std::uint32_t* row = g_pixels.data() + static_cast<std::size_t>(kCentre + dy) * kWidth;
            kelvo::gdi::set_words(row + kCentre - dx, static_cast<std::size_t>(2 * dx + 1), kBlue);
        }
        benchmark::ClobberMemory();
    }
}

// One line of the summary: a figure against its limit.
struct Target {
    std::string label;
    std::string numerator;
    std::string denominator;  // empty: an absolute limit in microseconds
    double limit;
};

const std::vector<Target> kTargets = {
    {"filled r=100, solid (us)", "filled/solid/r100", "", 6.0},
    {"hatched / solid, r=100", "filled/hatch/r100", "filled/solid/r100", 1.5},
    {"pattern / solid, r=100", "filled/pattern/r100", "filled/solid/r100", 1.5},
    {"outline r=100 (us)", "outline/r100", "", 1.4},
    {"outline / bare midpoint, r=100", "outline/r100", "bare/midpoint_outline/r100", 4.0},
    {"filled r=10, solid (us)", "filled/solid/r10", "", 0.57},
    {"outline r=10 (us)", "outline/r10", "", 0.44},
    {"filled r=100 / bare span disc", "filled/solid/r100", "bare/span_disc/r100", 0.0},
    {"reference / fast, filled r=100", "reference/filled/r100", "filled/solid/r100", 0.0},
};

// The console table as usual, then the medians set against the targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // NOTE: CPU time, not wall time: on a shared machine it leaves
                // out the moments the process waits for a core.
                medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\nMedian CPU times against targets (limit 0: for information)\n");
        for (const Target& target : kTargets) {
            const auto top = medians_.find(target.numerator);
            const auto bottom = target.denominator.empty() ? medians_.end() : medians_.find(target.denominator);
            if (top == medians_.end() || (!target.denominator.empty() && bottom == medians_.end())) {
                continue;
            }
            const double value = target.denominator.empty() ? top->second : top->second / bottom->second;
            const char* verdict = target.limit <= 0 ? "" : value <= target.limit ? "ok" : "OVER";
            std::printf("  %-34s %9.3f  limit %5.2f  %s\n", target.label.c_str(), value, target.limit, verdict);
        }
    }

private:
    std::map<std::string, double> medians_;
};

// Registers one case: microseconds, median of repetitions, short runs.
void add(const char* name, void (*run)(benchmark::State&, int, Paint), int radius, Paint paint) {
    benchmark::RegisterBenchmark(name, run, radius, paint)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

void add_bare(const char* name, void (*run)(benchmark::State&, int), int radius) {
    benchmark::RegisterBenchmark(name, run, radius)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    using kelvo::gdi::draw_ellipse;
    using kelvo::gdi::draw_ellipse_reference;
    const Paint none;
    add("filled/solid/r100", draw_case<draw_ellipse>, 100, solid_paint());
    add("filled/hatch/r100", draw_case<draw_ellipse>, 100, tile_paint(g_hatch.words, g_hatch.mask));
    add("filled/pattern/r100", draw_case<draw_ellipse>, 100, tile_paint(g_pattern.words, nullptr));
    add("outline/r100", draw_case<draw_ellipse>, 100, none);
    add_bare("bare/midpoint_outline/r100", bare_midpoint_circle, 100);
    add_bare("bare/span_disc/r100", bare_span_disc, 100);
    add("filled/solid/r10", draw_case<draw_ellipse>, 10, solid_paint());
    add("outline/r10", draw_case<draw_ellipse>, 10, none);
    add("reference/filled/r100", draw_case<draw_ellipse_reference>, 100, solid_paint());
    add("reference/outline/r100", draw_case<draw_ellipse_reference>, 100, none);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
