// FillRect and PatBlt of a whole 640x480 32-bit surface with a solid brush
// against a plain memset of the same bytes: the per-call overhead and the
// row stores should keep them within 1.5x of the memset. An 8x8 pattern
// brush and PATINVERT (which reads every pixel) are timed for information.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Times GDI fills of a memory bitmap beside a memset of equal size. A GDI benchmark builds its own
// Surface, creates a brush, repeats one fill call in the timed loop, then frees the brush before
// the Surface goes out of scope. Every benchmark ends in set_bytes, so the results can be compared
// as bytes per second.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 x 480 x 4 = 1,228,800 bytes.
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * sizeof(std::uint32_t);

struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    void* bits = nullptr;

    Surface() {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so bits points at the top row.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        original = SelectObject(dc, bitmap);
        std::memset(bits, 0x5A, kBytes);  // touch every page before timing
    }
    ~Surface() {
        // A bitmap cannot be deleted while a DC holds it, so the original goes back in first.
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void set_bytes(benchmark::State& state) {
    // Call this after the timed loop, when iterations() holds the final count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

void BM_FillRectSolid640x480(benchmark::State& state) {
    Surface surface;
    HBRUSH brush = CreateSolidBrush(RGB(200, 60, 30));
    const RECT whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        // FillRect leaves out the right and bottom edges, so 640 and 480 cover the surface
        // exactly.
        FillRect(surface.dc, &whole, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    set_bytes(state);
}
BENCHMARK(BM_FillRectSolid640x480);

void BM_PatBltSolid640x480(benchmark::State& state) {
    Surface surface;
    HBRUSH brush = CreateSolidBrush(RGB(200, 60, 30));
    HGDIOBJ original = SelectObject(surface.dc, brush);
    for (auto _ : state) {
        PatBlt(surface.dc, 0, 0, kWidth, kHeight, PATCOPY);
        benchmark::ClobberMemory();
    }
    // Deselects the brush so that DeleteObject can free it.
    SelectObject(surface.dc, original);
    DeleteObject(brush);
    set_bytes(state);
}
BENCHMARK(BM_PatBltSolid640x480);

void BM_PatBltPattern640x480(benchmark::State& state) {
    Surface surface;
    // Monochrome rows are padded to 16 bits, hence the zero after each pattern byte. The pattern
    // turns left one bit per row (0xF0, 0xE1, 0xC3), giving diagonal stripes.
    static const std::uint8_t rows[8 * 2] = {0xF0, 0, 0xE1, 0, 0xC3, 0, 0x87, 0, 0x0F, 0, 0x1E, 0, 0x3C, 0, 0x78, 0};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bits);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(bits);
    HGDIOBJ original = SelectObject(surface.dc, brush);
    for (auto _ : state) {
        PatBlt(surface.dc, 0, 0, kWidth, kHeight, PATCOPY);
        benchmark::ClobberMemory();
    }
    SelectObject(surface.dc, original);
    DeleteObject(brush);
    set_bytes(state);
}
BENCHMARK(BM_PatBltPattern640x480);

void BM_PatBltInvert640x480(benchmark::State& state) {
    Surface surface;
    HBRUSH brush = CreateSolidBrush(RGB(200, 60, 30));
    HGDIOBJ original = SelectObject(surface.dc, brush);
    for (auto _ : state) {
        // PATINVERT XORs the brush into the surface, so passes alternate between two pictures: a
        // blue byte of 0x5A becomes 0x5A ^ 0x1E = 0x44, then 0x5A again.
        PatBlt(surface.dc, 0, 0, kWidth, kHeight, PATINVERT);
        benchmark::ClobberMemory();
    }
    SelectObject(surface.dc, original);
    DeleteObject(brush);
    set_bytes(state);
}
BENCHMARK(BM_PatBltInvert640x480);

void BM_Memset640x480(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kBytes / 4, 0);
    for (auto _ : state) {
        std::memset(pixels.data(), 0x5A, kBytes);
        benchmark::ClobberMemory();
    }
    set_bytes(state);
}
BENCHMARK(BM_Memset640x480);

}  // namespace

BENCHMARK_MAIN();
