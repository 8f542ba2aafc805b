// Colours and pixel words. A colour (COLORREF) has red in bits 0-7 and blue in
// bits 16-23; a pixel word of a 32-bit bitmap has them the other way round.
#ifndef KELVO_GRAPHICS_DRAW_COLOR_H
#define KELVO_GRAPHICS_DRAW_COLOR_H

#include <cstdint>

#include "graphics/platform.h"

// The pixel word that shows `color`: red and blue exchanged, green and bits 24-31 kept.
std::uint32_t color_to_pixel(COLORREF color);

// The four colours a target keeps: the pen's, the brush's (a solid fill and a
// hatch's lines), the text's, and the background's (the gaps of a hatch, and
// the 1 bits of a monochrome pattern, in the opaque background mode).
enum class ColorRole { line, fill, text, background };

#endif
