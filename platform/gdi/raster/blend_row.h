/*
 * The row kernels of AlphaBlend: a row of 32-bit pixel words blended onto
 * another, each of the four bytes (blue, green, red, alpha) on its own.
 *
 * Every quotient by 255 is rounded to the nearest integer, as the platform
 * documents (an exact half cannot occur). A source that is not premultiplied
 * (a colour byte above its alpha) may make a sum above 255: it stays 255.
 * Depends on nothing else.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_BLEND_ROW_H
#define KELVO_PLATFORM_GDI_RASTER_BLEND_ROW_H

#include <cstddef>
#include <cstdint>

namespace kelvo::gdi {

// Each byte d = (s * alpha + d * (255 - alpha)) / 255.
void blend_constant_row(std::uint32_t* destination, const std::uint32_t* source, std::size_t count,
                        std::uint8_t alpha);

// Per-pixel premultiplied alpha: each source byte s' = s * constant_alpha /
// 255 first, then each byte d = s' + d * (255 - alpha of s') / 255.
void blend_premultiplied_row(std::uint32_t* destination, const std::uint32_t* source, std::size_t count,
                             std::uint8_t constant_alpha);

}  // namespace kelvo::gdi

#endif
