/*
 * change_area: see area_fill.h.
 * Depends on: area_fill.h, figure_style.h, transform.h, raster/raster.h,
 * kernel/last_error.h.
 */
#include "platform/gdi/area_fill.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

namespace kelvo::gdi {

namespace {

// NOTE: the platform's raster operations work on whole pixel words, so
// inverting flips the byte above the colour too.
constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// The columns (or rows) one axis covers, edges included; false when none.
bool axis_span(int first, int second, int& low, int& high) {
    // Both ends returned are inclusive. Corners 2 and 5 give 2 to 4, while 5 and 2 give 3 to 5:
    // three pixels either way, but not the same three.
    if (first == second) return false;
    if (first < second) {
        low = first;
        high = second - 1;
    } else {
        low = second + 1;
        high = first;
    }
    return true;
}

// An invert takes no pattern, so change_area neither looks up its brush handle nor builds a paint
// for it.
bool uses_brush(AreaOperation operation) {
    return operation == AreaOperation::cover || operation == AreaOperation::frame;
}

Paint solid(std::uint32_t pixel) {
    Paint paint;
    paint.kind = Paint::Kind::solid;
    paint.pixel = pixel;
    return paint;
}

void apply(const Canvas& canvas, const Box& box, AreaOperation operation, const Paint& paint) {
    switch (operation) {
        case AreaOperation::cover: fill_box(canvas, box, paint); break;
        case AreaOperation::invert: invert_box(canvas, box, solid(kAllBits)); break;
        case AreaOperation::frame: frame_box(canvas, box, 1, paint); break;
    }
}

}  // namespace

BOOL change_area(HDC handle, const AreaCorners& corners, AreaOperation operation, HBRUSH brush_handle) {
    using platform::fail;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    // The DC's own brush stands unless the caller passes a handle; one that finds no brush fails
    // the call rather than falling back to this one.
    std::shared_ptr<Brush> brush = dc->brush;
    if (brush_handle != nullptr && uses_brush(operation)) {
        brush = find_object<Brush>(brush_handle, ObjectKind::brush);
        if (!brush) return fail(ERROR_INVALID_HANDLE, FALSE);
    }
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);

    // The corners keep their order through the transform, so a mirroring one reverses them: at
    // scale -1, 2 and 5 become -2 and -5, which covers -4 to -2.
    const POINT first =
        to_device_clamped(dc->transform, static_cast<double>(corners.x0), static_cast<double>(corners.y0));
    const POINT second =
        to_device_clamped(dc->transform, static_cast<double>(corners.x1), static_cast<double>(corners.y1));
    Box box;
    if (!axis_span(first.x, second.x, box.left, box.right) || !axis_span(first.y, second.y, box.top, box.bottom)) {
        return TRUE;
    }

    // Declared outside the try block so that it is still alive when apply uses the paint built
    // with it.
    PaintStorage storage;
    Paint paint;
    if (uses_brush(operation)) {
        try {
            paint = paint_of(*dc, *brush, storage);
        } catch (const std::bad_alloc&) {
            return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
        }
    }
    const RECT& clip = target.writable;
    // The box's edges are inclusive and a RECT's right and bottom are not, hence the added 1.
    const RECT area{std::max(clip.left, box.left), std::max(clip.top, box.top), std::min(clip.right, box.right + 1),
                    std::min(clip.bottom, box.bottom + 1)};
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
    // The unclipped box is passed on purpose: framing the clipped area would draw edges along the
    // clip's border.
    apply(canvas_of(target), box, operation, paint);
    if (target.notify) target.notify->damaged(area);
    return TRUE;
}

}  // namespace kelvo::gdi
