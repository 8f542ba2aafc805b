/*
 * LineTo, Polyline, PolylineTo and PolyPolyline: the DC's pen resolved
 * (line_pen.h), the points taken to device space, and each segment handed to
 * the rasterizer's 1-pixel line, which leaves out the segment's end point.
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
 * Limits: pens wider than one pixel (geometric pens of width above 1, and
 * CreatePen's) are drawn as 1-pixel lines for now, with their own dash
 * pattern; their caps and joins have no effect. Solid geometric pens of
 * width 0 or 1 are drawn as cosmetic lines too, which the platform draws as
 * figures with caps (covering the end point on some slopes): they will move
 * to the polygon scan conversion with the wide pens. So will CreatePen's
 * width of 1 under a scaling world transform: the platform scales it (only
 * a width of 0 stays one pixel whatever the transform), where the stand-in,
 * like its ellipses (figure_style.h), keeps it one pixel wide.
 * Depends on: gdi_objects.h, line_pen.h, transform.h, raster/raster.h,
 * kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/line_pen.h"
#include "platform/gdi/raster/raster.h"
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

// One call's segments onto one DC: the pen and canvas resolved once, the
// pattern carried from segment to segment, and the touched area gathered.
class LineStroke {
public:
    explicit LineStroke(const DeviceContext& dc)
        : dc_(dc), target_(target_of(dc)), draws_(pen_draws(dc)) {
        if (draws_) {
            pen_ = line_pen_of(dc);
            canvas_ = canvas_of(target_);
        }
    }

    bool drawable() const { return target_.rows.bits_per_pixel == 32; }

    // The next polyline starts the pattern afresh.
    void restart() { phase_ = 0; }

    void through(const POINT* points, std::uint64_t count) {
        for (std::uint64_t i = 0; i + 1 < count; ++i) segment(points[i], points[i + 1]);
    }

    void segment(const POINT& from_point, const POINT& to_point) {
        if (!draws_) return;
        DevicePoint from;
        DevicePoint to;
        // NOTE: every point was checked with all_map before the first segment.
        device_point(dc_, from_point, from);
        device_point(dc_, to_point, to);
        phase_ = draw_line(canvas_, from, to, pen_, phase_);
        for (const DevicePoint& p : {from, to}) {
            left_ = std::min<std::int64_t>(left_, p.x);
            top_ = std::min<std::int64_t>(top_, p.y);
            right_ = std::max<std::int64_t>(right_, p.x);
            bottom_ = std::max<std::int64_t>(bottom_, p.y);
        }
    }

    // Tells the drawable which device rectangle the call may have changed.
    void report() const {
        if (!target_.notify || left_ > right_) return;
        const RECT& clip = target_.writable;
        const RECT area{static_cast<LONG>(std::max<std::int64_t>(clip.left, left_)),
                        static_cast<LONG>(std::max<std::int64_t>(clip.top, top_)),
                        static_cast<LONG>(std::min<std::int64_t>(clip.right, right_ + 1)),
                        static_cast<LONG>(std::min<std::int64_t>(clip.bottom, bottom_ + 1))};
        if (area.left < area.right && area.top < area.bottom) target_.notify->damaged(area);
    }

private:
    const DeviceContext& dc_;
    Target target_;
    bool draws_;
    LinePen pen_;
    Canvas canvas_;
    std::uint64_t phase_ = 0;
    std::int64_t left_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t top_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t right_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace

extern "C" {

BOOL WINAPI LineTo(HDC handle, int x, int y) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const POINT end{x, y};
    if (!all_map(*dc, &dc->position, 1) || !all_map(*dc, &end, 1)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    LineStroke stroke(*dc);
    if (!stroke.drawable()) return fail(ERROR_NOT_SUPPORTED, FALSE);
    stroke.segment(dc->position, end);
    dc->position = end;
    stroke.report();
    return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (count < 2) return FALSE;
    if (!points) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!all_map(*dc, points, static_cast<std::uint64_t>(count))) return fail(ERROR_INVALID_PARAMETER, FALSE);
    LineStroke stroke(*dc);
    if (!stroke.drawable()) return fail(ERROR_NOT_SUPPORTED, FALSE);
    stroke.through(points, static_cast<std::uint64_t>(count));
    stroke.report();
    return TRUE;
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
    LineStroke stroke(*dc);
    if (!stroke.drawable()) return fail(ERROR_NOT_SUPPORTED, FALSE);
    stroke.segment(dc->position, points[0]);
    stroke.through(points, count);
    dc->position = points[count - 1];
    stroke.report();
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
    LineStroke stroke(*dc);
    if (!stroke.drawable()) return fail(ERROR_NOT_SUPPORTED, FALSE);
    const POINT* first = points;
    for (DWORD i = 0; i < polyline_count; ++i) {
        stroke.restart();
        stroke.through(first, counts[i]);
        first += counts[i];
    }
    stroke.report();
    return TRUE;
}

}  // extern "C"
