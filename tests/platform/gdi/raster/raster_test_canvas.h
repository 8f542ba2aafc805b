/*
 * A pixel buffer for rasterizer tests: a Canvas over owned memory, top-down
 * or bottom-up, with a clip rectangle, read back by (x, y).
 *
 * Depends on raster.h.
 */
#ifndef KELVO_TESTS_PLATFORM_GDI_RASTER_RASTER_TEST_CANVAS_H
#define KELVO_TESTS_PLATFORM_GDI_RASTER_RASTER_TEST_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi::testing {

inline constexpr std::uint32_t kBackground = 0x00101010u;
inline constexpr std::uint32_t kPen = 0x00FFFFFFu;
inline constexpr std::uint32_t kFill = 0x000000FFu;

class TestCanvas {
public:
    TestCanvas(int width, int height, bool bottom_up = false, std::uint32_t background = kBackground)
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0),
                  background) {
        canvas_.width = width;
        canvas_.height = height;
        canvas_.clip_right = width;
        canvas_.clip_bottom = height;
        if (bottom_up) {
            // Row 0 is the last row in memory, as in a bottom-up DIB.
            canvas_.row0 = pixels_.data() + static_cast<std::ptrdiff_t>(height - 1) * width;
            canvas_.stride = -width;
        } else {
            canvas_.row0 = pixels_.data();
            canvas_.stride = width;
        }
    }

    // The canvas points into pixels_: a copy would point into the original.
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    // Narrows the clip rectangle (half-open).
    TestCanvas& clip(int left, int top, int right, int bottom) {
        canvas_.clip_left = left;
        canvas_.clip_top = top;
        canvas_.clip_right = right;
        canvas_.clip_bottom = bottom;
        return *this;
    }

    const Canvas& canvas() const { return canvas_; }
    int width() const { return width_; }
    int height() const { return height_; }

    std::uint32_t at(int x, int y) const { return canvas_.row0[static_cast<std::ptrdiff_t>(y) * canvas_.stride + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // How many pixels hold `pixel`.
    int count(std::uint32_t pixel) const {
        int total = 0;
        for (const std::uint32_t word : pixels_) {
            total += word == pixel ? 1 : 0;
        }
        return total;
    }

    // The pixels in logical order (row 0 first), whatever the memory order.
    std::vector<std::uint32_t> logical() const {
        std::vector<std::uint32_t> rows;
        rows.reserve(pixels_.size());
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                rows.push_back(at(x, y));
            }
        }
        return rows;
    }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    Canvas canvas_;
};

inline Stroke pen(int width = 1) { return Stroke{true, kPen, width}; }
inline Stroke no_pen() { return Stroke{false, kPen, 1}; }

inline Paint solid(std::uint32_t pixel = kFill) {
    Paint paint;
    paint.kind = Paint::Kind::solid;
    paint.pixel = pixel;
    return paint;
}

inline Paint no_paint() { return Paint{}; }

}  // namespace kelvo::gdi::testing

#endif
