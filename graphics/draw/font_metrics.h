// What a program learns of the font its text is drawn in, in pixels: the
// figures of the platform's text metrics that lay out lines of text.
#ifndef KELVO_GRAPHICS_DRAW_FONT_METRICS_H
#define KELVO_GRAPHICS_DRAW_FONT_METRICS_H

struct FontMetrics {
    // The character cell: ascent + descent.
    int height = 0;
    // From the baseline up to the cell's top, and down to its bottom.
    int ascent = 0;
    int descent = 0;
    // Room for accents within the cell's top.
    int internal_leading = 0;
    // The face's advice for the gap between one line's cell and the next.
    int external_leading = 0;
    // From one line's baseline to the next's: height + external_leading.
    int line_spacing = 0;
    int average_width = 0;
    int max_width = 0;
};

#endif
