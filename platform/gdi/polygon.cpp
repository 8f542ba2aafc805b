/*
 * Polygon and PolyPolygon: the DC's pen, brush and fill mode resolved, the
 * points taken to device space, the interiors handed to the rasterizer's scan
 * converter (raster/polygon.h) and each polygon's closed outline drawn over
 * them with the pen (stroke_path.h).
 *
 * The brush covers every pixel inside by the DC's fill mode (ALTERNATE or
 * WINDING), all polygons of a PolyPolygon counted together, so one inside
 * another makes a hole by the mode; the outline is the pen's closed path
 * through each polygon's points, its dash pattern starting afresh with each
 * polygon. The DC's binary raster operation applies to the interior and then
 * to the outline: the interior's pixels once each (raster/mix.h), a 1-pixel
 * outline's as a polyline's, once for each edge that covers them, a wide
 * pen's once for the whole call. The platform draws polygons the same
 * in either graphics mode: only the world transform (GM_ADVANCED) changes
 * them, through the points (transform.h; at the identity every int coordinate
 * is taken as it is).
 * Failures, with nothing drawn: an invalid DC (ERROR_INVALID_HANDLE); Polygon
 * of fewer than 2 points, PolyPolygon with a polygon of fewer than 2 points
 * or a negative polygon count return FALSE and leave the last error alone, as
 * the platform does; a null array where points are due, or more points than
 * an int counts (ERROR_INVALID_PARAMETER); a point beyond the device range
 * under a transform (ERROR_INVALID_PARAMETER). PolyPolygon of no polygons
 * draws nothing and succeeds.
 * Limits: DCs holding a 1-bit bitmap cannot be drawn on (FALSE,
 * ERROR_NOT_SUPPORTED).
 * Depends on: gdi_objects.h, figure_style.h, stroke_path.h,
 * transform.h, raster/polygon.h, raster/mix.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/stroke_path.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

constexpr std::uint64_t kMaxPoints = static_cast<std::uint64_t>(std::numeric_limits<int>::max());

// The polygons of one call in device space, and the box around their points.
struct DevicePolygons {
    std::vector<DevicePoint> points;
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
};

// False when a point falls outside the device range. Throws std::bad_alloc.
bool map_points(const DeviceContext& dc, const POINT* points, std::uint64_t count, DevicePolygons& polygons) {
    polygons.points.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        POINT mapped;
        if (!vertex_to_device(dc.transform, points[i], mapped)) return false;
        polygons.points.push_back({static_cast<int>(mapped.x), static_cast<int>(mapped.y)});
        polygons.left = std::min<std::int64_t>(polygons.left, mapped.x);
        polygons.top = std::min<std::int64_t>(polygons.top, mapped.y);
        polygons.right = std::max<std::int64_t>(polygons.right, mapped.x);
        polygons.bottom = std::max<std::int64_t>(polygons.bottom, mapped.y);
    }
    return true;
}

// The interiors' points moved by (dx, dy) pixels, in the scan converter's fixed point.
std::vector<FixedPoint> fixed_points(const std::vector<DevicePoint>& points, int dx, int dy) {
    std::vector<FixedPoint> fixed;
    fixed.reserve(points.size());
    for (const DevicePoint& point : points) {
        fixed.push_back(fixed_point(static_cast<std::int64_t>(point.x) + dx, static_cast<std::int64_t>(point.y) + dy));
    }
    return fixed;
}

// Draws checked polygons onto the DC. Returns the call's result.
BOOL draw_polygons(const DeviceContext& dc, const POINT* points, const INT* counts, int polygon_count,
                   std::uint64_t total) {
    const Target target = target_of(dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    try {
        DevicePolygons polygons;
        if (!map_points(dc, points, total, polygons)) return fail(ERROR_INVALID_PARAMETER, FALSE);
        const Stroke stroke = stroke_of(dc);
        PaintStorage storage;
        const Paint paint = paint_of(dc, storage);
        const FillRule rule = dc.poly_fill_mode == WINDING ? FillRule::winding : FillRule::alternate;

        const RECT& clip = target.writable;
        // A wide pen straddles the outline, reaching half its width beyond the points.
        const std::int64_t reach = stroke.visible ? stroke.width / 2 + 1 : 1;
        const ClipBounds area{static_cast<int>(std::max<std::int64_t>(clip.left, polygons.left - reach)),
                              static_cast<int>(std::max<std::int64_t>(clip.top, polygons.top - reach)),
                              static_cast<int>(std::min<std::int64_t>(clip.right, polygons.right + reach + 1)),
                              static_cast<int>(std::min<std::int64_t>(clip.bottom, polygons.bottom + reach + 1))};
        if (area.empty()) return TRUE;

        const Canvas canvas = canvas_of(target);
        if (paint.kind != Paint::Kind::none) {
            draw_mixed(canvas, area, dc.rop2, [&](const Canvas& drawn_on, int dx, int dy) {
                const std::vector<FixedPoint> fixed = fixed_points(polygons.points, dx, dy);
                fill_polygons(drawn_on, fixed.data(), counts, polygon_count, rule, moved(paint, dx, dy));
            });
        }
        // NOTE: the outline meets the pixels below as lines do, each edge on
        // its own: where edges cross or run over each other, a pixel meets
        // the pen once for each, as on the platform.
        if (stroke.visible) {
            PenStroke outline(dc);
            const DevicePoint* first = polygons.points.data();
            for (int i = 0; i < polygon_count; ++i) {
                const auto count = static_cast<std::size_t>(counts[i]);
                outline.add(first, count, /*closed=*/true);
                first += count;
            }
            outline.finish();
        }
        if (target.notify) target.notify->damaged({area.left, area.top, area.right, area.bottom});
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count < 2) return FALSE;
    if (!points) return fail(ERROR_INVALID_PARAMETER, FALSE);
    return draw_polygons(*dc, points, &count, 1, static_cast<std::uint64_t>(count));
}

BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygon_count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (polygon_count == 0) return TRUE;
    if (polygon_count < 0) return FALSE;
    if (!counts) return fail(ERROR_INVALID_PARAMETER, FALSE);
    std::uint64_t total = 0;
    for (int i = 0; i < polygon_count; ++i) {
        if (counts[i] < 2) return FALSE;
        total += static_cast<std::uint64_t>(counts[i]);
    }
    if (!points || total > kMaxPoints) return fail(ERROR_INVALID_PARAMETER, FALSE);
    return draw_polygons(*dc, points, counts, polygon_count, total);
}

}  // extern "C"
