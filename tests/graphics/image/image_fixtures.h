// Small image files for the image tests, written with each format's own
// encoder (libpng, libjpeg and giflib on POSIX), so that our decoders are
// checked against files they did not make.
#ifndef KELVO_TESTS_GRAPHICS_IMAGE_IMAGE_FIXTURES_H
#define KELVO_TESTS_GRAPHICS_IMAGE_IMAGE_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

namespace image_test {

// Pixels are straight-alpha 0xAARRGGBB words, top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

enum class PngLayout { rgb, rgba, gray16, rgb_interlaced, palette_with_transparency };

// Each gives the file's bytes; empty when the encoder failed.
std::vector<std::uint8_t> png_bytes(const Picture& picture, PngLayout layout);
// A greyscale JPEG keeps only the green channel.
std::vector<std::uint8_t> jpeg_bytes(const Picture& picture, bool gray);
// A GIF whose one frame (the picture, its colours at most 255 with index 255
// the transparent one, for pixels of alpha 0) stands at (left, top) on a
// screen_width x screen_height logical screen.
std::vector<std::uint8_t> gif_bytes(const Picture& picture, int left, int top, int screen_width, int screen_height);

}  // namespace image_test

#endif
