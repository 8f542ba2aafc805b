/*
 * The stand-in's rasterizer: pure functions that draw figures into a 32-bit
 * pixel canvas. They know nothing of handles or device contexts; the GDI layer
 * resolves pens, brushes, colours, modes and the world transform into the
 * plain records below, in device pixels, before it calls them.
 *
 * Two implementations sit side by side: a fast one (span arithmetic and
 * vectorisable fills) and a plain reference one (one inequality per pixel).
 * They must agree pixel for pixel; tests cross-check them.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_RASTER_H
#define KELVO_PLATFORM_GDI_RASTER_RASTER_H

#include <cstddef>
#include <cstdint>

namespace kelvo::gdi {

// A 32-bit destination. Pixel (x, y) is row0[y * stride + x]; stride is in
// words and negative for a bottom-up bitmap. Drawing touches only pixels inside
// the clip rectangle, which is half-open and lies within the canvas.
struct Canvas {
    std::uint32_t* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int clip_left = 0;
    int clip_top = 0;
    int clip_right = 0;
    int clip_bottom = 0;
};

// What covers an area: nothing, one pixel word, or a tile repeated across the
// device from a brush origin. In a tile, mask (when present) is 1 where the
// tile's pixel is drawn and 0 where the destination is left as it is (a hatch
// on a transparent background).
struct Paint {
    enum class Kind { none, solid, tile };
    Kind kind = Kind::none;
    std::uint32_t pixel = 0;
    const std::uint32_t* tile = nullptr;  // tile_width * tile_height words, top row first
    const std::uint8_t* mask = nullptr;   // same layout, or null: every tile pixel drawn
    int tile_width = 0;
    int tile_height = 0;
    int origin_x = 0;  // device point where tile pixel (0, 0) lies
    int origin_y = 0;
};

// The pen's part of a figure. width is in device pixels, at least 1.
struct Stroke {
    bool visible = false;
    std::uint32_t pixel = 0;
    int width = 1;
};

// A box in device pixels with every edge included: columns left..right, rows
// top..bottom. The caller normalises it (left <= right, top <= bottom).
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The ellipse inscribed in `box`: the outline drawn with the stroke, the
// interior covered with the paint.
void draw_ellipse(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint);
void draw_ellipse_reference(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint);

// How a 1-pixel line is stroked: its pixel, and its dash pattern as runs of
// pixels along the line, on and off in turn, the first run on. The runs
// repeat for as long as the line goes; an empty pattern (or one of no length)
// draws solid. Gaps are painted with gap_pixel when fill_gaps is set and left
// alone otherwise. Each pixel meets the one below through rop2 (an R2_ binary
// raster operation; 13, R2_COPYPEN, replaces it).
struct LinePen {
    static constexpr int kMaxRuns = 32;
    std::uint32_t pixel = 0;
    int rop2 = 13;
    bool fill_gaps = false;
    std::uint32_t gap_pixel = 0;
    int run_count = 0;  // even: on, off, on, off...
    std::uint64_t runs[kMaxRuns] = {};
};

// A point in device pixels.
struct DevicePoint {
    int x = 0;
    int y = 0;
};

// The 1-pixel line from `from` up to but not including `to`, one pixel per
// step along its major axis, the minor coordinate rounded to the nearest
// pixel with halves towards the smaller coordinate. `phase` is how far into
// the pen's pattern the line starts; returns the phase where the next
// segment of the same figure starts. Any int coordinates: the part inside the
// clip is exactly the part of the whole line that lies there.
std::uint64_t draw_line(const Canvas& canvas, DevicePoint from, DevicePoint to, const LinePen& pen,
                        std::uint64_t phase);
std::uint64_t draw_line_reference(const Canvas& canvas, DevicePoint from, DevicePoint to, const LinePen& pen,
                                  std::uint64_t phase);

// Covers the columns x0..x1 (inclusive, unclipped) of row y with the paint.
void fill_span(const Canvas& canvas, int y, int x0, int x1, const Paint& paint);

// Covers the box with the paint.
void fill_box(const Canvas& canvas, const Box& box, const Paint& paint);
// Replaces each pixel of the box with itself XOR the paint's pixel there
// (where a tile's mask lets the paint through).
void invert_box(const Canvas& canvas, const Box& box, const Paint& paint);
// Covers the frame `thickness` pixels wide just inside the box with the paint.
void frame_box(const Canvas& canvas, const Box& box, int thickness, const Paint& paint);

// The platform's rectangle over `box`: the outline drawn with the stroke along
// the box's edges, the interior covered with the paint.
void draw_rectangle(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint);
// The box with its corners rounded by quarters of the ellipse inscribed in a
// corner_width x corner_height box (held within the box).
void draw_round_rect(const Canvas& canvas, const Box& box, int corner_width, int corner_height, const Stroke& stroke,
                     const Paint& paint);

}  // namespace kelvo::gdi

#endif
