/*
 * dash_path: see stroke.h. Walks the path once, carrying the pattern's place
 * from segment to segment; a run that ends exactly where a segment ends is
 * taken up at the start of the next, and a dash that starts exactly at the
 * path's end is a dot there.
 * Depends on stroke.h.
 */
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

}  // namespace

void dash_path(const StrokePath& path, const double* dashes, int dash_count, std::vector<StrokePiece>& pieces) {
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
        while (length - at > left) {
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
