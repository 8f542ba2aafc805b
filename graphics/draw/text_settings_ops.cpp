// The text settings of both tables: the font style, the text alignment, the
// background mode and the spacing between characters. Each is stored in the
// surface and put into its DC; on the screen the window's DC follows at once,
// batch drawing or not, so that both DCs always draw alike.
// Limits: a font is made for each DC (see apply_font_style).
// Depends on: font_style (the font of a record), the graphics context.
#include "graphics/draw/draw_ops.h"
#include "graphics/draw/font_style.h"
#include "graphics/draw/surface.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

namespace {

// TA_LEFT, TA_RIGHT or TA_CENTER; TA_TOP, TA_BOTTOM or TA_BASELINE; with or
// without TA_UPDATECP and TA_RTLREADING; nothing else.
bool is_text_align(UINT flags) {
    const UINT horizontal = flags & TA_CENTER, vertical = flags & TA_BASELINE;
    return (flags & ~static_cast<UINT>(TA_MASK)) == 0 && horizontal != (TA_CENTER & ~TA_RIGHT) &&
           vertical != (TA_BASELINE & ~TA_BOTTOM);
}

bool put_text_align(HDC dc, UINT flags) { return SetTextAlign(dc, flags) != GDI_ERROR; }
bool put_background_mode(HDC dc, int mode) { return SetBkMode(dc, mode) != 0; }
bool put_text_spacing(HDC dc, int extra) { return SetTextCharacterExtra(dc, extra) != static_cast<int>(0x80000000u); }

// Puts a setting into the target's DC and, on success, stores it and puts it
// into the window's DC (null while an off-screen surface is the target).
template <class Value>
void install_setting(bool (*put)(HDC, Value), Value value, Value& kept) {
    GraphicsContext& context = graphics_context;
    if (!put(context.target_dc, value)) return;
    kept = value;
    if (context.window_dc) put(context.window_dc, value);
}

// Selects `font` into `dc` and deletes the font it replaces.
void replace_font(HDC dc, HFONT font) { DeleteObject(SelectObject(dc, font)); }

}  // namespace

void SurfaceDrawOps::read_font_style(FontStyle& out) { out = graphics_context.current_surface->font_style; }

void SurfaceDrawOps::apply_font_style(const FontStyle& record) {
    // A record that describes no font, or a font the platform refuses, changes
    // nothing.
    HFONT font = create_style_font(record);
    if (!font) return;
    graphics_context.current_surface->font_style = record;
    replace_font(graphics_context.target_dc, font);
}

void ScreenDrawOps::apply_font_style(const FontStyle& record) {
    GraphicsContext& context = graphics_context;
    ContextLock guard;
    HFONT font = create_style_font(record);
    if (!font) return;
    // NOTE: each DC gets a font of its own, as each gets its own pen: deleting
    // a font that the other DC still holds is refused on some implementations
    // of the platform and done on others.
    HFONT window_font = context.window_dc ? create_style_font(record) : nullptr;
    if (context.window_dc && !window_font) {
        DeleteObject(font);
        return;
    }
    context.current_surface->font_style = record;
    replace_font(context.target_dc, font);
    if (window_font) replace_font(context.window_dc, window_font);
}

void SurfaceDrawOps::set_text_align(UINT flags) {
    if (!is_text_align(flags)) return;
    install_setting(put_text_align, flags, graphics_context.current_surface->text_align);
}

UINT SurfaceDrawOps::read_text_align() { return graphics_context.current_surface->text_align; }

void SurfaceDrawOps::set_background_mode(int mode) {
    install_setting(put_background_mode, mode, graphics_context.current_surface->background_mode);
}

int SurfaceDrawOps::read_background_mode() { return graphics_context.current_surface->background_mode; }

void SurfaceDrawOps::set_text_spacing(int extra) {
    install_setting(put_text_spacing, extra, graphics_context.current_surface->text_spacing);
}

int SurfaceDrawOps::read_text_spacing() { return graphics_context.current_surface->text_spacing; }

void SurfaceDrawOps::read_font_metrics(FontMetrics& out) {
    out = FontMetrics{};
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(graphics_context.target_dc, &metrics)) return;
    out.height = metrics.tmHeight;
    out.ascent = metrics.tmAscent;
    out.descent = metrics.tmDescent;
    out.internal_leading = metrics.tmInternalLeading;
    out.external_leading = metrics.tmExternalLeading;
    out.line_spacing = metrics.tmHeight + metrics.tmExternalLeading;
    out.average_width = metrics.tmAveCharWidth;
    out.max_width = metrics.tmMaxCharWidth;
}

// On the screen the same, under the lock the window thread's repaint takes.
void ScreenDrawOps::set_text_align(UINT flags) {
    ContextLock guard;
    SurfaceDrawOps::set_text_align(flags);
}

void ScreenDrawOps::set_background_mode(int mode) {
    ContextLock guard;
    SurfaceDrawOps::set_background_mode(mode);
}

void ScreenDrawOps::set_text_spacing(int extra) {
    ContextLock guard;
    SurfaceDrawOps::set_text_spacing(extra);
}
