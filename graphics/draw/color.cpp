/*
 * Swaps a colour's lowest and third bytes by masks: 0x00112233 becomes 0x00332211.
 */
#include "graphics/draw/color.h"

std::uint32_t color_to_pixel(COLORREF color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00FF00u) | ((color >> 16) & 0xFFu);
}
