// An off-screen drawing target: a 32-bit top-down DIB section whose pixel
// words are reachable directly, a memory DC that holds it, and the drawing
// state (current point, world transform, colours, line, fill and font styles,
// text alignment and spacing, background mode).
#ifndef KELVO_GRAPHICS_DRAW_SURFACE_H
#define KELVO_GRAPHICS_DRAW_SURFACE_H

#include <cstdint>

#include "graphics/draw/fill_style.h"
#include "graphics/draw/font_style.h"
#include "graphics/draw/line_style.h"
#include "graphics/platform.h"

class Surface {
public:
    // A surface of width x height black pixels; with a zero size (or one that
    // resize would refuse) it has no bitmap and no size until a resize.
    Surface(int width, int height);
    // A surface with the size and pixels of `other` and default drawing state.
    Surface(const Surface& other);

    // Puts the drawing state and the DC settings back to the defaults.
    virtual void reset();
    // While the surface is the draw target, the screen becomes the target again.
    virtual ~Surface();
    // Gives the surface a new size, keeping the pixels both sizes share; a size
    // with a side not positive, or that the platform refuses, changes nothing.
    virtual void resize(int width, int height);

    // Copies size and pixels only: the target keeps its own drawing state.
    Surface& operator=(const Surface& other);

    int get_width() const { return width; }
    int get_height() const { return height; }

    int width = 0;
    int height = 0;
    HBITMAP bitmap = nullptr;
    HDC memory_dc = nullptr;
    int current_x = 0;
    int current_y = 0;
    XFORM transform{};
    COLORREF line_color = 0;
    COLORREF fill_color = 0;
    COLORREF text_color = 0;
    COLORREF background_color = 0;
    // How drawing meets the pixels below: an R2_ binary raster operation.
    int draw_mode = R2_COPYPEN;
    // pixels[y * width + x] is pixel (x, y); null while the surface has no bitmap.
    std::uint32_t* pixels = nullptr;
    LineStyle line_style;
    FillStyle fill_style;
    FontStyle font_style;
    // The TA_ flags text is placed by; TA_LEFT | TA_TOP | TA_NOUPDATECP is 0.
    UINT text_align = 0;
    // OPAQUE or TRANSPARENT: whether text cells and the gaps of hatches and
    // styled lines take the background colour.
    int background_mode = OPAQUE;
    // Extra pixels after each character of a text.
    int text_spacing = 0;
};

// Creates a 32-bit top-down DIB section of width x height and stores its pixel
// pointer in `pixels`. Null (and `pixels` null) when a side is not positive or the platform refuses.
HBITMAP create_surface_bitmap(int width, int height, std::uint32_t** pixels);

// The fixed run of DC settings that a reset applies: advanced graphics mode,
// opaque background, copying draw mode, origin, white 1-pixel pen, white brush, white text, the
// transform, no clipping, the default font style (the "System" font at height
// 16), text at the left and top of its point without extra spacing.
void apply_default_dc_state(HDC dc, COLORREF background, const XFORM& transform);

#endif
