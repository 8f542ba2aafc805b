/*
 * The part of a canvas that drawing may touch: its clip rectangle, cut down to
 * the canvas itself so that a caller's slip can never send a write outside the
 * pixel buffer.
 *
 * Limits: a canvas without pixels, with a non-positive size, or whose rows
 * overlap (|stride| < width) has nothing drawable and yields an empty clip.
 * Depends on raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_CLIP_BOUNDS_H
#define KELVO_PLATFORM_GDI_RASTER_CLIP_BOUNDS_H

#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

// A half-open rectangle of canvas pixels.
struct ClipBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
};

// The drawable rectangle of `canvas`: its clip rectangle within its bounds.
inline ClipBounds usable_clip(const Canvas& canvas) {
    const std::ptrdiff_t row_words = canvas.stride < 0 ? -canvas.stride : canvas.stride;
    if (canvas.row0 == nullptr || canvas.width <= 0 || canvas.height <= 0 || row_words < canvas.width) {
        return {};
    }
    ClipBounds clip;
    clip.left = std::max(canvas.clip_left, 0);
    clip.top = std::max(canvas.clip_top, 0);
    clip.right = std::min(canvas.clip_right, canvas.width);
    clip.bottom = std::min(canvas.clip_bottom, canvas.height);
    if (clip.empty()) {
        return {};
    }
    return clip;
}

// The first word of row y of the canvas.
inline std::uint32_t* canvas_row(const Canvas& canvas, int y) {
    return canvas.row0 + static_cast<std::ptrdiff_t>(y) * canvas.stride;
}

}  // namespace kelvo::gdi

#endif
