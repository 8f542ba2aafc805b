/*
 * Block transfers timed the same way natively (the stand-in) and in a
 * Windows build (under Wine or on Windows), so the two can be set side by
 * side: BitBlt of 640x480 32-bit pixels with SRCCOPY, SRCINVERT and one
 * operation that needs all three operands (0x00E20746, DSPDxax), PatBlt of
 * 640x480 with PATINVERT and a solid brush, StretchBlt of 320x240 to 640x480
 * in COLORONCOLOR and HALFTONE, TransparentBlt and AlphaBlend (a constant
 * alpha, and premultiplied per-pixel alpha) of 640x480, StretchDIBits of a
 * 640x480 DIB of 32 and of 24 bits, and a plain memcpy of the 640x480 pixels
 * as the yardstick for SRCCOPY. Prints microseconds per call, the median of
 * 15 batches.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    std::uint32_t* bits = nullptr;

    Surface(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<std::uint32_t*>(memory);
        original = SelectObject(dc, bitmap);
        // Every page touched before timing, and pixels that differ.
        for (int i = 0; i < width * height; ++i) bits[i] = static_cast<std::uint32_t>(i) * 2654435761u;
    }
    ~Surface() {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

double median_us_per_call(int calls, const std::function<void()>& call) {
    call();
    std::vector<double> batches;
    for (int batch = 0; batch < 15; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) call();
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        batches.push_back(spent.count() / calls);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

}  // namespace

int main() {
    Surface source(kWidth, kHeight);
    Surface destination(kWidth, kHeight);
    Surface small(kWidth / 2, kHeight / 2);
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    HGDIOBJ previous_brush = SelectObject(destination.dc, brush);
    const auto blit = [&](DWORD rop) {
        return [&, rop] { BitBlt(destination.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, rop); };
    };
    const auto stretch = [&](int mode) {
        return [&, mode] {
            SetStretchBltMode(destination.dc, mode);
            StretchBlt(destination.dc, 0, 0, kWidth, kHeight, small.dc, 0, 0, kWidth / 2, kHeight / 2, SRCCOPY);
        };
    };
    const std::size_t bytes = std::size_t{kWidth} * kHeight * 4;
    std::printf("memcpy_640x480_us %.1f\n",
                median_us_per_call(20, [&] { std::memcpy(destination.bits, source.bits, bytes); }));
    std::printf("bitblt_640x480_srccopy_us %.1f\n", median_us_per_call(20, blit(SRCCOPY)));
    std::printf("bitblt_640x480_srcinvert_us %.1f\n", median_us_per_call(20, blit(SRCINVERT)));
    std::printf("bitblt_640x480_e20746_us %.1f\n", median_us_per_call(20, blit(0x00E20746)));
    std::printf("patblt_640x480_patinvert_us %.1f\n", median_us_per_call(20, [&] {
                    PatBlt(destination.dc, 0, 0, kWidth, kHeight, PATINVERT);
                }));
    std::printf("stretchblt_320x240_to_640x480_coloroncolor_us %.1f\n", median_us_per_call(10, stretch(COLORONCOLOR)));
    std::printf("stretchblt_320x240_to_640x480_halftone_us %.1f\n", median_us_per_call(5, stretch(HALFTONE)));
    // About one pixel in four of the transparent colour.
    for (int i = 0; i < kWidth * kHeight; i += 4) source.bits[i] = 0x00123456;
    std::printf("transparentblt_640x480_us %.1f\n", median_us_per_call(20, [&] {
                    TransparentBlt(destination.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, kWidth, kHeight, 0x563412);
                }));
    const auto alpha_blend = [&](const Surface& from, BYTE constant_alpha, BYTE format) {
        return [&, constant_alpha, format] {
            AlphaBlend(destination.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, kWidth, kHeight,
                       BLENDFUNCTION{AC_SRC_OVER, 0, constant_alpha, format});
        };
    };
    Surface premultiplied(kWidth, kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const std::uint32_t pixel = premultiplied.bits[i], alpha = pixel >> 24;
        std::uint32_t scaled = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) scaled |= ((pixel >> shift & 0xFF) * alpha / 255) << shift;
        premultiplied.bits[i] = scaled;
    }
    std::printf("alphablend_640x480_constant_us %.1f\n", median_us_per_call(20, alpha_blend(source, 128, 0)));
    std::printf("alphablend_640x480_per_pixel_us %.1f\n",
                median_us_per_call(20, alpha_blend(premultiplied, 255, AC_SRC_ALPHA)));
    std::printf("alphablend_640x480_per_pixel_constant_us %.1f\n",
                median_us_per_call(20, alpha_blend(premultiplied, 128, AC_SRC_ALPHA)));
    const auto stretch_dib = [&](int bits_per_pixel, const void* pixels) {
        return [&, bits_per_pixel, pixels] {
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, static_cast<WORD>(bits_per_pixel),
                              BI_RGB, 0, 0, 0, 0, 0};
            StretchDIBits(destination.dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, pixels, &info, DIB_RGB_COLORS,
                          SRCCOPY);
        };
    };
    std::vector<std::uint8_t> rgb(std::size_t{kWidth} * 3 * kHeight);  // 1920-byte rows: no padding
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 131);
    std::printf("stretchdibits_640x480_32bit_us %.1f\n", median_us_per_call(20, stretch_dib(32, source.bits)));
    std::printf("stretchdibits_640x480_24bit_us %.1f\n", median_us_per_call(20, stretch_dib(24, rgb.data())));
    SelectObject(destination.dc, previous_brush);
    DeleteObject(brush);
    return 0;
}
