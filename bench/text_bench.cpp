/*
 * Speed and memory of text in the stand-in, on a 640x480 DIB section: a
 * 40-character TextOutA at 16 pixels (glyphs cached; antialiased and not,
 * on a transparent and an opaque background), the same string measured, and
 * laid out by DrawText with word wrap; a font's first use (matching the face
 * and loading it: CreateFont, selecting it and its first text), one face per
 * run; and the glyph cache's memory after many sizes and characters, which
 * must stay within its budget.
 *
 * gdi_pair_timing prints the platform's figure for the same TextOutA.
 * Figures are printed, not enforced: a shared machine is noisy.
 * Depends on the stand-in's wingdi.h and winuser.h, its glyph cache and
 * Google Benchmark.
 */
#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/gdi/text/glyph_cache.h"

namespace {

constexpr char kLine[] = "Pack my box with five dozen liquor jugs!";  // 40 characters
static_assert(sizeof(kLine) - 1 == 40);

// A memory DC drawing into a 640x480 top-down 32-bit DIB section.
class BenchSurface {
public:
    BenchSurface() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 640;
        info.bmiHeader.biHeight = -480;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        SelectObject(dc_, bitmap_);
    }
    ~BenchSurface() {
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    BenchSurface(const BenchSurface&) = delete;
    BenchSurface& operator=(const BenchSurface&) = delete;
    HDC dc() const { return dc_; }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
};

HFONT make_font(const char* face, int height, DWORD quality) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       quality, DEFAULT_PITCH, face);
}

// Arguments: antialiased or not, opaque background or not.
void text_out_40(benchmark::State& state) {
    BenchSurface surface;
    HFONT font = make_font("Arial", 16, state.range(0) ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY);
    SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), state.range(1) ? OPAQUE : TRANSPARENT);
    SetTextColor(surface.dc(), RGB(255, 255, 255));
    TextOutA(surface.dc(), 20, 100, kLine, 40);  // the glyphs into the cache
    for (auto _ : state) benchmark::DoNotOptimize(TextOutA(surface.dc(), 20, 100, kLine, 40));
    DeleteObject(font);
}
BENCHMARK(text_out_40)->Args({1, 0})->Args({0, 0})->Args({1, 1});

void measure_40(benchmark::State& state) {
    BenchSurface surface;
    HFONT font = make_font("Arial", 16, ANTIALIASED_QUALITY);
    SelectObject(surface.dc(), font);
    SIZE size;
    for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32A(surface.dc(), kLine, 40, &size));
    DeleteObject(font);
}
BENCHMARK(measure_40);

void draw_text_wrapped(benchmark::State& state) {
    BenchSurface surface;
    HFONT font = make_font("Arial", 16, ANTIALIASED_QUALITY);
    SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    for (auto _ : state) {
        RECT box{20, 20, 220, 460};
        benchmark::DoNotOptimize(DrawTextA(surface.dc(), kLine, 40, &box, DT_WORDBREAK));
    }
    DeleteObject(font);
}
BENCHMARK(draw_text_wrapped);

// One run per face: the first CreateFont, selection, metrics and text of a
// face this process has not used yet (the first run also starts fontconfig).
void font_first_use(benchmark::State& state) {
    static const char* const faces[] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans Mono", "No Such Face"};
    BenchSurface surface;
    std::size_t next = 0;
    for (auto _ : state) {
        const char* face = faces[next++ % (sizeof(faces) / sizeof(faces[0]))];
        HFONT font = make_font(face, 16 + static_cast<int>(next), ANTIALIASED_QUALITY);
        HGDIOBJ previous = SelectObject(surface.dc(), font);
        TEXTMETRICA metrics;
        GetTextMetricsA(surface.dc(), &metrics);
        TextOutA(surface.dc(), 20, 100, kLine, 40);
        SelectObject(surface.dc(), previous);
        DeleteObject(font);
    }
    state.counters["ms_per_first_use"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(font_first_use)->Iterations(5)->Unit(benchmark::kMillisecond);

// Every printable ASCII character at 120 sizes, antialiased: far more than
// the cache keeps. Reports what it holds, and its hits and misses.
void glyph_cache_memory(benchmark::State& state) {
    BenchSurface surface;
    char printable[95];
    for (int i = 0; i < 95; ++i) printable[i] = static_cast<char>(32 + i);
    for (auto _ : state) {
        for (int height = 8; height < 128; ++height) {
            HFONT font = make_font("DejaVu Sans", height, ANTIALIASED_QUALITY);
            HGDIOBJ previous = SelectObject(surface.dc(), font);
            TextOutA(surface.dc(), 0, 0, printable, 95);
            SelectObject(surface.dc(), previous);
            DeleteObject(font);
        }
    }
    const kelvo::gdi::text::GlyphCacheStats stats = kelvo::gdi::text::glyph_cache_stats();
    state.counters["cache_bytes"] = static_cast<double>(stats.bytes);
    state.counters["cache_budget_bytes"] = static_cast<double>(kelvo::gdi::text::kGlyphCacheBudget);
    state.counters["cache_glyphs"] = static_cast<double>(stats.glyphs);
    state.counters["hits"] = static_cast<double>(stats.hits);
    state.counters["misses"] = static_cast<double>(stats.misses);
}
BENCHMARK(glyph_cache_memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
