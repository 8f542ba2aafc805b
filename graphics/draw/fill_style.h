// The fill style that every surface carries: a brush style in the LOGBRUSH
// encoding, the hatch kind and, for pattern brushes, its own pattern surface.
#ifndef KELVO_GRAPHICS_DRAW_FILL_STYLE_H
#define KELVO_GRAPHICS_DRAW_FILL_STYLE_H

#include <memory>

#include "graphics/platform.h"

class Surface;

class FillStyle {
public:
    FillStyle();
    FillStyle(const FillStyle& other);
    FillStyle& operator=(const FillStyle& other);
    virtual ~FillStyle();

    // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN or BS_DIBPATTERN. A record
    // holding another value builds no brush, and the drawing calls refuse it.
    UINT style = BS_SOLID;
    // The HS_ hatch kind, used with BS_HATCHED.
    UINT hatch = 0;
    // The pattern image for BS_PATTERN and BS_DIBPATTERN.
    std::unique_ptr<Surface> pattern;
};

#endif
