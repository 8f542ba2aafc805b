// Building the pen for a line style: a cosmetic pen for lines one pixel wide
// (their dashes are pixels long, whatever the transform), a geometric one with
// the style's end cap and join for wider lines. The gaps between the dashes
// of one-pixel lines take the background colour in the opaque background mode.
#ifndef KELVO_GRAPHICS_DRAW_LINE_PEN_H
#define KELVO_GRAPHICS_DRAW_LINE_PEN_H

#include "graphics/draw/line_style.h"
#include "graphics/platform.h"

// The pen for `style` in `color`, or null when the style builds none (an
// unknown pen style, user-defined dashes missing or more than 16 of them, all
// of them zero) or the platform refuses it.
HPEN create_line_pen(const LineStyle& style, COLORREF color);

#endif
