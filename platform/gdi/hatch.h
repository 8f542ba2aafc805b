/*
 * The hatch patterns of hatched brushes: 8x8 tiles repeated across the device
 * from its origin. Pixel (x, y) of the tile, 0-7 each, is on a hatch line when
 *   HS_HORIZONTAL  y == 3
 *   HS_VERTICAL    x == 4
 *   HS_FDIAGONAL   x == y          (lines run down to the right, like "\")
 *   HS_BDIAGONAL   x + y == 7      (lines run up to the right, like "/")
 *   HS_CROSS       horizontal or vertical
 *   HS_DIAGCROSS   either diagonal
 * (the platform's own tiles: its horizontal line is the fourth row and its
 * vertical line the fifth column, where the diagonals cross). Line pixels
 * take the brush colour; the pixels between take the DC's
 * background colour in OPAQUE mode and are left alone in TRANSPARENT mode.
 * Header-only; depends on wingdi.h.
 */
#ifndef KELVO_PLATFORM_GDI_HATCH_H
#define KELVO_PLATFORM_GDI_HATCH_H

#include "wingdi.h"

namespace kelvo::gdi {

inline constexpr int kHatchSize = 8;

inline constexpr bool is_hatch_kind(ULONG_PTR hatch) { return hatch <= HS_DIAGCROSS; }

// Whether tile pixel (x, y) lies on a line of the given hatch kind.
inline constexpr bool on_hatch_line(ULONG_PTR hatch, int x, int y) {
    switch (hatch) {
        case HS_HORIZONTAL: return y == 3;
        case HS_VERTICAL: return x == 4;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == kHatchSize - 1;
        case HS_CROSS: return x == 4 || y == 3;
        case HS_DIAGCROSS: return x == y || x + y == kHatchSize - 1;
        default: return false;
    }
}

}  // namespace kelvo::gdi

#endif
