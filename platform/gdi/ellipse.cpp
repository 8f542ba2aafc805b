/*
 * Ellipse: the DC's pen and brush resolved (figure_style.h), the bounding box
 * taken to device space, and the figure handed to the rasterizer.
 *
 * Both corners go through the world transform (transform.h) and a reversed
 * box is put the right way round. The DC's binary raster operation applies
 * to the outline and the interior alike (raster/mix.h). In GM_COMPATIBLE the box excludes its right
 * column and bottom row, as on the platform, and a box left empty by that
 * draws nothing (TRUE); in GM_ADVANCED it includes them.
 * Limits: DCs holding a 1-bit bitmap cannot be drawn on (FALSE,
 * ERROR_NOT_SUPPORTED); a corner beyond the device range (transform.h) is
 * refused (FALSE, ERROR_INVALID_PARAMETER). The screen DC has no pixels, so
 * its figures are clipped away.
 * Depends on: gdi_objects.h, figure_style.h, transform.h, raster/raster.h, raster/mix.h,
 * kernel/last_error.h.
 */
#include <algorithm>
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

// The device rectangle (half-open) a figure in `box` drawn with `stroke` may touch, within `limit`.
RECT touched_area(const Box& box, const Stroke& stroke, const RECT& limit) {
    // A wide pen straddles the outline, so it can reach half its width beyond
    // the box. NOTE: no overflow: device coordinates and widths are far below 2^30.
    const int reach = stroke.visible ? stroke.width / 2 + 1 : 0;
    return {std::max(limit.left, box.left - reach), std::max(limit.top, box.top - reach),
            std::min(limit.right, box.right + reach + 1), std::min(limit.bottom, box.bottom + reach + 1)};
}

}  // namespace

extern "C" {

BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom) {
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
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    const RECT area = touched_area(box, stroke, clip);
    try {
        draw_figure_mixed(canvas_of(target), {area.left, area.top, area.right, area.bottom}, dc->rop2, stroke, paint,
                          [&](const Canvas& canvas, int dx, int dy, const Stroke& part_stroke, const Paint& part_paint) {
                              const Box moved_box{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
                              draw_ellipse(canvas, moved_box, part_stroke, part_paint);
                          });
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }

    if (target.notify && area.left < area.right && area.top < area.bottom) target.notify->damaged(area);
    return TRUE;
}

}  // extern "C"
