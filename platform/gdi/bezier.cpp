/*
 * PolyBezier and PolyBezierTo: cubic Bézier curves, each flattened into a
 * polyline (raster/bezier.h) and the call's curves drawn as one path with the
 * DC's pen (stroke_path.h): a 1-pixel pen's pattern runs on across every
 * curve, a wide pen joins them.
 *
 * PolyBezier takes 1 + 3n points (a start, then two control points and an
 * end for each curve) and neither uses nor moves the current position; the
 * curves' last point is left out, as a polyline's is. PolyBezierTo takes 3n
 * points, starts at the current position and leaves it at its last point.
 * Failures, with nothing drawn and the current position left alone: an
 * invalid DC (ERROR_INVALID_HANDLE); a count of the wrong form, a null array
 * or a point beyond the device range (ERROR_INVALID_PARAMETER); a DC holding
 * a 1-bit bitmap (ERROR_NOT_SUPPORTED).
 * Depends on: gdi_objects.h, stroke_path.h, transform.h,
 * raster/bezier.h, kernel/last_error.h.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/stroke_path.h"
#include "platform/gdi/raster/bezier.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// NOTE: counts arrive as DWORDs; one beyond what an int counts cannot be an array the caller holds.
constexpr DWORD kMaxPoints = static_cast<DWORD>(std::numeric_limits<int>::max());

bool device_point(const DeviceContext& dc, const POINT& logical, DevicePoint& device) {
    POINT mapped;
    if (!to_device(dc.transform, logical.x, logical.y, mapped)) return false;
    device = {static_cast<int>(mapped.x), static_cast<int>(mapped.y)};
    return true;
}

// Draws the curves through `start` and then `points` (three a curve).
BOOL draw_curves(const DeviceContext& dc, const POINT& start, const POINT* points, DWORD count) {
    const Target target = target_of(dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    std::vector<DevicePoint> device(static_cast<std::size_t>(count) + 1);
    if (!device_point(dc, start, device[0])) return fail(ERROR_INVALID_PARAMETER, FALSE);
    for (DWORD i = 0; i < count; ++i) {
        if (!device_point(dc, points[i], device[i + 1])) return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    PenStroke stroke(dc);
    try {
        std::vector<DevicePoint> polyline;
        for (std::size_t i = 0; i + 3 < device.size(); i += 3) {
            flatten_bezier(device[i], device[i + 1], device[i + 2], device[i + 3], polyline);
        }
        stroke.add(polyline.data(), polyline.size(), /*closed=*/false);
        stroke.finish();
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI PolyBezier(HDC handle, const POINT* points, DWORD count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count == 0 || count % 3 != 1 || count > kMaxPoints || !points) return fail(ERROR_INVALID_PARAMETER, FALSE);
    return draw_curves(*dc, points[0], points + 1, count - 1);
}

BOOL WINAPI PolyBezierTo(HDC handle, const POINT* points, DWORD count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count == 0 || count % 3 != 0 || count > kMaxPoints || !points) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!draw_curves(*dc, dc->position, points, count)) return FALSE;
    dc->position = points[count - 1];
    return TRUE;
}

}  // extern "C"
