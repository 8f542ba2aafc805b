/*
 * Wide pens: a path stroked with a pen of some width, as an area. Each
 * segment is a band of the pen's width centred on it; the ends of each piece
 * get caps (round, square: the band carried on half the width, or flat) and
 * the corners within a piece joins (round, bevel, or miter while the miter
 * stays within the limit, bevel beyond it). A dash pattern first cuts the
 * path into pieces, each capped; the pattern runs on across the segments.
 *
 * The outline is a set of convex polygons, every one turning the same way,
 * so that the winding rule fills their union and each pixel is covered once
 * whatever the overlaps (which operations other than copying need). Round
 * caps and joins are circles flattened finely enough that no point of the
 * polygon lies further than 1/512 pixel inside the true circle.
 *
 * Coordinates are device pixels: a whole number is a pixel's sample point,
 * as for the 1-pixel lines of raster.h.
 * Limits: a width up to 2^20 pixels; circles are flattened into at most
 * kMaxCircleVertices vertices, which keeps the 1/512 bound up to a width of
 * about 10^4 pixels and loosens it beyond.
 * Depends on raster.h; the fill on polygon.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_STROKE_H
#define KELVO_PLATFORM_GDI_RASTER_STROKE_H

#include <cstddef>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

struct StrokePoint {
    double x = 0;
    double y = 0;
};

enum class StrokeCap { round, square, flat };
enum class StrokeJoin { round, bevel, miter };

struct StrokeStyle {
    double width = 1;  // device pixels, above 0
    StrokeCap cap = StrokeCap::round;
    StrokeJoin join = StrokeJoin::round;
    // The longest miter allowed, as a ratio of the miter's length (from the
    // inner corner to the outer tip) to the width.
    double miter_limit = 10;
    // How far a square cap carries the band beyond its end; below 0, half the width.
    double square_reach = -1;
    // Round caps and joins as the platform's pens draw them: the pixels of
    // the platform's ellipse (ellipse_rows.h) in a box of the width (rounded
    // to whole pixels) centred on the point, rounded to the nearest pixel,
    // rather than flattened circles.
    bool ellipse_dots = false;
    // Runs along the path in pixels, on and off in turn, the first on; an
    // empty pattern, or one of no length, strokes solid.
    const double* dashes = nullptr;
    int dash_count = 0;
    // Where the stroke can show, when known (the canvas's clip): a dash
    // pattern is cut into pieces only where the path comes near it, its place
    // carried on without pieces elsewhere, so that a path far longer than the
    // canvas costs what its visible part does.
    const ClipBounds* view = nullptr;
};

// One path: `count` points, joined back to the first when closed.
struct StrokePath {
    const StrokePoint* points = nullptr;
    std::size_t count = 0;
    bool closed = false;
};

// Convex polygons: polygon i is counts[i] consecutive points.
struct StrokeOutline {
    std::vector<StrokePoint> points;
    std::vector<int> counts;
};

inline constexpr int kMaxCircleVertices = 4096;

// One dashed piece of a path: the points the pen is down along.
struct StrokePiece {
    std::vector<StrokePoint> points;
    bool closed = false;
    // The way the path runs at a piece of one point (a unit vector), or
    // none when the whole path is that point: a square dot lies along it.
    StrokePoint heading;
};

// A box in device pixels, edges as doubles: where dashes must be cut.
struct StrokeBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Cuts a path into the pieces the pattern draws (the whole path, when solid).
// Points where the path does not move are dropped; a path that never moves is
// one piece of one point. Given `near`, stretches of the path more than a
// pattern long outside it are passed over: the pattern's place moves on, and
// a dash that runs into such a stretch ends where the stretch begins (and
// starts again where it ends).
void dash_path(const StrokePath& path, const double* dashes, int dash_count, std::vector<StrokePiece>& pieces,
               const StrokeBox* near = nullptr);

// Appends the outline of the path stroked with `style`.
void outline_stroke(const StrokePath& path, const StrokeStyle& style, StrokeOutline& outline);

// The smallest box of pixels holding every sample point the stroke may cover.
// Empty (right < left) when there is no path.
Box stroke_bounds(const StrokePath* paths, int path_count, const StrokeStyle& style);

// Covers every pixel whose sample point lies inside the outline, each once,
// the outline moved by (dx, dy) pixels. Sample points as polygon.h has them.
void fill_outline(const Canvas& canvas, const StrokeOutline& outline, int dx, int dy, const Paint& paint);

// Covers every pixel whose sample point lies in the union of the paths' strokes, each once.
void draw_stroke(const Canvas& canvas, const StrokePath* paths, int path_count, const StrokeStyle& style,
                 const Paint& paint);
// The plain reference: for every pixel, its distance to the pieces' segments,
// caps and joins. Round and square caps, flat ends and round joins, all
// exact circles (ellipse_dots is not followed); the other joins are left to
// the outline's tests.
void draw_stroke_reference(const Canvas& canvas, const StrokePath* paths, int path_count, const StrokeStyle& style,
                           const Paint& paint);

}  // namespace kelvo::gdi

#endif
