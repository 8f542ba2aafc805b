// Surfaces onto the current target and back: putting a block of a surface by
// a raster operation, stretching a surface into a rectangle, and reading a
// rectangle of the target into a surface. On the screen the puts go through
// draw_on_screen like every figure; reading takes the window surface's pixels.
//
// Coordinates on the target are drawing coordinates: the target's transform
// applies, as for every figure. A source without pixels puts nothing.
// A read larger than an image may be (kMaxImageBytes) is refused with ERROR_NOT_ENOUGH_MEMORY.
// Depends on: draw_ops.h, screen_drawing.h, surface.h, wrapping.h, image_buffer.h.
#include <algorithm>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/draw/surface.h"
#include "graphics/draw/wrapping.h"
#include "graphics/host/graphics_context.h"
#include "graphics/image/image_buffer.h"

void SurfaceDrawOps::put_surface_on(HDC dc, int x, int y, const Surface& source, int source_x, int source_y, int width,
                                    int height, DWORD raster_op) {
    if (!source.bitmap) return;
    BitBlt(dc, x, y, width, height, source.memory_dc, source_x, source_y, raster_op);
}

void SurfaceDrawOps::stretch_surface_on(HDC dc, int x1, int y1, int x2, int y2, const Surface& source,
                                        DWORD raster_op) {
    if (!source.bitmap) return;
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int width = wrapping_add(wrapping_sub(std::max(x1, x2), left), 1);
    const int height = wrapping_add(wrapping_sub(std::max(y1, y2), top), 1);
    // Pixels repeated or dropped, never blended: what a raster operation
    // other than a copy needs, and what keeps a stretched sprite's colours its own.
    const int previous_mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, left, top, width, height, source.memory_dc, 0, 0, source.width, source.height, raster_op);
    if (previous_mode != 0) SetStretchBltMode(dc, previous_mode);
}

void SurfaceDrawOps::put_surface(int x, int y, const Surface& source, int source_x, int source_y, int width,
                                 int height, DWORD raster_op) {
    put_surface_on(graphics_context.target_dc, x, y, source, source_x, source_y, width, height, raster_op);
}

void SurfaceDrawOps::stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op) {
    stretch_surface_on(graphics_context.target_dc, x1, y1, x2, y2, source, raster_op);
}

bool SurfaceDrawOps::read_surface(Surface& destination, int x1, int y1, int x2, int y2) {
    const long long width = static_cast<long long>(std::max(x1, x2)) - std::min(x1, x2) + 1;
    const long long height = static_cast<long long>(std::max(y1, y2)) - std::min(y1, y2) + 1;
    const DWORD refusal = check_image_size(width, height);
    if (refusal != ERROR_SUCCESS) {
        SetLastError(refusal);
        return false;
    }
    // Read into a surface of our own first: the destination may be the target itself.
    Surface copy(static_cast<int>(width), static_cast<int>(height));
    if (!copy.bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    BitBlt(copy.memory_dc, 0, 0, copy.width, copy.height, graphics_context.target_dc, std::min(x1, x2),
           std::min(y1, y2), SRCCOPY);
    destination.resize(copy.width, copy.height);
    if (destination.width != copy.width || destination.height != copy.height || !destination.bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    GdiFlush();
    std::copy_n(copy.pixels, static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height),
                destination.pixels);
    return true;
}

void ScreenDrawOps::put_surface(int x, int y, const Surface& source, int source_x, int source_y, int width, int height,
                                DWORD raster_op) {
    draw_on_screen([&](HDC dc) { put_surface_on(dc, x, y, source, source_x, source_y, width, height, raster_op); });
}

void ScreenDrawOps::stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op) {
    draw_on_screen([&](HDC dc) { stretch_surface_on(dc, x1, y1, x2, y2, source, raster_op); });
}
