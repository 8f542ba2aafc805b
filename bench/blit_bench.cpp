// BitBlt of a 640x480 32-bit surface (SRCCOPY, identity transforms) against a
// plain memcpy of the same bytes: the per-call overhead and the row copies
// should keep BitBlt within 1.1x of the memcpy. A copy one column narrower
// shows the cost when rows cannot be copied as one block.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * sizeof(std::uint32_t);

struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    void* bits = nullptr;

    Surface() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        original = SelectObject(dc, bitmap);
        std::memset(bits, 0x5A, kBytes);  // touch every page before timing
    }
    ~Surface() {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void BM_BitBlt640x480(benchmark::State& state) {
    Surface source;
    Surface dest;
    for (auto _ : state) {
        BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_BitBlt640x480);

void BM_BitBlt639x480RowByRow(benchmark::State& state) {
    Surface source;
    Surface dest;
    for (auto _ : state) {
        BitBlt(dest.dc, 0, 0, kWidth - 1, kHeight, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    const auto bytes = static_cast<std::int64_t>(kWidth - 1) * kHeight * 4;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_BitBlt639x480RowByRow);

void BM_Memcpy640x480(benchmark::State& state) {
    std::vector<std::uint32_t> source(kBytes / 4, 0x5A5A5A5A);
    std::vector<std::uint32_t> dest(kBytes / 4, 0);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_Memcpy640x480);

}  // namespace

BENCHMARK_MAIN();
