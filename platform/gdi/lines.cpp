/*
 * LineTo, Polyline, PolylineTo and PolyPolyline: the points taken to device
 * space and handed, as the polylines of one call, to the DC's pen
 * (stroke_path.h): a 1-pixel pen walks each segment up to but not including
 * its end point; a wide pen strokes the call's polylines as one area.
 *
 * The pen's dash pattern runs on across the segments of one call and starts
 * afresh with each call and with each polyline of PolyPolyline, as on the
 * platform. LineTo and PolylineTo draw from the current position and leave it
 * at their last point; Polyline and PolyPolyline neither use nor move it.
 *
 * Points: at the identity transform every int coordinate is taken as it is,
 * and the rasterizer clips the line exactly, however far off the canvas it
 * runs; under another transform a point goes through transform.h and one
 * beyond the device range is refused (FALSE, ERROR_INVALID_PARAMETER) before
 * anything is drawn.
 * Failures, with nothing drawn and the current position left as it was: an
 * invalid DC (ERROR_INVALID_HANDLE); Polyline of fewer than 2 points,
 * PolylineTo of none and PolyPolyline with a polyline of fewer than 2 points
 * return FALSE and leave the last error alone, as the platform does, and so
 * does PolyPolyline of more polylines than an int counts (a negative count);
 * a null array where points are due, or more points than an int counts
 * (ERROR_INVALID_PARAMETER); a DC holding a 1-bit bitmap
 * (ERROR_NOT_SUPPORTED). PolyPolyline of no polylines draws nothing and
 * succeeds.
 * Limits: CreatePen's width of 1 under a scaling world transform stays one
 * pixel wide, where the platform scales it (only a width of 0 stays one pixel
 * whatever the transform), as the stand-in's ellipses do (figure_style.h).
 * Out of memory: FALSE, ERROR_NOT_ENOUGH_MEMORY, a wide pen having drawn
 * nothing.
 * Depends on: gdi_objects.h, stroke_path.h, transform.h,
 * kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/stroke_path.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// NOTE: counts arrive as DWORDs, and a negative int count turns into one far
// beyond any array the caller can hold; such counts are refused before a
// point is read.
constexpr std::uint64_t kMaxPoints = static_cast<std::uint64_t>(std::numeric_limits<int>::max());

// A logical point in device space; false when it falls outside the device range.
bool device_point(const DeviceContext& dc, const POINT& logical, DevicePoint& device) {
    POINT mapped;
    if (!vertex_to_device(dc.transform, logical, mapped)) return false;
    device = {static_cast<int>(mapped.x), static_cast<int>(mapped.y)};
    return true;
}

bool all_map(const DeviceContext& dc, const POINT* points, std::uint64_t count) {
    DevicePoint unused;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!device_point(dc, points[i], unused)) return false;
    }
    return true;
}

// Draws polylines (`polyline_count` of them, counts[i] points each, in a row
// in `points`) as one stroke of the DC's pen; `lead`, when given, is put
// before the first. NOTE: every point was checked with all_map first.
BOOL stroke_polylines(const DeviceContext& dc, const POINT* lead, const POINT* points, const DWORD* counts,
                      std::uint64_t polyline_count) {
    PenStroke stroke(dc);
    if (!stroke.drawable()) return fail(ERROR_NOT_SUPPORTED, FALSE);
    try {
        std::vector<DevicePoint> device;
        for (std::uint64_t i = 0; i < polyline_count; ++i) {
            device.clear();
            if (lead && i == 0) device_point(dc, *lead, device.emplace_back());
            for (DWORD j = 0; j < counts[i]; ++j) device_point(dc, *points++, device.emplace_back());
            stroke.add(device.data(), device.size(), false);
        }
        stroke.finish();
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI LineTo(HDC handle, int x, int y) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const POINT end{x, y};
    if (!all_map(*dc, &dc->position, 1) || !all_map(*dc, &end, 1)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD one = 1;
    if (!stroke_polylines(*dc, &dc->position, &end, &one, 1)) return FALSE;
    dc->position = end;
    return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count < 2) return FALSE;
    if (!points) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!all_map(*dc, points, static_cast<std::uint64_t>(count))) return fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto points_in_line = static_cast<DWORD>(count);
    return stroke_polylines(*dc, nullptr, points, &points_in_line, 1);
}

BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count == 0) return FALSE;
    if (!points || count > kMaxPoints) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!all_map(*dc, &dc->position, 1) || !all_map(*dc, points, count)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    if (!stroke_polylines(*dc, &dc->position, points, &count, 1)) return FALSE;
    dc->position = points[count - 1];
    return TRUE;
}

BOOL WINAPI PolyPolyline(HDC handle, const POINT* points, const DWORD* counts, DWORD polyline_count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (polyline_count == 0) return TRUE;
    if (polyline_count > kMaxPoints) return FALSE;
    if (!counts) return fail(ERROR_INVALID_PARAMETER, FALSE);
    std::uint64_t total = 0;
    for (DWORD i = 0; i < polyline_count; ++i) {
        if (counts[i] < 2) return FALSE;
        total += counts[i];
    }
    if (!points || total > kMaxPoints) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!all_map(*dc, points, total)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    return stroke_polylines(*dc, nullptr, points, counts, polyline_count);
}

}  // extern "C"
