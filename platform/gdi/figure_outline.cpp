/*
 * draw_closed_outline: see figure_outline.h. Each edge is a 1-pixel line
 * that leaves out its end point, which the next edge starts on, so every
 * corner is drawn once.
 * Depends on: figure_outline.h, raster/raster.h.
 */
#include "platform/gdi/figure_outline.h"

#include <cstdint>

namespace kelvo::gdi {

void draw_closed_outline(const Canvas& canvas, const DevicePoint* points, std::size_t count, const LinePen& pen,
                         const Stroke& /*stroke*/) {
    std::uint64_t phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        phase = draw_line(canvas, points[i], points[i + 1 == count ? 0 : i + 1], pen, phase);
    }
}

}  // namespace kelvo::gdi
