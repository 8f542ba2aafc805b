// Image speed: loading a 640x480 PNG through load_image against libpng
// called directly on the same file (target: within 1.2x), and putting a
// 640x480 surface on a surface target with SRCCOPY against a memcpy of its
// bytes (target: within 1.1x).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics.h"

namespace {

// Measures two image paths, each beside a baseline that does the same work without the graphics
// layer. Both PNG benchmarks read the one file that png_path supplies, so they decode identical
// data and report milliseconds. The put and memcpy benchmarks move kBytes per iteration between
// buffers allocated before timing, and report bytes per second.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * sizeof(std::uint32_t);

// A 640x480 PNG of gradients with some noise, written once by save_surface.
const std::string& png_path() {
    // The static's initializer runs on the first call only; later calls just return the path. A
    // file left by an earlier run does not stop it from being written again.
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path() / "kelvo-image-bench.png").string();
        Surface picture(kWidth, kHeight);
        // The fixed seed gives the same picture, and so the same decoding work, in every run.
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1103515245u + 12345u;
                // Red follows x, green follows y and blue repeats along the diagonals. At (320,
                // 240) that is 127, 127 and 560 & 0xFF = 48, or 0x7F7F30, before the noise flips
                // low bits.
                picture.pixels[y * kWidth + x] =
                    static_cast<std::uint32_t>((x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | ((x + y) & 0xFF)) ^
                    ((noise >> 16) & 0x070707);
            }
        }
        save_surface(picture, file.c_str(), IMAGE_PNG);
        return file;
    }();
    return path;
}

void BM_LoadImagePng640x480(benchmark::State& state) {
    // One Surface serves all iterations, so its construction is not timed.
    Surface surface(0, 0);
    for (auto _ : state) {
        if (!load_image(surface, png_path().c_str())) state.SkipWithError("load_image failed");
        benchmark::DoNotOptimize(surface.pixels);
    }
}
BENCHMARK(BM_LoadImagePng640x480)->Unit(benchmark::kMillisecond);

// The same file read and decoded to 32-bit BGRA rows with libpng alone.
void BM_LibpngDirectPng640x480(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    std::vector<png_bytep> rows(kHeight);
    // libpng takes one pointer per row. They all lead into a single block, row 1 starting 640
    // pixels (2560 bytes) in.
    for (int y = 0; y < kHeight; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + y * kWidth);
    for (auto _ : state) {
        std::FILE* file = std::fopen(png_path().c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports errors by jumping back here with a nonzero value, so this has to come
        // before the reading calls.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_init_io(png, file);
        png_read_info(png, info);
        // Both transforms must be set before png_read_update_info, which applies them to the row
        // layout. For 8-bit RGB input the filler widens a row from 1920 to 2560 bytes, which is
        // what the row pointers are spaced for.
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibpngDirectPng640x480)->Unit(benchmark::kMillisecond);

void BM_PutSurface640x480(benchmark::State& state) {
    Surface source(kWidth, kHeight);
    Surface target(kWidth, kHeight);
    // Writing the source first also brings its pages into memory before timing.
    std::memset(source.pixels, 0x5A, kBytes);
    select_draw_target(&target);
    for (auto _ : state) {
        put_surface(0, 0, source);
        benchmark::ClobberMemory();
    }
    // Drops the selection while target still exists; both surfaces are destroyed on return.
    select_draw_target(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_PutSurface640x480);

void BM_Memcpy640x480(benchmark::State& state) {
    std::vector<std::uint8_t> source(kBytes, 0x5A);
    // Filling dest here keeps first-touch page faults out of the timed copies.
    std::vector<std::uint8_t> dest(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_Memcpy640x480);

}  // namespace

BENCHMARK_MAIN();
