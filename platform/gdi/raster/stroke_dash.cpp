/*
 * dash_path: see stroke.h. Walks the path once, carrying the pattern's place
 * from segment to segment; a run that ends exactly where a segment ends is
 * taken up at the start of the next, and a dash that starts exactly at the
 * path's end is a dot there. Stretches far from the box the caller gives are
 * passed over in one step: whole patterns counted off, no pieces cut.
 * Depends on stroke.h.
 */
#include <algorithm>
#include <cmath>

#include "platform/gdi/raster/stroke.h"

namespace kelvo::gdi {
namespace {

bool same(const StrokePoint& a, const StrokePoint& b) { return a.x == b.x && a.y == b.y; }

void append(std::vector<StrokePoint>& points, const StrokePoint& p) {
    if (points.empty() || !same(points.back(), p)) points.push_back(p);
}

// The path's points without repeats; a closed path ends back at its first point.
std::vector<StrokePoint> distinct_points(const StrokePath& path) {
    std::vector<StrokePoint> points;
    for (std::size_t i = 0; i < path.count; ++i) append(points, path.points[i]);
    if (path.closed && points.size() > 1 && !same(points.back(), points.front())) points.push_back(points.front());
    return points;
}

// The stretch [enter, leave] of the segment a-b (of length `length`) within
// the box, as distances from a; false when the segment misses it.
bool stretch_within(const StrokePoint& a, const StrokePoint& b, double length, const StrokeBox& box, double& enter,
                    double& leave) {
    double t0 = 0;
    double t1 = 1;
    const auto edge = [&](double p, double q) {
        // p t <= q for the points inside.
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        return t0 <= t1;
    };
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (!edge(-dx, a.x - box.left) || !edge(dx, box.right - a.x) || !edge(-dy, a.y - box.top) ||
        !edge(dy, box.bottom - a.y)) {
        return false;
    }
    enter = t0 * length;
    leave = t1 * length;
    return true;
}

}  // namespace

void dash_path(const StrokePath& path, const double* dashes, int dash_count, std::vector<StrokePiece>& pieces,
               const StrokeBox* near) {
    std::vector<StrokePoint> points = distinct_points(path);
    if (points.empty()) return;
    double total = 0;
    for (int i = 0; i < dash_count; ++i) total += dashes[i];
    if (dash_count < 2 || !(total > 0) || points.size() == 1) {
        StrokePiece whole;
        whole.closed = path.closed && points.size() > 2;
        if (whole.closed) points.pop_back();
        whole.points = std::move(points);
        pieces.push_back(std::move(whole));
        return;
    }
    int run = 0;
    double left = dashes[0];
    bool down = true;
    StrokePiece piece;
    piece.points.push_back(points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const StrokePoint a = points[i];
        const StrokePoint b = points[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        piece.heading = {(b.x - a.x) / length, (b.y - a.y) / length};
        double at = 0;
        const auto point_at = [&](double distance) {
            if (distance >= length) return b;
            const double t = distance / length;
            return StrokePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        // Moves the pattern on to `to` without cutting pieces on the way.
        const auto pass_over = [&](double to) {
            if (down) {
                append(piece.points, point_at(at));
                pieces.push_back(std::move(piece));
            }
            piece = StrokePiece{};
            piece.heading = {(b.x - a.x) / length, (b.y - a.y) / length};
            // The run under way, whole patterns, then the runs of the last part.
            double rest = to - at - left;
            run = (run + 1) % dash_count;
            bool flip = true;
            const double patterns = std::floor(rest / total);
            rest -= patterns * total;
            if (dash_count % 2 == 1 && std::fmod(patterns, 2.0) == 1) flip = !flip;
            while (rest >= dashes[run]) {
                rest -= dashes[run];
                run = (run + 1) % dash_count;
                flip = !flip;
            }
            left = dashes[run] - rest;
            if (flip) down = !down;
            at = to;
            if (down) piece.points.push_back(point_at(at));
        };
        double enter = 0;
        double leave = length;
        if (near && !stretch_within(a, b, length, *near, enter, leave)) enter = leave = length;
        if (enter - at > total + left) pass_over(enter);
        while (length - at > left) {
            if (at >= leave && length - at > total + left) {
                pass_over(length);
                break;
            }
            at += left;
            const double t = at / length;
            const StrokePoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (down) {
                append(piece.points, p);
                pieces.push_back(std::move(piece));
                piece = StrokePiece{};
                piece.heading = {(b.x - a.x) / length, (b.y - a.y) / length};
            } else {
                piece.points.push_back(p);
            }
            down = !down;
            run = (run + 1) % dash_count;
            left = dashes[run];
        }
        left -= length - at;
        if (down) append(piece.points, b);
    }
    // A dash that starts just where the path ends is a dot there.
    if (!down && left == 0) piece.points.push_back(points.back());
    if (down || left == 0) pieces.push_back(std::move(piece));
}

}  // namespace kelvo::gdi
