/*
 * RoundRect: the DC's pen and brush resolved (figure_style.h), the box and
 * the corner ellipse's size taken to device space, and the figure handed to
 * the rasterizer (raster/round_rect.cpp says which pixels it covers).
 *
 * The box is made as for Rectangle and Ellipse: through the world transform,
 * put the right way round, less its right column and bottom row in
 * GM_COMPATIBLE (nothing drawn, TRUE, when that empties it) and whole in
 * GM_ADVANCED. The corner's width and height scale with the transform's axes
 * (their size, whatever their sign) and are held within the box, so any int
 * corner size is fine.
 * Limits: DCs holding a 1-bit bitmap cannot be drawn on (FALSE,
 * ERROR_NOT_SUPPORTED); a corner beyond the device range (transform.h) is
 * refused (FALSE, ERROR_INVALID_PARAMETER), as for Ellipse, whose curve this
 * shares.
 * Depends on: gdi_objects.h, figure_style.h, transform.h, raster/raster.h,
 * kernel/last_error.h.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// A corner's extent along an axis of `scale`, in device pixels: its size
// whatever the signs, held within the device range (a corner is held within
// the box anyway).
int corner_extent(double scale, int logical) {
    const double extent = std::floor(std::fabs(scale * logical) + 0.5);
    return static_cast<int>(std::min(extent, kDeviceLimit));
}

}  // namespace

extern "C" {

BOOL WINAPI RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);

    POINT first;
    POINT second;
    if (!to_device(dc->transform, left, top, first) || !to_device(dc->transform, right, bottom, second)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    const int corner_width = corner_extent(dc->transform.eM11, width);
    const int corner_height = corner_extent(dc->transform.eM22, height);
    Box box{std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
            std::max(first.y, second.y)};
    if (dc->graphics_mode == GM_COMPATIBLE) {
        --box.right;
        --box.bottom;
        if (box.right < box.left || box.bottom < box.top) return TRUE;
    }

    const Stroke stroke = stroke_of(*dc);
    PaintStorage storage;
    Paint paint;
    try {
        paint = paint_of(*dc, storage);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    const RECT& clip = target.writable;
    const RECT area{std::max(clip.left, box.left), std::max(clip.top, box.top), std::min(clip.right, box.right + 1),
                    std::min(clip.bottom, box.bottom + 1)};
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
    try {
        draw_figure_mixed(canvas_of(target), {area.left, area.top, area.right, area.bottom}, dc->rop2, stroke, paint,
                          [&](const Canvas& canvas, int dx, int dy, const Stroke& part_stroke, const Paint& part_paint) {
                              const Box moved_box{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
                              draw_round_rect(canvas, moved_box, corner_width, corner_height, part_stroke, part_paint);
                          });
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (target.notify) target.notify->damaged(area);
    return TRUE;
}

}  // extern "C"
