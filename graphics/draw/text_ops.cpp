// The text operations of both tables: text at a point, its size, and text laid
// out in a box. Narrow text is in the program's code page and goes to the
// platform's A calls, wide text (UTF-16 by now) to its W calls. With
// TA_UPDATECP text starts at the current point, the surface's record alone as
// for lines: it is put into each DC before the text, and read back after.
// Limits: a length beyond the text's own is the caller's to avoid, as the
// platform's is.
// Depends on: the platform's TextOut, GetTextExtentPoint32 and DrawText.
#include <string>

#include "graphics/draw/draw_ops.h"
#include "graphics/draw/screen_drawing.h"
#include "graphics/draw/surface.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

namespace {

BOOL text_out(HDC dc, int x, int y, const char* text, int length) { return TextOutA(dc, x, y, text, length); }
BOOL text_out(HDC dc, int x, int y, const WCHAR* text, int length) { return TextOutW(dc, x, y, text, length); }
BOOL text_extent(HDC dc, const char* text, int length, SIZE* size) {
    return GetTextExtentPoint32A(dc, text, length, size);
}
BOOL text_extent(HDC dc, const WCHAR* text, int length, SIZE* size) {
    return GetTextExtentPoint32W(dc, text, length, size);
}
int text_in_box(HDC dc, const char* text, int length, RECT* box, UINT format) {
    return DrawTextA(dc, text, length, box, format);
}
int text_in_box(HDC dc, const WCHAR* text, int length, RECT* box, UINT format) {
    return DrawTextW(dc, text, length, box, format);
}

// `length`, or the units up to the terminating zero when it is negative.
template <class Char>
int text_length(const Char* text, int length) {
    if (length >= 0) return length;
    const std::size_t count = std::char_traits<Char>::length(text);
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

bool updates_current_point(const Surface& surface) { return (surface.text_align & TA_UPDATECP) != 0; }

// Text on one DC from `surface`'s current point when the alignment says so.
template <class Char>
void text_on(HDC dc, const Surface& surface, int x, int y, const Char* text, int length) {
    if (updates_current_point(surface)) MoveToEx(dc, surface.current_x, surface.current_y, nullptr);
    text_out(dc, x, y, text, length);
}

// Where the text left the current point of the target's DC, now the surface's.
void take_current_point(Surface& surface, HDC dc) {
    if (!updates_current_point(surface)) return;
    POINT moved{surface.current_x, surface.current_y};
    GetCurrentPositionEx(dc, &moved);
    surface.current_x = moved.x;
    surface.current_y = moved.y;
}

template <class Char>
void draw_text_on_surface(int x, int y, const Char* text, int length) {
    if (!text) return;
    GraphicsContext& context = graphics_context;
    Surface& surface = *context.current_surface;
    text_on(context.target_dc, surface, x, y, text, text_length(text, length));
    take_current_point(surface, context.target_dc);
}

template <class Char>
SIZE measure(const Char* text, int length) {
    SIZE size{0, 0};
    if (!text || !text_extent(graphics_context.target_dc, text, text_length(text, length), &size)) return {0, 0};
    return size;
}

// NOTE: the text is the caller's and may be constant: DrawText must not write
// into it.
UINT box_format(UINT format) { return format & ~static_cast<UINT>(DT_MODIFYSTRING); }

template <class Char>
int text_in_box_on_surface(RECT& box, const Char* text, int length, UINT format) {
    if (!text) return 0;
    return text_in_box(graphics_context.target_dc, text, text_length(text, length), &box, box_format(format));
}

}  // namespace

void SurfaceDrawOps::draw_text(int x, int y, const char* text, int length) { draw_text_on_surface(x, y, text, length); }

void SurfaceDrawOps::draw_text_wide(int x, int y, const WCHAR* text, int length) {
    draw_text_on_surface(x, y, text, length);
}

SIZE SurfaceDrawOps::measure_text(const char* text, int length) { return measure(text, length); }

SIZE SurfaceDrawOps::measure_text_wide(const WCHAR* text, int length) { return measure(text, length); }

int SurfaceDrawOps::draw_text_in_box(RECT& box, const char* text, int length, UINT format) {
    return text_in_box_on_surface(box, text, length, format);
}

int SurfaceDrawOps::draw_text_in_box_wide(RECT& box, const WCHAR* text, int length, UINT format) {
    return text_in_box_on_surface(box, text, length, format);
}

namespace {

// The screen's text: on the window surface's DC and, unless batch drawing is
// on, on the window's, both from the same current point.
template <class Char, class DrawOnScreen>
void draw_text_on_screen(DrawOnScreen&& draw_on_screen, int x, int y, const Char* text, int length) {
    if (!text) return;
    ContextLock guard;
    Surface& surface = *graphics_context.current_surface;
    const int count = text_length(text, length);
    draw_on_screen([&](HDC dc) { text_on(dc, surface, x, y, text, count); });
    take_current_point(surface, graphics_context.target_dc);
}

template <class Char, class DrawOnScreen>
int text_in_box_on_screen(DrawOnScreen&& draw_on_screen, RECT& box, const Char* text, int length, UINT format) {
    if (!text) return 0;
    // Measuring draws nothing, on the window least of all.
    if (format & DT_CALCRECT) return text_in_box_on_surface(box, text, length, format);
    ContextLock guard;
    const int count = text_length(text, length);
    int height = 0;
    bool first = true;
    draw_on_screen([&](HDC dc) {
        RECT laid_out = box;
        const int drawn = text_in_box(dc, text, count, &laid_out, box_format(format));
        // The window surface's DC comes first: its answer is the one given.
        if (first) height = drawn;
        first = false;
    });
    return height;
}

}  // namespace

void ScreenDrawOps::draw_text(int x, int y, const char* text, int length) {
    draw_text_on_screen([](auto&& draw) { draw_on_screen(draw); }, x, y, text, length);
}

void ScreenDrawOps::draw_text_wide(int x, int y, const WCHAR* text, int length) {
    draw_text_on_screen([](auto&& draw) { draw_on_screen(draw); }, x, y, text, length);
}

int ScreenDrawOps::draw_text_in_box(RECT& box, const char* text, int length, UINT format) {
    return text_in_box_on_screen([](auto&& draw) { draw_on_screen(draw); }, box, text, length, format);
}

int ScreenDrawOps::draw_text_in_box_wide(RECT& box, const WCHAR* text, int length, UINT format) {
    return text_in_box_on_screen([](auto&& draw) { draw_on_screen(draw); }, box, text, length, format);
}
