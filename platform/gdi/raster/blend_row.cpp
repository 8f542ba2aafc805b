/*
 * blend_constant_row, blend_premultiplied_row: see blend_row.h.
 *
 * Two bytes of a word go at once, as 16-bit lanes of a 32-bit word (blue and
 * red in one, green and alpha in the other): a product of two bytes, or a sum
 * of two such products that add up to at most 255 * 255, fits a lane. The
 * loops have no branches, so the compiler turns them into vector code.
 * Division by 255, rounded: with t = x + 128, (t + (t >> 8)) >> 8 is exact
 * for every x from 0 to 255 * 255.
 * Depends on: blend_row.h.
 */
#include "platform/gdi/raster/blend_row.h"

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;
constexpr Word kLanes = 0x00FF00FFu;

// Each 16-bit lane (at most 255 * 255) divided by 255, rounded.
inline Word divide_lanes(Word x) {
    const Word t = x + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Lanes above 255 (at most 510) become 255.
inline Word saturate_lanes(Word x) { return (x | (((x >> 8) & 0x00010001u) * 0xFFu)) & kLanes; }

}  // namespace

void blend_constant_row(Word* destination, const Word* source, std::size_t count, std::uint8_t alpha) {
    const Word a = alpha;
    const Word rest = 255u - alpha;
    for (std::size_t i = 0; i < count; ++i) {
        const Word s = source[i], d = destination[i];
        const Word blue_red = divide_lanes((s & kLanes) * a + (d & kLanes) * rest);
        const Word green_alpha = divide_lanes(((s >> 8) & kLanes) * a + ((d >> 8) & kLanes) * rest);
        destination[i] = blue_red | (green_alpha << 8);
    }
}

void blend_premultiplied_row(Word* destination, const Word* source, std::size_t count, std::uint8_t constant_alpha) {
    const Word c = constant_alpha;
    if (c == 255) {
        for (std::size_t i = 0; i < count; ++i) {
            const Word s = source[i], d = destination[i];
            const Word rest = 255u - (s >> 24);
            const Word blue_red = (s & kLanes) + divide_lanes((d & kLanes) * rest);
            const Word green_alpha = ((s >> 8) & kLanes) + divide_lanes(((d >> 8) & kLanes) * rest);
            destination[i] = saturate_lanes(blue_red) | (saturate_lanes(green_alpha) << 8);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Word s = source[i], d = destination[i];
        const Word source_blue_red = divide_lanes((s & kLanes) * c);
        const Word source_green_alpha = divide_lanes(((s >> 8) & kLanes) * c);
        const Word rest = 255u - (source_green_alpha >> 16);
        const Word blue_red = source_blue_red + divide_lanes((d & kLanes) * rest);
        const Word green_alpha = source_green_alpha + divide_lanes(((d >> 8) & kLanes) * rest);
        destination[i] = saturate_lanes(blue_red) | (saturate_lanes(green_alpha) << 8);
    }
}

}  // namespace kelvo::gdi
