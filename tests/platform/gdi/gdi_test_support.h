// Shared fixtures of the GDI tests: a memory DC drawing into a 32-bit DIB
// section whose pixels the test reads directly, and small helpers.
#ifndef KELVO_TESTS_PLATFORM_GDI_GDI_TEST_SUPPORT_H
#define KELVO_TESTS_PLATFORM_GDI_GDI_TEST_SUPPORT_H

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::test {

inline BITMAPINFO dib_info(int width, int height, WORD bit_count = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bit_count;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory DC with a width x height 32-bit DIB section selected; top-down
// unless bottom_up. Pixels are addressed by device position through at().
class TestSurface {
public:
    TestSurface(int width, int height, bool bottom_up = false) : width_(width), height_(height), bottom_up_(bottom_up) {
        const BITMAPINFO info = dib_info(width, bottom_up ? height : -height);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        original_bitmap_ = SelectObject(dc_, bitmap_);
    }
    ~TestSurface() {
        SelectObject(dc_, original_bitmap_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t& at(int x, int y) const {
        const int row = bottom_up_ ? height_ - 1 - y : y;
        return bits_[static_cast<std::size_t>(row) * width_ + x];
    }
    void fill(std::uint32_t pixel) const { std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_, pixel); }
    // The pixels top row first, whatever the memory order.
    std::vector<std::uint32_t> snapshot() const {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) pixels.push_back(at(x, y));
        return pixels;
    }

private:
    int width_;
    int height_;
    bool bottom_up_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ original_bitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// A monochrome bitmap from rows of '0'/'1' characters, top row first.
inline HBITMAP mono_bitmap(const std::vector<const char*>& rows) {
    const int width = static_cast<int>(std::char_traits<char>::length(rows[0]));
    const int row_bytes = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(row_bytes) * rows.size(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][x] == '1') bits[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return CreateBitmap(width, static_cast<int>(rows.size()), 1, 1, bits.data());
}

// Covers every pixel of a small surface with the DC's brush: an ellipse with
// no outline whose box is far larger than the surface. What the pixels show
// then depends on the brush alone, not on where the figure's edges fall.
inline BOOL cover_with_brush(HDC dc) {
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    const BOOL drawn = Ellipse(dc, -1000, -1000, 1000, 1000);
    SelectObject(dc, pen);
    return drawn;
}

}  // namespace kelvo::test

#endif
