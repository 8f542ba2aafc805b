/*
 * flatten_bezier: recursive halving in 1/256 pixel until flat.
 * Depends on bezier.h.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/raster/bezier.h"

namespace kelvo::gdi {

namespace {

constexpr int kFraction = 8;                      // bits below the pixel
constexpr std::int64_t kHalfPixel = std::int64_t{1} << (kFraction - 1);
constexpr int kMaxDepth = 16;

struct Fixed {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

Fixed halfway(Fixed a, Fixed b) { return {(a.x + b.x) >> 1, (a.y + b.y) >> 1}; }

// How far (in fixed point, squared, times the chord's length squared) a control point lies from the chord.
bool flat(Fixed p0, Fixed p1, Fixed p2, Fixed p3) {
    const double dx = static_cast<double>(p3.x - p0.x);
    const double dy = static_cast<double>(p3.y - p0.y);
    const double length2 = dx * dx + dy * dy;
    const double limit = static_cast<double>(kHalfPixel) * static_cast<double>(kHalfPixel);
    for (const Fixed& p : {p1, p2}) {
        const double px = static_cast<double>(p.x - p0.x);
        const double py = static_cast<double>(p.y - p0.y);
        if (length2 == 0) {
            if (px * px + py * py > limit) return false;
            continue;
        }
        const double across = px * dy - py * dx;
        // Beyond the chord's ends counts too: a control point past them bends the curve back.
        const double along = px * dx + py * dy;
        if (across * across > limit * length2) return false;
        if (along < 0 && px * px + py * py > limit) return false;
        if (along > length2) {
            const double qx = static_cast<double>(p.x - p3.x);
            const double qy = static_cast<double>(p.y - p3.y);
            if (qx * qx + qy * qy > limit) return false;
        }
    }
    return true;
}

DevicePoint to_pixel(Fixed p) {
    return {static_cast<int>((p.x + kHalfPixel) >> kFraction), static_cast<int>((p.y + kHalfPixel) >> kFraction)};
}

void append(DevicePoint p, std::vector<DevicePoint>& points) {
    if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
}

void subdivide(Fixed p0, Fixed p1, Fixed p2, Fixed p3, int depth, std::vector<DevicePoint>& points) {
    if (depth >= kMaxDepth || flat(p0, p1, p2, p3)) {
        append(to_pixel(p3), points);
        return;
    }
    const Fixed p01 = halfway(p0, p1);
    const Fixed p12 = halfway(p1, p2);
    const Fixed p23 = halfway(p2, p3);
    const Fixed p012 = halfway(p01, p12);
    const Fixed p123 = halfway(p12, p23);
    const Fixed middle = halfway(p012, p123);
    subdivide(p0, p01, p012, middle, depth + 1, points);
    subdivide(middle, p123, p23, p3, depth + 1, points);
}

Fixed fixed(DevicePoint p) {
    return {static_cast<std::int64_t>(p.x) * (std::int64_t{1} << kFraction),
            static_cast<std::int64_t>(p.y) * (std::int64_t{1} << kFraction)};
}

}  // namespace

void flatten_bezier(DevicePoint p0, DevicePoint p1, DevicePoint p2, DevicePoint p3, std::vector<DevicePoint>& points) {
    append(p0, points);
    subdivide(fixed(p0), fixed(p1), fixed(p2), fixed(p3), 0, points);
    // The end is exact whatever the rounding of the pieces before it.
    points.back() = p3;
}

}  // namespace kelvo::gdi
