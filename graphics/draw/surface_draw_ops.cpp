// The drawing operations for an off-screen target: they draw into the target
// surface's memory DC alone and take no lock.
#include <algorithm>
#include <new>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/fill_brush.h"
#include "graphics/draw/line_pen.h"
#include "graphics/draw/surface.h"
#include "graphics/draw/wrapping.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

SurfaceDrawOps::~SurfaceDrawOps() = default;

void SurfaceDrawOps::read_fill_style(FillStyle& out) { out = graphics_context.current_surface->fill_style; }

void SurfaceDrawOps::set_fill_type(int style, int hatch, const Surface* pattern) {
    FillStyle& fill = graphics_context.current_surface->fill_style;
    // A null pattern keeps the pattern the style already has.
    const Surface* source = pattern ? pattern : fill.pattern.get();
    // A style that can build no brush changes nothing: the fill style read back
    // stays the one whose brush is in place, and draw_circle can put it back.
    if (!can_build_brush(static_cast<UINT>(style), static_cast<UINT>(hatch), source)) return;
    fill.style = static_cast<UINT>(style);
    if (style == BS_HATCHED) {
        fill.hatch = static_cast<UINT>(hatch);
    } else if (style == BS_PATTERN || style == BS_DIBPATTERN) {
        // A pattern surface that cannot be allocated leaves the style without one.
        if (!fill.pattern) fill.pattern.reset(new (std::nothrow) Surface(0, 0));
        if (fill.pattern && pattern) *fill.pattern = *pattern;
    }
    apply_fill_style(fill);
}

void SurfaceDrawOps::apply_fill_style(const FillStyle& record) {
    GraphicsContext& context = graphics_context;
    Surface& surface = *context.current_surface;
    // A record that builds no brush, or a brush the platform refuses, changes nothing.
    FillBrush brush(record, surface.fill_color);
    if (!brush.ready()) return;
    HBRUSH handle = CreateBrushIndirect(&brush.description());
    if (!handle) return;
    if (&record != &surface.fill_style) surface.fill_style = record;
    DeleteObject(SelectObject(context.target_dc, handle));
}

void SurfaceDrawOps::read_line_style(LineStyle& out) { out = graphics_context.current_surface->line_style; }

void SurfaceDrawOps::set_line_style(DWORD style, int thickness, const DWORD* dashes, DWORD dash_count) {
    LineStyle record;
    record.style = style;
    record.thickness = thickness;
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE && dashes && dash_count > 0 && dash_count <= 16) {
        record.dashes.reset(new (std::nothrow) DWORD[dash_count]);
        if (!record.dashes) return;
        std::copy_n(dashes, dash_count, record.dashes.get());
        record.dash_count = dash_count;
    }
    apply_line_style(record);
}

void SurfaceDrawOps::apply_line_style(const LineStyle& record) {
    Surface& surface = *graphics_context.current_surface;
    // A record that builds no pen, or a pen the platform refuses, changes nothing.
    HPEN pen = create_line_pen(record, surface.line_color);
    if (!pen) return;
    if (&record != &surface.line_style) surface.line_style = record;
    DeleteObject(SelectObject(graphics_context.target_dc, pen));
}

void SurfaceDrawOps::set_draw_mode(int mode) {
    if (SetROP2(graphics_context.target_dc, mode) == 0) return;
    graphics_context.current_surface->draw_mode = mode;
}

int SurfaceDrawOps::read_draw_mode() { return graphics_context.current_surface->draw_mode; }

void SurfaceDrawOps::reset_defaults() { graphics_context.current_surface->reset(); }

void SurfaceDrawOps::draw_circle(int x, int y, int radius) {
    FillStyle saved;
    read_fill_style(saved);
    // Only the style code decides: a null brush already in place stays as it is.
    bool switch_brush = saved.style != BS_NULL;
    if (switch_brush) set_fill_type(BS_NULL, 0, nullptr);
    fill_circle(x, y, radius);
    if (switch_brush) apply_fill_style(saved);
}

void SurfaceDrawOps::fill_circle(int x, int y, int radius) {
    Ellipse(graphics_context.target_dc, wrapping_sub(x, radius), wrapping_sub(y, radius), wrapping_add(x, radius), wrapping_add(y, radius));
}

void SurfaceDrawOps::put_pixel(int x, int y, COLORREF color) { SetPixel(graphics_context.target_dc, x, y, color); }

COLORREF SurfaceDrawOps::get_pixel(int x, int y) { return GetPixel(graphics_context.target_dc, x, y); }

namespace {

COLORREF& color_of(Surface& surface, ColorRole role) {
    switch (role) {
    case ColorRole::line: return surface.line_color;
    case ColorRole::fill: return surface.fill_color;
    case ColorRole::text: return surface.text_color;
    case ColorRole::background: break;
    }
    return surface.background_color;
}

}  // namespace

bool SurfaceDrawOps::install_color(HDC dc, ColorRole role) {
    Surface& surface = *graphics_context.current_surface;
    switch (role) {
    case ColorRole::line: {
        HPEN pen = create_line_pen(surface.line_style, surface.line_color);
        if (!pen) return false;
        DeleteObject(SelectObject(dc, pen));
        return true;
    }
    case ColorRole::fill: {
        FillBrush brush(surface.fill_style, surface.fill_color);
        HBRUSH handle = brush.ready() ? CreateBrushIndirect(&brush.description()) : nullptr;
        if (!handle) return false;
        DeleteObject(SelectObject(dc, handle));
        return true;
    }
    case ColorRole::text: SetTextColor(dc, surface.text_color); return true;
    case ColorRole::background: SetBkColor(dc, surface.background_color); return true;
    }
    return false;
}

void SurfaceDrawOps::set_color(ColorRole role, COLORREF color) {
    Surface& surface = *graphics_context.current_surface;
    COLORREF& kept = color_of(surface, role);
    const COLORREF before = kept;
    kept = color;
    // A colour the platform can make no pen or brush of changes nothing.
    if (!install_color(graphics_context.target_dc, role)) kept = before;
}

COLORREF SurfaceDrawOps::read_color(ColorRole role) { return color_of(*graphics_context.current_surface, role); }
