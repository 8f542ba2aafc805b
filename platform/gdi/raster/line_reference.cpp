/*
 * draw_line_reference: the 1-pixel line decided pixel by pixel, each from the
 * closed form of line_geometry.h, without a walk, an error term or clipping
 * arithmetic. Slow (every pixel of the clip is asked); for the cross-check.
 * Depends on raster.h, clip_bounds.h, line_geometry.h.
 */
#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/line_geometry.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {
namespace {

// Whether (x, y) is a pixel of the line, and which (i) if so.
bool pixel_of_line(const LineAxes& axes, DevicePoint from, int x, int y, std::int64_t& i) {
    const std::int64_t along = axes.x_major ? static_cast<std::int64_t>(x) - from.x : static_cast<std::int64_t>(y) - from.y;
    const std::int64_t across = axes.x_major ? static_cast<std::int64_t>(y) - from.y : static_cast<std::int64_t>(x) - from.x;
    i = along * axes.major_sign;
    if (i < 0 || i >= axes.major) return false;
    return across * axes.minor_sign == minor_offset(axes, i);
}

}  // namespace

std::uint64_t draw_line_reference(const Canvas& canvas, DevicePoint from, DevicePoint to, const LinePen& pen,
                                  std::uint64_t phase) {
    const LineAxes axes = line_axes(from, to);
    const std::uint64_t period = pattern_period(pen);
    phase = period == 0 ? 0 : phase % period;
    const ClipBounds clip = usable_clip(canvas);
    for (int y = clip.top; y < clip.bottom && axes.major > 0; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
            std::int64_t i = 0;
            if (!pixel_of_line(axes, from, x, y, i)) continue;
            bool on = true;
            if (period != 0) {
                std::uint64_t left = 0;
                on = pattern_run_at(pen, (phase + static_cast<std::uint64_t>(i)) % period, left) % 2 == 0;
            }
            if (on) {
                canvas_row(canvas, y)[x] = mixed(pen.rop2, pen.pixel, canvas_row(canvas, y)[x]);
            } else if (pen.fill_gaps) {
                canvas_row(canvas, y)[x] = mixed(pen.rop2, pen.gap_pixel, canvas_row(canvas, y)[x]);
            }
        }
    }
    return period == 0 ? 0 : (phase + static_cast<std::uint64_t>(axes.major)) % period;
}

}  // namespace kelvo::gdi
