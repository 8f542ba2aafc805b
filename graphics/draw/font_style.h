// The font style that every surface carries: the face, the size and the look
// of the font its text is drawn in, as the platform's logical font describes
// them, with the rotation in degrees as the arcs take their angles.
#ifndef KELVO_GRAPHICS_DRAW_FONT_STYLE_H
#define KELVO_GRAPHICS_DRAW_FONT_STYLE_H

#include "graphics/platform.h"

class FontStyle {
public:
    // The face name in the program's code page, at most 31 characters and a
    // terminating zero; the platform picks the nearest face it has.
    char face[LF_FACESIZE] = "System";
    // In pixels, as the platform reads a logical font's height: above zero the
    // character cell's height, below zero the characters' own height (the cell
    // less its internal leading), zero a default size.
    int height = 16;
    // The average character width in pixels; zero for the width that suits the
    // height.
    int width = 0;
    // FW_THIN (100) .. FW_HEAVY (900); FW_NORMAL is 400, FW_BOLD 700.
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    // The text's rotation in degrees, counterclockwise as the target shows
    // it: 0 runs to the right, 90 upwards.
    double angle = 0.0;
    // Smoothed edges (blended with what lies below) or hard ones.
    bool antialiased = false;
};

// The platform's font for `style`, or null when the record describes none (a
// face name without its terminating zero, an angle that is not a finite
// number, a negative width or a weight outside 0..1000) or the platform refuses
// it.
HFONT create_style_font(const FontStyle& style);

#endif
