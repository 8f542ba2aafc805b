// Building the brush for a fill style: the LOGBRUSH and the pattern resources
// it refers to, made before the lock is taken and released after the brush is
// installed.
#ifndef KELVO_GRAPHICS_DRAW_FILL_BRUSH_H
#define KELVO_GRAPHICS_DRAW_FILL_BRUSH_H

#include <memory>

#include "graphics/platform.h"

class FillStyle;
class Surface;

class FillBrush {
public:
    // Prepares the brush for `style` in `fill_color`. A style that builds no
    // brush, or a pattern that cannot be made, leaves it not ready.
    FillBrush(const FillStyle& style, COLORREF fill_color);
    ~FillBrush();
    FillBrush(const FillBrush&) = delete;
    FillBrush& operator=(const FillBrush&) = delete;

    bool ready() const { return ready_; }
    const LOGBRUSH& description() const { return brush_; }

private:
    LOGBRUSH brush_{};
    bool ready_ = false;
    HBITMAP pattern_bitmap_ = nullptr;
    std::unique_ptr<BYTE[]> pattern_bits_;
    HGLOBAL packed_dib_ = nullptr;
};

// Whether a fill style of `style` (with `hatch` for BS_HATCHED, and `pattern`
// for the pattern styles) can build a brush: a known style, a hatch from
// HS_HORIZONTAL to HS_DIAGCROSS, a pattern surface with pixels.
bool can_build_brush(UINT style, UINT hatch, const Surface* pattern);

// The bits of a monochrome bitmap made from the surface: 1 where a pixel is
// black, rows of 16-bit multiples, top row first. Null when they cannot be allocated.
std::unique_ptr<BYTE[]> make_monochrome_bits(const Surface& surface);

// A packed DIB (header, colour table, rows as GetDIBits delivers them) of the
// surface's bitmap in one fixed global memory block, or null.
HGLOBAL make_packed_dib(const Surface& surface);

#endif
