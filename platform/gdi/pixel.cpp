/*
 * GetPixel and SetPixel: one pixel, addressed in logical coordinates under
 * the DC's world transform like every drawing call.
 *
 * On a 1-bit bitmap a pixel reads as black or white, and SetPixel stores
 * whichever of the two is nearer to the colour asked for; it returns the
 * colour actually stored. A pixel outside what the DC can read (GetPixel)
 * or write (SetPixel) gives CLR_INVALID with ERROR_INVALID_PARAMETER: the
 * screen DC has no pixels at all, and the shared stock bitmap of a fresh
 * memory DC reads as black but is never written.
 * Depends on: gdi_objects.h, transform.h, pixel_format.h, kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

bool contains(const RECT& area, POINT point) {
    return point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
}

}  // namespace

extern "C" {

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    const Target target = target_of(*dc);
    POINT device;
    if (!to_device(dc->transform, x, y, device) || !contains(target.readable, device)) {
        return fail(ERROR_INVALID_PARAMETER, COLORREF{CLR_INVALID});
    }
    return color_of(target.rows.get(device.x, device.y));
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    const Target target = target_of(*dc);
    POINT device;
    if (!to_device(dc->transform, x, y, device) || !contains(target.writable, device)) {
        return fail(ERROR_INVALID_PARAMETER, COLORREF{CLR_INVALID});
    }
    std::uint32_t pixel = pixel_of(color);
    if (target.rows.bits_per_pixel == 32) {
        // NOTE: the pixel meets the one below through the DC's binary raster operation, as figures do.
        if (dc->rop2 != kCopyPen) pixel = mix_pixel(dc->rop2, pixel, target.rows.get(device.x, device.y));
        target.rows.put(device.x, device.y, pixel);
    } else {
        const std::uint8_t bit = nearest_mono_bit(pixel);
        target.rows.put_bit(device.x, device.y, bit);
        pixel = bit ? kWhitePixel : 0;
    }
    if (target.notify) target.notify->damaged({device.x, device.y, device.x + 1, device.y + 1});
    return color_of(pixel);
}

}  // extern "C"
