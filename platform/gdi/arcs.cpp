/*
 * Arc, ArcTo, AngleArc, Pie and Chord: the box and radial points taken to
 * device space, the arc's pixels found by the rasterizer (raster/arc.h) and
 * the outline stroked through curve_outline.h, or through stroke_path.h for
 * a wide pen.
 *
 * The arc is made of the pixels Ellipse draws for the same box with a 1-pixel
 * pen, from where the start radial meets the ellipse to where the end radial
 * does, turning the DC's way (SetArcDirection, in logical space: a world
 * transform that mirrors one axis turns it round on the device); radials of
 * one direction give the whole ellipse. Arc, ArcTo and AngleArc leave out the
 * arc's last pixel, as a line leaves out its end point; they draw with the
 * pen alone (its dash pattern running on along the arc, each pixel under the
 * DC's binary raster operation, as lines are). ArcTo first draws a line from
 * the current position to the arc's first pixel and leaves the current
 * position where the end radial meets the ellipse of the box as given (its
 * right and bottom edges included: a point, not a pixel); so does AngleArc, whose sweep's sign, not the DC's direction,
 * decides its way (a sweep of a whole turn or more is the whole circle). Pie
 * closes the arc with two radii through the box's centre pixel, Chord with
 * the chord; both are filled with the brush (raster/arc.h fill_cut) and
 * outlined with the pen under the DC's binary raster operation, as Ellipse
 * is. As for Ellipse, GM_COMPATIBLE leaves out the box's right column and
 * bottom row; GM_ADVANCED keeps them.
 * Failures, with nothing drawn and the current position left alone: an
 * invalid DC (ERROR_INVALID_HANDLE), a DC holding a 1-bit bitmap
 * (ERROR_NOT_SUPPORTED), a point beyond the device range, AngleArc's angles
 * that are not finite numbers or a radius beyond the device range
 * (ERROR_INVALID_PARAMETER).
 * A pen drawn as an area (stroke_path.h) strokes the ellipse flattened
 * (raster/arc_path.h) from the same start to the same end, with the lines
 * that lead to or close it, as one path: its caps, joins and dashes as a
 * polyline's; a pie's or chord's brush covers the polygon of that path
 * first, as Polygon's does.
 * Limits: only the part of a 1-pixel arc near the surface is walked, so the
 * dash pattern of an arc that starts off the surface begins where the arc
 * comes into view; Pie and Chord draw solid 1-pixel outlines, as Ellipse
 * does.
 * Depends on: gdi_objects.h, figure_style.h, line_pen.h, curve_outline.h,
 * stroke_path.h, transform.h, raster/arc.h, raster/arc_path.h, raster/polygon.h, raster/mix.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/curve_outline.h"
#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/line_pen.h"
#include "platform/gdi/stroke_path.h"
#include "platform/gdi/raster/arc.h"
#include "platform/gdi/raster/arc_path.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

constexpr double kPi = 3.14159265358979323846;
// AngleArc's radials: long enough that rounding leaves their direction true to a tiny fraction of a pixel.
constexpr double kRadialLength = 1 << 28;

// The way an arc turns on the device when it turns `logical_turn` in logical space.
Turn device_turn(const DeviceContext& dc, bool counterclockwise) {
    const bool mirrored = (dc.transform.eM11 < 0) != (dc.transform.eM22 < 0);
    return counterclockwise != mirrored ? Turn::counterclockwise : Turn::clockwise;
}

// An arc resolved to device space.
struct DeviceArc {
    Box box;
    bool empty = false;  // a box left empty by GM_COMPATIBLE: no arc, only the lines
    ArcSweep sweep;
    DevicePoint start;   // where the arc's outline starts and ends
    DevicePoint end;
    // Where the radials meet the ellipse of the box as given (for AngleArc,
    // where the angles meet the circle): ArcTo and AngleArc leave the current
    // position at the end one.
    DevicePoint start_point;
    DevicePoint end_point;
    DevicePoint centre;  // the box's centre pixel
    bool ends_in_view = false;  // the arc's last pixel is among those walked
};

// Settles where the lines meet the arc: the pixels nearest where its radials meet the ellipse.
void finish(DeviceArc& arc) {
    const Box& box = arc.box;
    arc.start = radial_meets_ellipse(box, arc.sweep.start);
    arc.end = radial_meets_ellipse(box, arc.sweep.end);
}

// The point nearest where the ray from the centre of `box` (corners as given)
// through `through` meets the ellipse inscribed in it.
DevicePoint meets_ellipse(const Box& box, POINT through) {
    const double centre_x = (static_cast<double>(box.left) + box.right) / 2;
    const double centre_y = (static_cast<double>(box.top) + box.bottom) / 2;
    const double a = (static_cast<double>(box.right) - box.left) / 2;
    const double b = (static_cast<double>(box.bottom) - box.top) / 2;
    double dx = through.x - centre_x;
    double dy = through.y - centre_y;
    if (dx == 0 && dy == 0) dx = 1;
    const double u = a > 0 ? dx / a : (dx != 0 ? HUGE_VAL : 0);
    const double v = b > 0 ? dy / b : (dy != 0 ? HUGE_VAL : 0);
    const double norm = std::hypot(u, v);
    const double t = std::isfinite(norm) && norm > 0 ? 1 / norm : 0;
    return {static_cast<int>(std::floor(centre_x + t * dx + 0.5)), static_cast<int>(std::floor(centre_y + t * dy + 0.5))};
}

// The arc of Arc, ArcTo, Pie and Chord; false when a point lies beyond the device range.
bool box_arc(const DeviceContext& dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x,
             int end_y, DeviceArc& arc) {
    POINT first;
    POINT second;
    POINT start;
    POINT end;
    if (!to_device(dc.transform, left, top, first) || !to_device(dc.transform, right, bottom, second) ||
        !to_device(dc.transform, start_x, start_y, start) || !to_device(dc.transform, end_x, end_y, end)) {
        return false;
    }
    arc.box = {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
               std::max(first.y, second.y)};
    // The radials leave from the centre pixel of the box as given (its halves rounded down).
    const std::int64_t centre_x2 = static_cast<std::int64_t>(arc.box.left) + arc.box.right;
    const std::int64_t centre_y2 = static_cast<std::int64_t>(arc.box.top) + arc.box.bottom;
    const std::int64_t from_x2 = (centre_x2 >> 1) * 2;
    const std::int64_t from_y2 = (centre_y2 >> 1) * 2;
    arc.sweep.start = {2 * static_cast<std::int64_t>(start.x) - from_x2, 2 * static_cast<std::int64_t>(start.y) - from_y2};
    arc.sweep.end = {2 * static_cast<std::int64_t>(end.x) - from_x2, 2 * static_cast<std::int64_t>(end.y) - from_y2};
    arc.sweep.turn = device_turn(dc, dc.arc_direction == AD_COUNTERCLOCKWISE);
    arc.start_point = meets_ellipse(arc.box, start);
    arc.end_point = meets_ellipse(arc.box, end);
    // The centre pixel of the box as given, its halves rounded down.
    arc.centre = {static_cast<int>(centre_x2 >> 1), static_cast<int>(centre_y2 >> 1)};
    if (dc.graphics_mode == GM_COMPATIBLE) {
        --arc.box.right;
        --arc.box.bottom;
        arc.empty = arc.box.right < arc.box.left || arc.box.bottom < arc.box.top;
    }
    finish(arc);
    return true;
}

// The device point nearest the logical point (x, y); false beyond the device range.
bool device_of(const DeviceContext& dc, double x, double y, DevicePoint& device) {
    int dx = 0;
    int dy = 0;
    if (!to_device(dc.transform.eM11, dc.transform.eDx, x, dx) || !to_device(dc.transform.eM22, dc.transform.eDy, y, dy)) {
        return false;
    }
    device = {dx, dy};
    return true;
}

// The logical point nearest a device point (the world transform only scales and offsets).
POINT logical_of(const DeviceContext& dc, DevicePoint device) {
    if (is_identity(dc.transform)) return {device.x, device.y};
    const auto back = [](double value, double scale, double offset) {
        const double logical = std::floor((value - offset) / scale + 0.5);
        return static_cast<LONG>(std::clamp(logical, -kDeviceLimit, kDeviceLimit));
    };
    return {back(device.x, dc.transform.eM11, dc.transform.eDx), back(device.y, dc.transform.eM22, dc.transform.eDy)};
}

// The clip rectangle grown by `margin` on every side.
ClipBounds grown(const RECT& clip, int margin) {
    return {static_cast<int>(clip.left) - margin, static_cast<int>(clip.top) - margin,
            static_cast<int>(clip.right) + margin, static_cast<int>(clip.bottom) + margin};
}

// The arc's pixels near the surface. Where its first or last pixel is among
// them, the lines that meet the arc there meet that pixel, as on the platform;
// elsewhere they meet the point nearest where the radial meets the ellipse.
std::vector<DevicePoint> visible_arc(DeviceArc& arc, const RECT& clip) {
    if (arc.empty) return {};
    std::vector<DevicePoint> pixels = arc_pixels(arc.box, arc.sweep, grown(clip, 2));
    const ClipBounds near = grown(clip, 1);
    const auto in_view = [&](DevicePoint p) {
        return p.x >= near.left && p.x < near.right && p.y >= near.top && p.y < near.bottom;
    };
    if (pixels.empty()) return pixels;
    if (in_view(arc.start)) arc.start = pixels.front();
    arc.ends_in_view = in_view(arc.end);
    if (arc.ends_in_view) arc.end = pixels.back();
    return pixels;
}

// The arc's points for a pen drawn as an area: the ellipse flattened.
void append_arc_points(const DeviceArc& arc, std::vector<DevicePoint>& points) {
    flatten_arc(arc.box, arc.sweep, points);
}

// Draws an open arc with a pen drawn as an area, after a line from `lead_from` to its start when given.
BOOL draw_wide_open_arc(PenStroke& stroke, const DeviceArc& arc, const DevicePoint* lead_from) {
    try {
        std::vector<DevicePoint> points;
        if (lead_from) points.push_back(*lead_from);
        if (!arc.empty) {
            append_arc_points(arc, points);
        } else if (lead_from) {
            points.push_back(arc.start);
        }
        stroke.add(points.data(), points.size(), /*closed=*/false);
        stroke.finish();
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

// Draws an open arc with the pen, after a line from `lead_from` to its start when given.
BOOL draw_open_arc(const DeviceContext& dc, const Target& target, DeviceArc& arc, const DevicePoint* lead_from) {
    PenStroke stroke(dc);
    if (stroke.wide()) return draw_wide_open_arc(stroke, arc, lead_from);
    std::vector<OutlinePiece> path;
    try {
        OutlinePiece curve;
        curve.kind = OutlinePiece::Kind::pixels;
        curve.pixels = visible_arc(arc, target.writable);
        // The arc's last pixel is left out, as a line's end point is.
        if (arc.ends_in_view) curve.pixels.pop_back();
        if (lead_from) {
            OutlinePiece lead;
            lead.from = *lead_from;
            lead.to = arc.start;
            path.push_back(lead);
        }
        path.push_back(std::move(curve));
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (pen_draws(dc)) {
        draw_outline(canvas_of(target), path, line_pen_of(dc), 0);
        report_damage(target, path, nullptr);
    }
    return TRUE;
}

// The area a pie or chord's brush may cover, `reach` pixels round its box, within the clip.
ClipBounds cut_area(const DeviceArc& arc, const RECT& clip, int reach) {
    return {static_cast<int>(std::max<std::int64_t>(clip.left, static_cast<std::int64_t>(arc.box.left) - reach)),
            static_cast<int>(std::max<std::int64_t>(clip.top, static_cast<std::int64_t>(arc.box.top) - reach)),
            static_cast<int>(std::min<std::int64_t>(clip.right, static_cast<std::int64_t>(arc.box.right) + reach + 1)),
            static_cast<int>(std::min<std::int64_t>(clip.bottom, static_cast<std::int64_t>(arc.box.bottom) + reach + 1))};
}

// Draws a pie or a chord with a pen drawn as an area: the ellipse flattened,
// closed through the centre or by the chord, the brush over the polygon of
// those points (as Polygon covers it) and the pen along them, each under the
// DC's binary raster operation, as Polygon draws; brush and pen so follow
// one outline.
BOOL draw_wide_closed_arc(const DeviceContext& dc, const Target& target, PenStroke& stroke, const DeviceArc& arc,
                          Cut cut) {
    try {
        std::vector<DevicePoint> points;
        append_arc_points(arc, points);
        if (cut == Cut::pie) points.push_back(arc.centre);
        PaintStorage storage;
        const Paint paint = paint_of(dc, storage);
        const ClipBounds area = cut_area(arc, target.writable, 0);
        if (paint.kind != Paint::Kind::none && !area.empty()) {
            draw_mixed(canvas_of(target), area, dc.rop2, [&](const Canvas& canvas, int dx, int dy) {
                std::vector<FixedPoint> fixed;
                fixed.reserve(points.size());
                for (const DevicePoint& p : points) {
                    fixed.push_back(fixed_point(static_cast<std::int64_t>(p.x) + dx, static_cast<std::int64_t>(p.y) + dy));
                }
                const int count = static_cast<int>(fixed.size());
                fill_polygons(canvas, fixed.data(), &count, 1, FillRule::alternate, moved(paint, dx, dy));
            });
            if (target.notify) target.notify->damaged({area.left, area.top, area.right, area.bottom});
        }
        stroke.add(points.data(), points.size(), /*closed=*/true);
        stroke.finish();
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

// Draws a pie or a chord: the brush over its part of the ellipse, the pen round it.
BOOL draw_closed_arc(const DeviceContext& dc, const Target& target, DeviceArc& arc, Cut cut) {
    if (arc.empty) return TRUE;
    PenStroke wide_pen(dc);
    if (wide_pen.wide()) return draw_wide_closed_arc(dc, target, wide_pen, arc, cut);
    const Stroke stroke = stroke_of(dc);
    PaintStorage storage;
    std::vector<OutlinePiece> path;
    Paint paint;
    try {
        paint = paint_of(dc, storage);
        OutlinePiece curve;
        curve.kind = OutlinePiece::Kind::pixels;
        curve.pixels = visible_arc(arc, target.writable);
        path.push_back(std::move(curve));
        OutlinePiece closing;
        if (cut == Cut::pie) {
            closing.from = arc.end;
            closing.to = arc.centre;
            path.push_back(closing);
            closing.from = arc.centre;
        } else {
            closing.from = arc.end;
        }
        closing.to = arc.start;
        path.push_back(closing);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    const RECT& clip = target.writable;
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    const ClipBounds area = cut_area(arc, clip, stroke.visible ? stroke.width / 2 + 1 : 0);
    CutShape shape;
    shape.cut = cut;
    shape.sweep = arc.sweep;
    shape.chord_from = arc.end;
    shape.chord_to = arc.start;
    try {
        draw_figure_mixed(canvas_of(target), area, dc.rop2, stroke, paint,
                          [&](const Canvas& canvas, int dx, int dy, const Stroke& part_stroke, const Paint& part_paint) {
                              const Box moved_box{arc.box.left + dx, arc.box.top + dy, arc.box.right + dx,
                                                  arc.box.bottom + dy};
                              CutShape moved_shape = shape;
                              moved_shape.chord_from = {shape.chord_from.x + dx, shape.chord_from.y + dy};
                              moved_shape.chord_to = {shape.chord_to.x + dx, shape.chord_to.y + dy};
                              fill_cut(canvas, moved_box, moved_shape, part_paint);
                              if (!part_stroke.visible) return;
                              LinePen pen;
                              pen.pixel = part_stroke.pixel;
                              draw_outline(canvas, path, pen, 0, dx, dy);
                          });
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    report_damage(target, path, &arc.box);
    return TRUE;
}

enum class BoxCall { arc, arc_to, pie, chord };

BOOL box_arc_call(BoxCall call, HDC handle, int left, int top, int right, int bottom, int start_x, int start_y,
                  int end_x, int end_y) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    DeviceArc arc;
    if (!box_arc(*dc, left, top, right, bottom, start_x, start_y, end_x, end_y, arc)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    switch (call) {
    case BoxCall::arc: return draw_open_arc(*dc, target, arc, nullptr);
    case BoxCall::arc_to: {
        DevicePoint from;
        if (!device_of(*dc, dc->position.x, dc->position.y, from)) return fail(ERROR_INVALID_PARAMETER, FALSE);
        if (!draw_open_arc(*dc, target, arc, &from)) return FALSE;
        dc->position = logical_of(*dc, arc.end_point);
        return TRUE;
    }
    case BoxCall::pie: return draw_closed_arc(*dc, target, arc, Cut::pie);
    case BoxCall::chord: return draw_closed_arc(*dc, target, arc, Cut::chord);
    }
    return FALSE;
}

// A radial of the logical direction at `degrees` (counterclockwise from the x axis, y up on the screen) in device space.
Radial angle_radial(const DeviceContext& dc, double degrees) {
    const double radians = degrees * kPi / 180;
    const double x = std::cos(radians) * (dc.transform.eM11 < 0 ? -1 : 1);
    const double y = -std::sin(radians) * (dc.transform.eM22 < 0 ? -1 : 1);
    return {static_cast<std::int64_t>(std::llround(x * kRadialLength)),
            static_cast<std::int64_t>(std::llround(y * kRadialLength))};
}

}  // namespace

extern "C" {

BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y) {
    return box_arc_call(BoxCall::arc, dc, left, top, right, bottom, start_x, start_y, end_x, end_y);
}

BOOL WINAPI ArcTo(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y) {
    return box_arc_call(BoxCall::arc_to, dc, left, top, right, bottom, start_x, start_y, end_x, end_y);
}

BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y) {
    return box_arc_call(BoxCall::pie, dc, left, top, right, bottom, start_x, start_y, end_x, end_y);
}

BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y) {
    return box_arc_call(BoxCall::chord, dc, left, top, right, bottom, start_x, start_y, end_x, end_y);
}

BOOL WINAPI AngleArc(HDC handle, int x, int y, DWORD radius, FLOAT start_angle, FLOAT sweep_angle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const Target target = target_of(*dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    if (!std::isfinite(start_angle) || !std::isfinite(sweep_angle) || radius > static_cast<DWORD>(kDeviceLimit)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    const double r = radius;
    const double start = start_angle;
    const double end = start + sweep_angle;
    DeviceArc arc;
    DevicePoint first;
    DevicePoint second;
    DevicePoint from;
    DevicePoint start_point;
    DevicePoint end_point;
    if (!device_of(*dc, x - r, y - r, first) || !device_of(*dc, x + r, y + r, second) ||
        !device_of(*dc, dc->position.x, dc->position.y, from) ||
        !device_of(*dc, x + r * std::cos(start * kPi / 180), y - r * std::sin(start * kPi / 180), start_point) ||
        !device_of(*dc, x + r * std::cos(end * kPi / 180), y - r * std::sin(end * kPi / 180), end_point)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The circle's box leaves out its right column and bottom row, as a box in GM_COMPATIBLE does.
    arc.box = {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x) - 1,
               std::max(first.y, second.y) - 1};
    arc.empty = arc.box.right < arc.box.left || arc.box.bottom < arc.box.top;
    arc.sweep.start = angle_radial(*dc, start);
    // A whole turn or more: radials of one direction, the whole circle.
    arc.sweep.end = std::fabs(sweep_angle) >= 360 ? arc.sweep.start : angle_radial(*dc, end);
    arc.sweep.turn = device_turn(*dc, sweep_angle >= 0);
    finish(arc);
    arc.centre = {(arc.box.left + arc.box.right) >> 1, (arc.box.top + arc.box.bottom) >> 1};
    arc.empty = arc.empty || sweep_angle == 0;
    // The line and the arc meet, and the current position lies, where the angles say on the circle itself.
    arc.start = arc.start_point = start_point;
    arc.end = arc.end_point = end_point;
    if (!draw_open_arc(*dc, target, arc, &from)) return FALSE;
    dc->position = logical_of(*dc, end_point);
    return TRUE;
}

}  // extern "C"
