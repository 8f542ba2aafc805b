// The drawing operations for the screen: each primitive goes into the window
// surface and, unless batch drawing is on, straight onto the window, under the
// context lock that the window thread's repaint also takes.
#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/draw/fill_brush.h"
#include "graphics/draw/line_pen.h"
#include "graphics/draw/surface.h"
#include "graphics/draw/wrapping.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/window_lifecycle.h"

ScreenDrawOps::~ScreenDrawOps() = default;

void ScreenDrawOps::apply_fill_style(const FillStyle& record) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    Surface& surface = *context.current_surface;
    // A record that builds no brush, or a brush the platform refuses, changes nothing.
    FillBrush brush(record, surface.fill_color);
    if (!brush.ready()) return;
    HBRUSH handle = CreateBrushIndirect(&brush.description());
    if (!handle) return;
    if (&record != &surface.fill_style) surface.fill_style = record;
    // NOTE: when both DCs held one shared brush, the first deletion is refused
    // (the brush is still selected into the window's DC) and the second one
    // removes it. The window's DC always gets the brush, batch drawing or not.
    DeleteObject(SelectObject(context.target_dc, handle));
    DeleteObject(SelectObject(context.window_dc, handle));
}

void ScreenDrawOps::apply_line_style(const LineStyle& record) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    Surface& surface = *context.current_surface;
    HPEN pen = create_line_pen(record, surface.line_color);
    if (!pen) return;
    if (&record != &surface.line_style) surface.line_style = record;
    // NOTE: as with the brush: each DC gets a pen of its own, batch drawing or not.
    DeleteObject(SelectObject(context.target_dc, pen));
    if (context.window_dc) install_color(context.window_dc, ColorRole::line);
}

void ScreenDrawOps::set_draw_mode(int mode) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    if (SetROP2(context.target_dc, mode) == 0) return;
    context.current_surface->draw_mode = mode;
    // The window's DC always follows, batch drawing or not.
    if (context.window_dc) SetROP2(context.window_dc, mode);
}

void ScreenDrawOps::fill_circle(int x, int y, int radius) {
    const int left = wrapping_sub(x, radius), top = wrapping_sub(y, radius), right = wrapping_add(x, radius),
              bottom = wrapping_add(y, radius);
    draw_on_screen([&](HDC dc) { Ellipse(dc, left, top, right, bottom); });
}

void ScreenDrawOps::put_pixel(int x, int y, COLORREF color) {
    draw_on_screen([&](HDC dc) { SetPixel(dc, x, y, color); });
}

COLORREF ScreenDrawOps::get_pixel(int x, int y) {
    ContextLock guard;
    return GetPixel(graphics_context.target_dc, x, y);
}

void ScreenDrawOps::set_color(ColorRole role, COLORREF color) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    SurfaceDrawOps::set_color(role, color);
    // The window's DC always follows, batch drawing or not.
    if (context.window_dc) install_color(context.window_dc, role);
}

HWND ScreenDrawOps::graph_open(int width, int height, int flags) { return open_graphics_mode(width, height, flags); }

void ScreenDrawOps::graph_close() { close_graphics_mode(); }

void ScreenDrawOps::start_batch() { graphics_context.batch_drawing = true; }

void ScreenDrawOps::flush_region(int left, int top, int right, int bottom) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    // The transforms stay in force: the rectangle is in drawing coordinates.
    BitBlt(context.window_dc, left, top, wrapping_add(wrapping_sub(right, left), 1),
           wrapping_add(wrapping_sub(bottom, top), 1), context.target_dc, left, top,
           SRCCOPY);
}

void ScreenDrawOps::flush_screen() { flush_window_surface(); }

void ScreenDrawOps::finish_batch_region(int left, int top, int right, int bottom) {
    flush_region(left, top, right, bottom);
    graphics_context.batch_drawing = false;
}

void ScreenDrawOps::finish_batch() {
    flush_screen();
    graphics_context.batch_drawing = false;
}
