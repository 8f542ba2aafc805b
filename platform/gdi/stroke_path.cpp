/*
 * PenStroke and stroke_path: see stroke_path.h.
 * Depends on: stroke_path.h, figure_style.h, line_pen.h, pixel_format.h,
 * raster/mix.h, raster/stroke.h.
 */
#include "platform/gdi/stroke_path.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/line_pen.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/mix.h"
#include "platform/gdi/raster/stroke.h"

namespace kelvo::gdi {
namespace {

// Whether the DC's pen is drawn as an area rather than as 1-pixel lines.
// NOTE: the platform draws a geometric pen of width 1 (after the transform)
// along an axis as it draws a cosmetic line, without its end point, so such
// pens take the 1-pixel walk too.
bool draws_area(const DeviceContext& dc) {
    const Pen& pen = *dc.pen;
    const bool geometric = pen.extended ? (pen.extended_style & PS_TYPE_MASK) == PS_GEOMETRIC
                                        : pen.logical.lopnWidth.x > 1;
    return geometric && geometric_width(dc) > 1;
}

// Whether a path draws: one that stays on one point draws its round cap's
// dot alone; the platform's square and flat caps then draw nothing.
bool draws(const DevicePoint* points, std::size_t count, StrokeCap cap) {
    if (cap == StrokeCap::round) return true;
    for (std::size_t i = 1; i < count; ++i) {
        if (points[i].x != points[0].x || points[i].y != points[0].y) return true;
    }
    return false;
}

// Whether the pen's dashes hold their caps: the built-in dash styles with
// round or square caps, as the platform draws them (each dash a width
// shorter along the path, its caps making up the rest); user styles' caps
// lie beyond their dashes.
bool caps_within_dashes(const Pen& pen) {
    if (!pen.extended || (pen.extended_style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT) return false;
    const DWORD line = pen.extended_style & PS_STYLE_MASK;
    return line >= PS_DASH && line <= PS_DASHDOTDOT;
}

StrokeCap cap_of(const Pen& pen) {
    if (!pen.extended) return StrokeCap::round;
    switch (pen.extended_style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: return StrokeCap::square;
        case PS_ENDCAP_FLAT: return StrokeCap::flat;
        default: return StrokeCap::round;
    }
}

StrokeJoin join_of(const Pen& pen) {
    if (!pen.extended) return StrokeJoin::round;
    switch (pen.extended_style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: return StrokeJoin::bevel;
        case PS_JOIN_MITER: return StrokeJoin::miter;
        default: return StrokeJoin::round;
    }
}

// The pen's brush as a paint: its colour, or its hatch.
Paint pen_paint(const DeviceContext& dc, PaintStorage& storage) {
    const Pen& pen = *dc.pen;
    if (pen.extended && pen.brush.lbStyle == BS_HATCHED) {
        Brush hatch;
        hatch.logical = pen.brush;
        return paint_of(dc, hatch, storage);
    }
    Paint paint;
    paint.kind = Paint::Kind::solid;
    paint.pixel = pixel_of(pen.logical.lopnColor);
    return paint;
}

}  // namespace

PenStroke::PenStroke(const DeviceContext& dc) : dc_(dc), target_(target_of(dc)), draws_(pen_draws(dc)) {
    if (!draws_) return;
    wide_ = draws_area(dc);
    line_pen_ = line_pen_of(dc);
    canvas_ = canvas_of(target_);
}

bool PenStroke::drawable() const { return target_.rows.bits_per_pixel == 32; }

void PenStroke::add(const DevicePoint* points, std::size_t count, bool closed) {
    if (!draws_ || count == 0) return;
    if (wide_) {
        if (!draws(points, count, cap_of(*dc_.pen))) return;
        path_starts_.push_back(points_.size());
        path_closed_.push_back(closed);
        points_.insert(points_.end(), points, points + count);
        return;
    }
    phase_ = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) segment(points[i], points[i + 1]);
    if (closed && count > 1) segment(points[count - 1], points[0]);
}

void PenStroke::segment(DevicePoint from, DevicePoint to) {
    phase_ = draw_line(canvas_, from, to, line_pen_, phase_);
    touch(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
}

void PenStroke::touch(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
}

void PenStroke::finish() {
    if (wide_ && !points_.empty()) {
        StrokeStyle style;
        style.width = geometric_width(dc_);
        style.cap = cap_of(*dc_.pen);
        style.join = join_of(*dc_.pen);
        style.miter_limit = dc_.miter_limit;
        style.square_reach = std::floor(style.width / 2);
        style.ellipse_dots = true;
        std::vector<double> dashes(line_pen_.runs, line_pen_.runs + line_pen_.run_count);
        if (caps_within_dashes(*dc_.pen)) {
            // NOTE: the caps lie within the built-in dashes' lengths, so the
            // pattern's period is kept.
            for (std::size_t i = 0; i + 1 < dashes.size(); i += 2) {
                const double cut = std::min(dashes[i], style.width);
                dashes[i] -= cut;
                dashes[i + 1] += cut;
            }
        }
        style.dashes = dashes.data();
        style.dash_count = line_pen_.run_count;
        const ClipBounds view = usable_clip(canvas_);
        style.view = &view;
        std::vector<StrokePoint> points(points_.size());
        std::transform(points_.begin(), points_.end(), points.begin(),
                       [](DevicePoint p) { return StrokePoint{static_cast<double>(p.x), static_cast<double>(p.y)}; });
        std::vector<StrokePath> paths;
        for (std::size_t i = 0; i < path_starts_.size(); ++i) {
            const std::size_t end = i + 1 < path_starts_.size() ? path_starts_[i + 1] : points.size();
            paths.push_back({points.data() + path_starts_[i], end - path_starts_[i], path_closed_[i]});
        }
        StrokeOutline outline;
        for (const StrokePath& path : paths) outline_stroke(path, style, outline);
        const Box box = stroke_bounds(paths.data(), static_cast<int>(paths.size()), style);
        if (box.left <= box.right) {
            touch(box.left, box.top, box.right, box.bottom);
            PaintStorage storage;
            const Paint paint = pen_paint(dc_, storage);
            const ClipBounds area{box.left, box.top, box.right + 1, box.bottom + 1};
            draw_mixed(canvas_, area, dc_.rop2, [&](const Canvas& canvas, int dx, int dy) {
                fill_outline(canvas, outline, dx, dy, moved(paint, dx, dy));
            });
        }
    }
    if (!target_.notify || left_ > right_) return;
    const RECT& clip = target_.writable;
    const RECT area{static_cast<LONG>(std::max<std::int64_t>(clip.left, left_)),
                    static_cast<LONG>(std::max<std::int64_t>(clip.top, top_)),
                    static_cast<LONG>(std::min<std::int64_t>(clip.right, right_ + 1)),
                    static_cast<LONG>(std::min<std::int64_t>(clip.bottom, bottom_ + 1))};
    if (area.left < area.right && area.top < area.bottom) target_.notify->damaged(area);
}

bool stroke_path(const DeviceContext& dc, const DevicePoint* points, std::size_t count, bool closed) {
    PenStroke stroke(dc);
    if (!stroke.drawable()) return false;
    stroke.add(points, count, closed);
    stroke.finish();
    return true;
}

}  // namespace kelvo::gdi
