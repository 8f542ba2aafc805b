// The line style that every surface carries: pen style bits, width and, for
// user-defined dashes, its own array of dash and gap lengths.
#ifndef KELVO_GRAPHICS_DRAW_LINE_STYLE_H
#define KELVO_GRAPHICS_DRAW_LINE_STYLE_H

#include <memory>

#include "graphics/platform.h"

class LineStyle {
public:
    LineStyle() = default;
    LineStyle(const LineStyle& other);
    LineStyle& operator=(const LineStyle& other);
    virtual ~LineStyle();

    // Pen style bits as ExtCreatePen takes them; PS_USERSTYLE (7) in the low
    // four bits means the dash lengths are in `dashes`.
    DWORD style = PS_SOLID;
    int thickness = 1;
    // Present only for PS_USERSTYLE. `dash_count` is meaningful only while
    // `dashes` is present: dropping the dashes leaves the count as it was.
    std::unique_ptr<DWORD[]> dashes;
    DWORD dash_count = 0;
};

#endif
