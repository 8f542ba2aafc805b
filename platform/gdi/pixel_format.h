/*
 * Pixel formats of the GDI stand-in: colour conversions and a plain view of
 * the rows of a 32-bit or 1-bit pixel grid.
 *
 * A COLORREF has red in bits 0-7 and blue in bits 16-23; a 32-bit pixel word
 * has blue in bits 0-7 and red in bits 16-23, with bits 24-31 unused (written
 * as zero, ignored when read). A 1-bit row keeps its leftmost pixel in the
 * most significant bit of its first byte; 0 is black and 1 is white.
 * Header-only; depends on windef.h.
 */
#ifndef KELVO_PLATFORM_GDI_PIXEL_FORMAT_H
#define KELVO_PLATFORM_GDI_PIXEL_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "windef.h"

namespace kelvo::gdi {

inline constexpr std::uint32_t kColorMask = 0x00FFFFFFu;
inline constexpr std::uint32_t kWhitePixel = 0x00FFFFFFu;

// The pixel word that shows `color` (its top byte of flags dropped).
inline constexpr std::uint32_t pixel_of(COLORREF color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// The colour a pixel word shows.
inline constexpr COLORREF color_of(std::uint32_t pixel) {
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

// The 1-bit value nearest to a pixel: 1 (white) when it is closer to white than to black.
inline constexpr std::uint8_t nearest_mono_bit(std::uint32_t pixel) {
    unsigned sum = (pixel & 0xFFu) + ((pixel >> 8) & 0xFFu) + ((pixel >> 16) & 0xFFu);
    return sum > 382 ? 1 : 0;
}

// Bytes in one row of a bitmap made by CreateBitmap: rows are padded to 16 bits.
inline constexpr std::size_t word_aligned_row_bytes(std::size_t width, int bits_per_pixel) {
    return (width * static_cast<std::size_t>(bits_per_pixel) + 15) / 16 * 2;
}

// Bytes in one row of a DIB: rows are padded to 32 bits.
inline constexpr std::size_t dword_aligned_row_bytes(std::size_t width, int bits_per_pixel) {
    return (width * static_cast<std::size_t>(bits_per_pixel) + 31) / 32 * 4;
}

// The rows of a pixel grid as memory: row y (0 is the top row) starts at
// top + y * stride, so a grid kept bottom-up in memory has a negative stride.
struct PixelRows {
    int bits_per_pixel = 32;  // 32 or 1
    std::uint8_t* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    std::uint8_t* row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }

    // Pixel (x, y), which must lie inside the grid, as a pixel word (1-bit pixels as black or white).
    std::uint32_t get(int x, int y) const {
        if (bits_per_pixel == 32) return reinterpret_cast<const std::uint32_t*>(row(y))[x] & kColorMask;
        return get_bit(x, y) ? kWhitePixel : 0;
    }
    std::uint8_t get_bit(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1u; }

    void put(int x, int y, std::uint32_t pixel) const {
        reinterpret_cast<std::uint32_t*>(row(y))[x] = pixel;
    }
    void put_bit(int x, int y, std::uint8_t bit) const {
        std::uint8_t& byte = row(y)[x >> 3];
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
        byte = static_cast<std::uint8_t>(bit ? (byte | mask) : (byte & ~mask));
    }
};

}  // namespace kelvo::gdi

#endif
