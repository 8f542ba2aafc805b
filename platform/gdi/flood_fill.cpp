/*
 * ExtFloodFill and FloodFill: the DC's brush over the 4-connected region
 * around a point, bounded by a colour (FLOODFILLBORDER) or made of one
 * (FLOODFILLSURFACE).
 *
 * The point goes through the world transform; the region is searched within
 * what the DC can write. Failures return FALSE without a last error, as the
 * platform documents none, save for a bad DC: the point outside what the DC
 * can write, or the point not in a region (on the border colour, or off the
 * surface colour). A type other than the two fills as FLOODFILLSURFACE. A
 * null brush fills nothing and succeeds.
 * Limits: DCs holding a 1-bit bitmap cannot be filled (FALSE,
 * ERROR_NOT_SUPPORTED); a region too large for the bookkeeping fails with
 * ERROR_NOT_ENOUGH_MEMORY.
 * Depends on: gdi_objects.h, figure_style.h, pixel_format.h, transform.h,
 * raster/flood_fill.h, kernel/last_error.h.
 */
#include <memory>
#include <new>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/flood_fill.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

extern "C" {

BOOL WINAPI ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    POINT device;
    if (!to_device(dc->transform, x, y, device)) return FALSE;

    PaintStorage storage;
    ClipBounds covered;
    try {
        const Paint paint = paint_of(*dc, storage);
        // NOTE: only the two types are documented; any other fills as
        // FLOODFILLSURFACE, as the Windows build does under Wine.
        const FloodRule rule = type == FLOODFILLBORDER ? FloodRule::up_to_border : FloodRule::same_color;
        covered = flood_fill(canvas_of(target), device.x, device.y, pixel_of(color), rule, paint);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (covered.empty()) return FALSE;
    if (target.notify) target.notify->damaged({covered.left, covered.top, covered.right, covered.bottom});
    return TRUE;
}

BOOL WINAPI FloodFill(HDC dc, int x, int y, COLORREF color) { return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER); }

}  // extern "C"
