/*
 * flatten_arc: the sweep measured in the ellipse's own angle (the t of
 * (a cos t, b sin t)), cut into equal steps.
 * Depends on arc_path.h.
 */
#include "platform/gdi/raster/arc_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.25;  // pixels between a piece and the curve
constexpr int kMaxPieces = 1 << 17;

// A zero radial points right, as within_sweep has it.
Radial nonzero(Radial radial) { return radial.x2 == 0 && radial.y2 == 0 ? Radial{1, 0} : radial; }

// The ellipse's angle of the point in the direction of `radial` (y down).
double angle_of(Radial radial, double a, double b) {
    return std::atan2(static_cast<double>(radial.y2) / b, static_cast<double>(radial.x2) / a);
}

void append(std::vector<DevicePoint>& points, double x, double y) {
    const DevicePoint p{static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5))};
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
    points.push_back(p);
}

}  // namespace

void flatten_arc(const Box& box, const ArcSweep& sweep, std::vector<DevicePoint>& points) {
    const double centre_x = (static_cast<double>(box.left) + box.right) / 2;
    const double centre_y = (static_cast<double>(box.top) + box.bottom) / 2;
    // NOTE: a flat box keeps a sliver of a radius so that angles stay defined;
    // its points still round onto the segment.
    const double a = std::max((static_cast<double>(box.right) - box.left) / 2, 1e-6);
    const double b = std::max((static_cast<double>(box.bottom) - box.top) / 2, 1e-6);

    const Radial from = nonzero(sweep.start);
    const Radial to = nonzero(sweep.end);
    const double start = angle_of(from, a, b);
    // NOTE: radials stay below 2^30 each way (arc.h), so these products fit.
    const bool whole = from.x2 * to.y2 == from.y2 * to.x2 && from.x2 * to.x2 + from.y2 * to.y2 > 0;
    // Counterclockwise on the screen (y down) is the way t falls.
    const double sign = sweep.turn == Turn::counterclockwise ? -1 : 1;
    double span = 2 * kPi;
    if (!whole) {
        span = sign * (angle_of(to, a, b) - start);
        span = std::fmod(span, 2 * kPi);
        if (span <= 0) span += 2 * kPi;
    }

    const double radius = std::max(a, b);
    const double step = radius > kTolerance ? 2 * std::acos(1 - kTolerance / radius) : kPi / 2;
    const int pieces = static_cast<int>(std::clamp(std::ceil(span / step), 1.0, static_cast<double>(kMaxPieces)));
    for (int i = 0; i <= pieces; ++i) {
        const double t = start + sign * span * i / pieces;
        append(points, centre_x + a * std::cos(t), centre_y + b * std::sin(t));
    }
}

}  // namespace kelvo::gdi
