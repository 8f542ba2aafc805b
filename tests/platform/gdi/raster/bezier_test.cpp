/*
 * flatten_bezier: the polyline starts and ends on the curve's ends, takes
 * straight curves as they are, and keeps within a pixel of the true curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gdi/raster/bezier.h"

namespace kelvo::gdi {
namespace {

// The distance from (x, y) to the nearest of the polyline's segments.
double distance_to(const std::vector<DevicePoint>& polyline, double x, double y) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const double ax = polyline[i].x, ay = polyline[i].y;
        const double dx = polyline[i + 1].x - ax, dy = polyline[i + 1].y - ay;
        const double length2 = dx * dx + dy * dy;
        double t = length2 == 0 ? 0 : ((x - ax) * dx + (y - ay) * dy) / length2;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return polyline.size() == 1 ? std::hypot(polyline[0].x - x, polyline[0].y - y) : best;
}

TEST(FlattenBezier, EndsExactlyAndFollowsTheCurve) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-300, 300);
    for (int i = 0; i < 500; ++i) {
        DevicePoint p[4];
        for (DevicePoint& point : p) point = {coordinate(random), coordinate(random)};
        std::vector<DevicePoint> polyline;
        flatten_bezier(p[0], p[1], p[2], p[3], polyline);
        ASSERT_FALSE(polyline.empty());
        EXPECT_TRUE(polyline.front().x == p[0].x && polyline.front().y == p[0].y) << i;
        EXPECT_TRUE(polyline.back().x == p[3].x && polyline.back().y == p[3].y) << i;
        for (std::size_t k = 1; k < polyline.size(); ++k) {
            EXPECT_FALSE(polyline[k].x == polyline[k - 1].x && polyline[k].y == polyline[k - 1].y) << "repeat " << i;
        }
        for (int step = 0; step <= 200; ++step) {
            const double t = step / 200.0, u = 1 - t;
            const double x = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
            const double y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
            // Half a pixel of flatness and half a pixel of rounding.
            ASSERT_LE(distance_to(polyline, x, y), 1.05) << "case " << i << " t " << t;
        }
    }
}

TEST(FlattenBezier, AStraightCurveIsOneSegmentAndAPointIsOnePoint) {
    std::vector<DevicePoint> line;
    flatten_bezier({0, 0}, {10, 5}, {20, 10}, {30, 15}, line);
    ASSERT_EQ(line.size(), 2u);
    std::vector<DevicePoint> point;
    flatten_bezier({4, 4}, {4, 4}, {4, 4}, {4, 4}, point);
    ASSERT_EQ(point.size(), 1u);
    // A second curve continues from the first without repeating the shared point.
    flatten_bezier({30, 15}, {30, 20}, {30, 25}, {30, 30}, line);
    EXPECT_EQ(line.size(), 3u);
}

}  // namespace
}  // namespace kelvo::gdi
