/*
 * The 1-pixel outlines of arcs, pies and chords: a path of pieces (runs of
 * an ellipse's outline pixels and straight segments) stroked with a LinePen,
 * the pen's pattern running on from piece to piece. Pens drawn as areas take
 * the arc flattened into points through stroke_path.h instead.
 *
 * A segment leaves out its end point, as lines do.
 * Depends on: gdi_objects.h, raster/raster.h, raster/arc.h.
 */
#ifndef KELVO_PLATFORM_GDI_CURVE_OUTLINE_H
#define KELVO_PLATFORM_GDI_CURVE_OUTLINE_H

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

struct OutlinePiece {
    enum class Kind { pixels, segment };
    Kind kind = Kind::segment;
    std::vector<DevicePoint> pixels;  // Kind::pixels: drawn in order
    DevicePoint from;                 // Kind::segment
    DevicePoint to;
};

// Draws the path moved by (dx, dy); returns the pattern's phase after it.
std::uint64_t draw_outline(const Canvas& canvas, const std::vector<OutlinePiece>& path, const LinePen& pen,
                           std::uint64_t phase, int dx = 0, int dy = 0);

// Tells the target's drawable which device rectangle the path (and `box`, when given) may have changed.
void report_damage(const Target& target, const std::vector<OutlinePiece>& path, const Box* box);

}  // namespace kelvo::gdi

#endif
