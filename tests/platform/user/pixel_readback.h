// Reading a window's pixels back two ways for the display tests: through
// GDI (GetDC + BitBlt into a memory DC), and as the display shows them.
#ifndef KELVO_TESTS_PLATFORM_USER_PIXEL_READBACK_H
#define KELVO_TESTS_PLATFORM_USER_PIXEL_READBACK_H

#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/display_link.h"
#include "windows.h"

namespace user_test {

// A top-down 32-bit DIB section selected into a memory DC.
class MemorySurface {
public:
    MemorySurface(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemorySurface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc() const { return dc_; }
    std::uint32_t* pixels() const { return pixels_; }
    std::vector<std::uint32_t> copy() const {
        return std::vector<std::uint32_t>(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_);
    }
    void fill(std::uint32_t pixel) { std::fill(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_, pixel); }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

// The window's client pixels as its DCs see them (GetDC + BitBlt into memory).
inline std::vector<std::uint32_t> read_through_gdi(HWND window, int width, int height) {
    MemorySurface copy(width, height);
    copy.fill(0x00DEAD00);
    HDC dc = GetDC(window);
    BitBlt(copy.dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    return copy.copy();
}

// The client pixels as the display shows them (read back from the display).
inline std::vector<std::uint32_t> read_from_display(HWND window, int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0x00DEAD00);
    kelvo::display::Backend* backend = kelvo::user::display_backend();
    kelvo::display::WindowHandle shown = kelvo::user::display_window_of(window);
    if (!backend || !shown) return {};
    backend->sync();
    if (!backend->read_pixels(shown, kelvo::display::Rect{0, 0, width, height}, out.data(), width)) return {};
    return out;
}

}  // namespace user_test

#endif
