// Decoded pixels on their way into a Surface: top-down rows of 32-bit words,
// 0xAARRGGBB with the colours premultiplied by alpha (0xFF for an image
// without one), the layout of a Surface's pixels.
#ifndef KELVO_GRAPHICS_IMAGE_IMAGE_BUFFER_H
#define KELVO_GRAPHICS_IMAGE_IMAGE_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/platform.h"

// The most pixel memory one image may take: a header that claims more is
// refused before anything is allocated or decoded, which is also what keeps a
// tiny file that claims a huge image from costing more than this.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{256} << 20;

struct ImageBuffer {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint32_t[]> pixels;

    std::uint32_t* row(int y) { return pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

// ERROR_SUCCESS when a width x height image fits kMaxImageBytes (both sides
// positive), ERROR_NOT_ENOUGH_MEMORY when it is too large, ERROR_INVALID_DATA
// for a side that is not positive.
DWORD check_image_size(std::int64_t width, std::int64_t height);

// Checks the size, then gives `image` that size and uninitialised pixels;
// the error code of the refusal otherwise, `image` unchanged.
DWORD allocate_image(ImageBuffer& image, std::int64_t width, std::int64_t height);

// The premultiplied pixel word of straight (non-premultiplied) channels.
inline std::uint32_t premultiplied_pixel(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    if (alpha != 255) {
        // Rounded division by 255.
        auto scale = [alpha](unsigned channel) {
            const unsigned product = channel * alpha + 128;
            return (product + (product >> 8)) >> 8;
        };
        red = scale(red);
        green = scale(green);
        blue = scale(blue);
    }
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

#endif
