/*
 * Drawing a path with the DC's pen: the one way lines and figures' outlines
 * reach the canvas. A 1-pixel pen walks each segment with the rasterizer's
 * 1-pixel line: cosmetic pens, and geometric pens (CreatePen's wider than 1
 * among them) whose width comes to 1 pixel under the world transform, which
 * the platform draws along the axes as it draws cosmetic lines. A wider
 * geometric pen is an area: the whole of one call's paths stroked as one
 * outline (raster/stroke.h) and filled once, so that a binary raster
 * operation meets each pixel once.
 *
 * Wide pens, as the platform draws them, checked under Wine (see
 * tests/differential/widepen_cases.cpp): the width is the pen's scaled by the
 * world transform, rounded (figure_style.h); round caps and joins are the
 * platform's ellipse in a box of the width round the point; a square cap
 * reaches floor(width / 2) beyond its end; the built-in dashes of a pen with
 * round or square caps hold their caps within their lengths (each dash a
 * width shorter, the gap a width longer), user styles' caps lie beyond them.
 * CreatePen's pens have round caps and joins; ExtCreatePen's have their own,
 * the DC's miter limit bounding their miters. Geometric dashes count in the
 * width (line_pen.h), user styles in logical units; the pattern starts afresh
 * with each path. A path that stays on one point draws only a round cap's
 * dot. A geometric
 * pen with a hatched brush fills with the hatch as a brush would (the DC's
 * background mode and colour).
 * Limits: CreatePen's width of 1 stays one pixel under a scaling transform
 * (see lines.cpp); the outline holds every polygon of a call at once, a few
 * dozen points per corner of a wide round-joined polyline.
 * Depends on: gdi_objects.h, raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_STROKE_PATH_H
#define KELVO_PLATFORM_GDI_STROKE_PATH_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// One call's drawing with the DC's pen: paths added one by one, drawn at the
// latest by finish(). Lives within one GDI call, under the GDI lock.
class PenStroke {
public:
    explicit PenStroke(const DeviceContext& dc);

    // False when the DC's target is not one the stand-in draws on (not 32-bit).
    bool drawable() const;

    // Whether the pen draws as an area (and so wants paths as points) rather
    // than as 1-pixel lines.
    bool wide() const { return wide_; }

    // A path in device points, closed back to its first point or not; the
    // dash pattern starts afresh with it. Throws std::bad_alloc.
    void add(const DevicePoint* points, std::size_t count, bool closed);

    // Draws what the wide pen has gathered and tells the drawable what
    // changed. Throws std::bad_alloc.
    void finish();

private:
    void segment(DevicePoint from, DevicePoint to);
    void touch(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

    const DeviceContext& dc_;
    Target target_;
    bool draws_;
    bool wide_ = false;
    LinePen line_pen_;
    Canvas canvas_;
    std::uint64_t phase_ = 0;
    // A wide pen's paths: all their points, and where each path starts.
    std::vector<DevicePoint> points_;
    std::vector<std::size_t> path_starts_;
    std::vector<bool> path_closed_;
    std::int64_t left_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t top_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t right_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom_ = std::numeric_limits<std::int64_t>::min();
};

// One path drawn with the DC's pen in a call of its own: for figures'
// outlines. False when the target cannot be drawn on. Throws std::bad_alloc.
bool stroke_path(const DeviceContext& dc, const DevicePoint* points, std::size_t count, bool closed);

}  // namespace kelvo::gdi

#endif
