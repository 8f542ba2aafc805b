#include "graphics/draw/surface.h"

#include <algorithm>
#include <cstddef>

#include "graphics/draw/color.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"
#include "graphics/host/graphics_mode.h"

namespace {

constexpr XFORM kIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// One header serves every bitmap creation; only its width and height change.
// Bitmaps are created on the drawing thread only.
BITMAPINFO surface_bitmap_info = {
    {sizeof(BITMAPINFOHEADER), 0, 0, 1, 32, BI_RGB, 0, 0, 0, 0, 0},
    {{0, 0, 0, 0}},
};

// Selects `object` into `dc` and deletes the object it replaces.
void replace_object(HDC dc, HGDIOBJ object) { DeleteObject(SelectObject(dc, object)); }

void fill_pixels(std::uint32_t* pixels, int width, int height, COLORREF color) {
    std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color_to_pixel(color));
}

}  // namespace

HBITMAP create_surface_bitmap(int width, int height, std::uint32_t** pixels) {
    *pixels = nullptr;
    // NOTE: the header's negated height is what makes the rows top-down; a
    // negative height would make them bottom-up, and the platform would take it.
    if (width <= 0 || height <= 0) return nullptr;
    surface_bitmap_info.bmiHeader.biWidth = width;
    surface_bitmap_info.bmiHeader.biHeight = -height;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &surface_bitmap_info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = bitmap ? static_cast<std::uint32_t*>(bits) : nullptr;
    return bitmap;
}

void apply_default_dc_state(HDC dc, COLORREF background, const XFORM& transform) {
    SetGraphicsMode(dc, GM_ADVANCED);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetROP2(dc, R2_COPYPEN);
    MoveToEx(dc, 0, 0, nullptr);
    replace_object(dc, CreatePen(PS_SOLID, 1, 0xFFFFFF));
    replace_object(dc, CreateSolidBrush(0xFFFFFF));
    SetTextColor(dc, 0xFFFFFF);
    SetWorldTransform(dc, &transform);
    SelectClipRgn(dc, nullptr);
    replace_object(dc, create_style_font(FontStyle{}));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextCharacterExtra(dc, 0);
}

Surface::Surface(int width_, int height_) : width(width_), height(height_) {
    // NOTE: with no window open the context's window_dc is null, and the DC is
    // then compatible with the screen.
    memory_dc = CreateCompatibleDC(graphics_context.window_dc);
    Surface::reset();
    // A zero size is kept as given; the bitmap comes with the first resize.
    if (width == 0 || height == 0) return;
    // Any other size is the bitmap's: one that resize refuses leaves the surface with none.
    width = 0;
    height = 0;
    Surface::resize(width_, height_);
}

Surface::Surface(const Surface& other) : Surface(0, 0) { *this = other; }

void Surface::reset() {
    current_y = 0;
    current_x = 0;
    line_color = 0xFFFFFF;
    text_color = 0xFFFFFF;
    background_color = 0;
    draw_mode = R2_COPYPEN;
    transform = kIdentity;
    line_style.style = PS_SOLID;
    line_style.thickness = 1;
    line_style.dashes.reset();
    fill_color = 0xFFFFFF;
    fill_style.style = BS_SOLID;
    fill_style.pattern.reset();
    font_style = FontStyle{};
    text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    background_mode = OPAQUE;
    text_spacing = 0;
    apply_default_dc_state(memory_dc, background_color, transform);
}

Surface::~Surface() {
    {
        // A surface destroyed while it is the draw target leaves the screen as
        // the target, not a table drawing into a DC that is gone.
        ContextLock guard;
        if (graphics_context.current_surface == this && this != graphics_context.window_surface_ptr) {
            select_draw_target(nullptr);
        }
    }
    replace_object(memory_dc, GetStockObject(WHITE_PEN));
    replace_object(memory_dc, GetStockObject(BLACK_BRUSH));
    replace_object(memory_dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(memory_dc);
    DeleteObject(bitmap);
}

void Surface::resize(int new_width, int new_height) {
    // NOTE: a negative height would ask the platform for a bottom-up bitmap,
    // whose rows run the other way from what `pixels` promises.
    if (new_width <= 0 || new_height <= 0) return;
    std::uint32_t* new_pixels = nullptr;
    HBITMAP new_bitmap = create_surface_bitmap(new_width, new_height, &new_pixels);
    // A bitmap the platform refuses (an absurd size, no memory) leaves the surface as it was.
    if (!new_bitmap) return;
    pixels = new_pixels;

    if (bitmap) {
        // Copy what both sizes share into the new bitmap, under the current
        // transform; the rest shows the background colour.
        HDC scratch = CreateCompatibleDC(nullptr);
        SelectObject(scratch, new_bitmap);
        fill_pixels(pixels, new_width, new_height, background_color);
        BitBlt(scratch, 0, 0, new_width, new_height, memory_dc, 0, 0, SRCCOPY);
        DeleteDC(scratch);
        bitmap = new_bitmap;
        replace_object(memory_dc, bitmap);
    } else {
        bitmap = new_bitmap;
        replace_object(memory_dc, bitmap);
        fill_pixels(pixels, new_width, new_height, background_color);
    }
    width = new_width;
    height = new_height;
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    resize(other.width, other.height);
    // A source with no size holds no pixels of its own: the target keeps its pixels.
    if (other.bitmap) BitBlt(memory_dc, 0, 0, width, height, other.memory_dc, 0, 0, SRCCOPY);
    return *this;
}
