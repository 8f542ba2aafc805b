/*
 * draw_rectangle: the platform's rectangle, as measured on it.
 *
 * With a pen the outline is the box's border, one pixel wide, and the paint
 * covers the rest of the box; a box two pixels across either way is all
 * outline, and a box of one pixel draws nothing. Without a pen the paint
 * covers the box less its right column and bottom row.
 *
 * A pen wider than one pixel is drawn as a frame of its width inside the box
 * (the whole box once the frame meets itself), with the paint inside that.
 * NOTE: the platform centres wide pens on the outline; that belongs to the
 * shared polygon outline, which this stand-in does not have yet.
 *
 * Limits: an inverted box draws nothing; a pen width below 1 counts as 1.
 * Depends on raster.h (fill_box, frame_box).
 */
#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

void draw_rectangle(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint) {
    if (box.left > box.right || box.top > box.bottom) {
        return;
    }
    if (!stroke.visible) {
        if (box.left == box.right || box.top == box.bottom) {
            return;  // nothing is left, and the edges may sit at INT_MIN
        }
        fill_box(canvas, {box.left, box.top, box.right - 1, box.bottom - 1}, paint);
        return;
    }
    if (box.left == box.right && box.top == box.bottom) {
        return;
    }
    const int thickness = std::max(stroke.width, 1);
    Paint pen;
    pen.kind = Paint::Kind::solid;
    pen.pixel = stroke.pixel;
    frame_box(canvas, box, thickness, pen);
    // NOTE: 64-bit: a box edge may lie anywhere in int range.
    const std::int64_t inner_left = static_cast<std::int64_t>(box.left) + thickness;
    const std::int64_t inner_top = static_cast<std::int64_t>(box.top) + thickness;
    const std::int64_t inner_right = static_cast<std::int64_t>(box.right) - thickness;
    const std::int64_t inner_bottom = static_cast<std::int64_t>(box.bottom) - thickness;
    if (inner_left <= inner_right && inner_top <= inner_bottom) {
        fill_box(canvas,
                 {static_cast<int>(inner_left), static_cast<int>(inner_top), static_cast<int>(inner_right),
                  static_cast<int>(inner_bottom)},
                 paint);
    }
}

}  // namespace kelvo::gdi
