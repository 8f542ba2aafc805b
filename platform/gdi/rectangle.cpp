/*
 * Rectangle: the DC's pen and brush resolved (figure_style.h), the corners
 * taken to device space, and the figure handed to the rasterizer
 * (raster/rectangle.cpp says which pixels it covers).
 *
 * Both corners go through the world transform (transform.h) and a reversed
 * box is put the right way round. In GM_COMPATIBLE the box excludes its right
 * column and bottom row, and a box left empty by that draws nothing (TRUE);
 * in GM_ADVANCED it includes them. Corners far outside the device range are
 * held at its edge, which changes nothing that can be seen.
 * Pens wider than one pixel are drawn as a frame of their width inside the
 * box for now (see raster/rectangle.cpp).
 * Limits: DCs holding a 1-bit bitmap cannot be drawn on (FALSE,
 * ERROR_NOT_SUPPORTED).
 * Depends on: gdi_objects.h, figure_style.h, transform.h, raster/raster.h,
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

extern "C" {

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);

    const POINT first = to_device_clamped(dc->transform, left, top);
    const POINT second = to_device_clamped(dc->transform, right, bottom);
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
        // NOTE: unlike the curved figures, a rectangle's brush stays inside its
        // frame: each pixel meets the pen or the brush, never both.
        draw_mixed(canvas_of(target), {area.left, area.top, area.right, area.bottom}, dc->rop2,
                   [&](const Canvas& canvas, int dx, int dy) {
                       const Box moved_box{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
                       draw_rectangle(canvas, moved_box, stroke, moved(paint, dx, dy));
                   });
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (target.notify) target.notify->damaged(area);
    return TRUE;
}

}  // extern "C"
