/*
 * outline_stroke and stroke_bounds: see stroke.h. Each piece becomes a band
 * (a quadrilateral) per segment, a polygon per join and one per cap, each
 * turned to the same orientation before it is kept; shapes of no area are
 * dropped. A round join is only the slice of its circle outside the turn,
 * so that a long polyline costs a few points per corner, not a circle.
 * Depends on stroke.h, ellipse_rows.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <limits>

#include "platform/gdi/raster/ellipse_rows.h"
#include "platform/gdi/raster/stroke.h"

namespace kelvo::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;
// How far inside the true circle a flattened one may fall, in pixels.
constexpr double kCircleTolerance = 1.0 / 512;
// How far a bevel's edge is drawn in, in pixels.
constexpr double kBevelInset = 1.0 / 128;

struct Vector {
    double x = 0;
    double y = 0;
};

StrokePoint offset(const StrokePoint& p, const Vector& v, double scale) {
    return {p.x + v.x * scale, p.y + v.y * scale};
}

Vector direction(const StrokePoint& from, const StrokePoint& to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// The normal to the left of a direction.
Vector normal(const Vector& d) { return {-d.y, d.x}; }

class OutlineBuilder {
public:
    OutlineBuilder(const StrokeStyle& style, StrokeOutline& outline)
        : style_(style), half_(style.width / 2), outline_(outline) {}

    void piece(const StrokePiece& piece) {
        const std::vector<StrokePoint>& p = piece.points;
        const std::size_t n = p.size();
        if (n == 0) return;
        if (n == 1) {
            dot(p[0], Vector{piece.heading.x, piece.heading.y});
            return;
        }
        const std::size_t segments = piece.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const bool first = !piece.closed && i == 0;
            const bool last = !piece.closed && i + 1 == segments;
            band(p[i], p[(i + 1) % n], first, last);
        }
        if (piece.closed) {
            for (std::size_t i = 0; i < n; ++i) join(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
        } else {
            for (std::size_t i = 1; i + 1 < n; ++i) join(p[i - 1], p[i], p[i + 1]);
            if (style_.cap == StrokeCap::round) {
                circle(p[0]);
                circle(p[n - 1]);
            }
        }
    }

private:
    // A piece of one point: its caps back to back, along `heading` when it has one.
    void dot(const StrokePoint& p, Vector heading) {
        if (style_.cap == StrokeCap::round) {
            circle(p);
        } else if (style_.cap == StrokeCap::square) {
            double reach = style_.square_reach < 0 ? half_ : style_.square_reach;
            if (heading.x == 0 && heading.y == 0) {
                heading = {1, 0};
                reach = half_;
            }
            const Vector n = normal(heading);
            const StrokePoint start = offset(p, heading, -reach);
            const StrokePoint end = offset(p, heading, reach);
            convex({offset(start, n, half_), offset(end, n, half_), offset(end, n, -half_), offset(start, n, -half_)});
        }
    }

    // The band along a segment, carried half the width beyond an end that has a square cap.
    void band(const StrokePoint& a, const StrokePoint& b, bool first, bool last) {
        const Vector d = direction(a, b);
        const Vector n = normal(d);
        const bool square = style_.cap == StrokeCap::square;
        const double reach = style_.square_reach < 0 ? half_ : style_.square_reach;
        const StrokePoint start = offset(a, d, first && square ? -reach : 0);
        const StrokePoint end = offset(b, d, last && square ? reach : 0);
        convex({offset(start, n, half_), offset(end, n, half_), offset(end, n, -half_), offset(start, n, -half_)});
    }

    void join(const StrokePoint& before, const StrokePoint& at, const StrokePoint& after) {
        const Vector d1 = direction(before, at);
        const Vector d2 = direction(at, after);
        const double cross = d1.x * d2.y - d1.y * d2.x;
        const double dot = d1.x * d2.x + d1.y * d2.y;
        if (cross == 0 && dot > 0) return;
        // The outer side of the turn: the bands' corners there leave a notch.
        const double side = cross > 0 ? -half_ : half_;
        const Vector n1 = normal(d1);
        const Vector n2 = normal(d2);
        const StrokePoint corner1 = offset(at, n1, side);
        const StrokePoint corner2 = offset(at, n2, side);
        // NOTE: the miter's length over the width is 1 / sin(a / 2) for an
        // angle a between the segments, and sin(a / 2)^2 = (1 + dot) / 2.
        if (style_.join == StrokeJoin::round && style_.ellipse_dots) {
            circle(at);
            return;
        }
        if (style_.join == StrokeJoin::round) {
            wedge(at, Vector{n1.x * side, n1.y * side}, Vector{n2.x * side, n2.y * side}, Vector{d1.x - d2.x, d1.y - d2.y});
            return;
        }
        const double half_angle_sine_squared = (1 + dot) / 2;
        const double limit = style_.miter_limit;
        if (style_.join == StrokeJoin::miter && half_angle_sine_squared > 0 &&
            half_angle_sine_squared * limit * limit >= 1) {
            const Vector m{(n1.x + n2.x) / (1 + dot), (n1.y + n2.y) / (1 + dot)};
            convex({at, corner1, offset(at, m, side), corner2});
        } else {
            // NOTE: the platform leaves out pixels whose sample point lies on
            // the bevel's edge, on either side of the path: the edge is
            // drawn in by a hair, less than a subpixel.
            const double in = kBevelInset / half_;
            convex({at, {corner1.x + (at.x - corner1.x) * in, corner1.y + (at.y - corner1.y) * in},
                    {corner2.x + (at.x - corner2.x) * in, corner2.y + (at.y - corner2.y) * in}});
        }
    }

    // The angle between a flattened circle's vertices.
    double circle_step() const {
        const double step = 2 * kPi / std::ceil(2 * kPi / std::acos(std::max(-1.0, 1 - kCircleTolerance / half_)));
        return std::max(step, 2 * kPi / kMaxCircleVertices);
    }

    // The slice of the circle at `at` between the offsets `from` and `to`
    // (half the width long), on the side `outwards` points to: the part of a
    // round join that the bands leave out.
    void wedge(const StrokePoint& at, const Vector& from, const Vector& to, const Vector& outwards) {
        const double start = std::atan2(from.y, from.x);
        double sweep = std::remainder(std::atan2(to.y, to.x) - start, 2 * kPi);
        const double middle = start + sweep / 2;
        if (std::cos(middle) * outwards.x + std::sin(middle) * outwards.y < 0) sweep -= std::copysign(2 * kPi, sweep);
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / circle_step())));
        const std::size_t first = outline_.points.size();
        outline_.points.push_back(at);
        for (int i = 0; i <= steps; ++i) {
            const double angle = start + sweep * i / steps;
            outline_.points.push_back({at.x + half_ * std::cos(angle), at.y + half_ * std::sin(angle)});
        }
        keep(first);
    }

    // Each row of the platform's ellipse in the pen's box round `centre`, a
    // rectangle that covers just its pixels.
    void ellipse_dot(const StrokePoint& centre) {
        const auto size = static_cast<std::int64_t>(std::max(1.0, std::round(style_.width)));
        // NOTE: a box of even size has no middle pixel; the platform puts the
        // point just right of and below the middle.
        const double lead = static_cast<double>(size) / 2;
        const auto left = static_cast<std::int64_t>(std::floor(centre.x - lead + 0.5));
        const auto top = static_cast<std::int64_t>(std::floor(centre.y - lead + 0.5));
        if (dot_rows_.empty()) {
            // Every dot of one stroke has the same rows; only where it lies changes.
            const EllipseRows rows(0, 0, size - 1, size - 1, 0, size - 1);
            for (std::int64_t y = 0; y < size; ++y) {
                const std::int64_t h = rows.half_width(std::llabs(2 * y - (size - 1)));
                dot_rows_.push_back(h < 0 ? DotRow{} : DotRow{(size - 1 - h) / 2, (size - 1 + h) / 2 + 1});
            }
        }
        for (std::int64_t y = 0; y < size; ++y) {
            const DotRow& row = dot_rows_[static_cast<std::size_t>(y)];
            if (row.begin >= row.end) continue;
            const auto x0 = static_cast<double>(left + row.begin);
            const auto x1 = static_cast<double>(left + row.end);
            const auto y0 = static_cast<double>(top + y);
            convex({{x0, y0}, {x1, y0}, {x1, y0 + 1}, {x0, y0 + 1}});
        }
    }

    void circle(const StrokePoint& centre) {
        if (style_.ellipse_dots) {
            ellipse_dot(centre);
            return;
        }
        const double r = half_;
        const int count = std::clamp(static_cast<int>(std::lround(2 * kPi / circle_step())), 8, kMaxCircleVertices);
        const std::size_t first = outline_.points.size();
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * kPi * i / count;
            outline_.points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
        }
        keep(first);
    }

    void convex(std::initializer_list<StrokePoint> corners) {
        const std::size_t first = outline_.points.size();
        outline_.points.insert(outline_.points.end(), corners.begin(), corners.end());
        keep(first);
    }

    // Keeps the polygon from `first` on, turned to positive area, or drops it if it has none.
    void keep(std::size_t first) {
        double area = 0;
        const std::size_t end = outline_.points.size();
        for (std::size_t i = first; i < end; ++i) {
            const StrokePoint& a = outline_.points[i];
            const StrokePoint& b = outline_.points[i + 1 < end ? i + 1 : first];
            area += a.x * b.y - b.x * a.y;
        }
        if (!(std::fabs(area) > 1e-9)) {
            outline_.points.resize(first);
            return;
        }
        if (area < 0) std::reverse(outline_.points.begin() + static_cast<std::ptrdiff_t>(first), outline_.points.end());
        outline_.counts.push_back(static_cast<int>(end - first));
    }

    // The columns [begin, end) a row of an ellipse dot covers, from its box's left.
    struct DotRow {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    const StrokeStyle& style_;
    double half_;
    StrokeOutline& outline_;
    std::vector<DotRow> dot_rows_;
};

}  // namespace

void outline_stroke(const StrokePath& path, const StrokeStyle& style, StrokeOutline& outline) {
    if (!(style.width > 0)) return;
    std::vector<StrokePiece> pieces;
    if (style.view && style.dash_count >= 2) {
        // A piece's cap reaches no further than a square cap's corner; the
        // pieces cut at the box's edge keep their caps off the view.
        const double reach = std::max(style.width / 2 * std::sqrt(2.0), style.square_reach) + 2;
        const StrokeBox near{style.view->left - reach, style.view->top - reach, style.view->right + reach,
                             style.view->bottom + reach};
        dash_path(path, style.dashes, style.dash_count, pieces, &near);
    } else {
        dash_path(path, style.dashes, style.dash_count, pieces);
    }
    OutlineBuilder builder(style, outline);
    for (const StrokePiece& piece : pieces) builder.piece(piece);
}

Box stroke_bounds(const StrokePath* paths, int path_count, const StrokeStyle& style) {
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (int i = 0; i < path_count; ++i) {
        for (std::size_t j = 0; j < paths[i].count; ++j) {
            const StrokePoint& p = paths[i].points[j];
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    if (left > right) return {0, 0, -1, -1};
    // A miter's tip, or a square cap's corner, lies furthest from its point.
    const double joins = style.join == StrokeJoin::miter ? std::max(style.miter_limit, 1.0) : 1.0;
    const double reach = std::max(style.width / 2 * std::max(joins, std::sqrt(2.0)), style.square_reach) + 1;
    // NOTE: held well inside int, so that callers may add one to an edge.
    const auto to_int = [](double v) {
        constexpr double kLimit = 1 << 30;
        return static_cast<int>(std::clamp(v, -kLimit, kLimit));
    };
    return {to_int(std::floor(left - reach)), to_int(std::floor(top - reach)), to_int(std::ceil(right + reach)),
            to_int(std::ceil(bottom + reach))};
}

}  // namespace kelvo::gdi
