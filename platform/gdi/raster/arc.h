/*
 * Arcs of the ellipse inscribed in a box, and the pie and chord interiors
 * they bound: the pure part of Arc, ArcTo, AngleArc, Pie and Chord.
 *
 * An arc is a run of the very pixels draw_ellipse draws for the box's
 * 1-pixel outline: those whose direction from the box centre lies within the
 * sweep from the start radial to the end radial, turning counterclockwise or
 * clockwise as seen on the screen (y down). The radials are vectors from the
 * centre in doubled device coordinates; radials of the same direction sweep
 * the whole ellipse. The pixels come in order along the sweep.
 *
 * Limits: only the outline's pixels within `clip` (plus a margin) are
 * produced, so a huge ellipse over a small canvas costs its visible part;
 * radials must be below 2^30 each way, boxes within the device range (2^27).
 * Depends on raster.h, ellipse_rows.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_ARC_H
#define KELVO_PLATFORM_GDI_RASTER_ARC_H

#include <cstdint>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// A direction from a box's centre, in doubled device coordinates (y down).
struct Radial {
    std::int64_t x2 = 0;
    std::int64_t y2 = 0;
};

// Which way an arc turns from its start radial, as seen on the screen.
enum class Turn { counterclockwise, clockwise };

struct ArcSweep {
    Radial start;
    Radial end;
    Turn turn = Turn::counterclockwise;
};

// Whether the direction (x2, y2) from the centre lies within the sweep, its
// two radials included. A zero radial counts as pointing right.
bool within_sweep(const ArcSweep& sweep, std::int64_t x2, std::int64_t y2);

// The outline pixels of the ellipse in `box` that lie within the sweep and
// within `clip`, in order along the sweep.
std::vector<DevicePoint> arc_pixels(const Box& box, const ArcSweep& sweep, const ClipBounds& clip);

// Draws `pixels` in order with the pen, its pattern starting at `phase`, one
// pattern step per pixel; returns the phase after the last.
std::uint64_t draw_pixel_run(const Canvas& canvas, const std::vector<DevicePoint>& pixels, const LinePen& pen,
                             std::uint64_t phase);

// The pixel nearest where a radial from the centre of `box` meets its ellipse.
DevicePoint radial_meets_ellipse(const Box& box, Radial radial);

// Which part of the ellipse's region a pie or a chord covers.
enum class Cut { pie, chord };

// Covers the pixels of the ellipse's region (the pixels draw_ellipse covers
// with a brush and no pen) that lie within the sweep (a pie) or on the arc's
// side of the chord from `chord_from` to `chord_to` (a chord), with the
// paint. Pixels on the chord itself count as inside.
struct CutShape {
    Cut cut = Cut::pie;
    ArcSweep sweep;
    DevicePoint chord_from;
    DevicePoint chord_to;
};
void fill_cut(const Canvas& canvas, const Box& box, const CutShape& shape, const Paint& paint);
void fill_cut_reference(const Canvas& canvas, const Box& box, const CutShape& shape, const Paint& paint);

}  // namespace kelvo::gdi

#endif
