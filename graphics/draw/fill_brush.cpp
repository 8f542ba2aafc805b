/*
 * Turns a fill style into a LOGBRUSH together with the bitmap or memory block that it points at.
 * The constructor first asks can_build_brush, then fills the description according to the style;
 * the two pattern styles go through make_monochrome_bits or make_packed_dib to get their resource.
 * The description holds raw handles to resources the FillBrush owns, so the object must outlive
 * the use of its description, and ready() has to be checked first.
 */
#include "graphics/draw/fill_brush.h"

#include <cstring>
#include <new>

#include "graphics/draw/fill_style.h"
#include "graphics/draw/surface.h"

namespace {

// Bytes per row of a monochrome bitmap as CreateBitmap takes it: whole 16-bit words.
std::size_t monochrome_row_bytes(int width) { return static_cast<std::size_t>((width + 15) / 16) * 2; }

}  // namespace

std::unique_ptr<BYTE[]> make_monochrome_bits(const Surface& surface) {
    std::size_t row_bytes = monochrome_row_bytes(surface.width);
    // The trailing () zeroes the buffer, so the loop sets bits for black pixels only and the
    // padding bits stay 0. In a surface 17 pixels wide a row takes 4 bytes, and pixel 10 is bit
    // 0x20 of byte 1.
    std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[row_bytes * static_cast<std::size_t>(surface.height)]());
    if (!bits) return nullptr;
    for (int y = 0; y < surface.height; ++y) {
        const std::uint32_t* row = surface.pixels + static_cast<std::size_t>(y) * surface.width;
        BYTE* out = bits.get() + static_cast<std::size_t>(y) * row_bytes;
        for (int x = 0; x < surface.width; ++x)
            if (row[x] == 0) out[x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
    }
    return bits;
}

HGLOBAL make_packed_dib(const Surface& surface) {
    BITMAP bitmap{};
    if (!surface.bitmap || GetObjectA(surface.bitmap, sizeof bitmap, &bitmap) == 0) return nullptr;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bitmap.bmWidth;
    header.biHeight = bitmap.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitmap.bmPlanes * bitmap.bmBitsPixel);
    header.biCompression = BI_RGB;
    // Up to 8 bits per pixel the rows hold palette indices, so a full table comes between header
    // and rows: 256 entries, 1024 bytes, at 8 bits. Deeper bitmaps get none.
    std::size_t color_table = header.biBitCount <= 8 ? (std::size_t{1} << header.biBitCount) * sizeof(RGBQUAD) : 0;

    // The rows are read through the default palette of the screen's DC.
    HDC screen = GetDC(nullptr);
    HPALETTE old_palette = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);

    HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof header + color_table);
    if (block) {
        auto* info = static_cast<BITMAPINFO*>(block);
        std::memcpy(&info->bmiHeader, &header, sizeof header);
        // Without bits, GetDIBits completes the header.
        GetDIBits(screen, surface.bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, info, DIB_RGB_COLORS);
        std::memcpy(&header, &info->bmiHeader, sizeof header);
        // If the size is still zero, it is worked out from rows padded to 32 bits: 5 pixels of 24
        // bits are 120 bits, rounded up to 128, so 16 bytes a row.
        if (header.biSizeImage == 0)
            header.biSizeImage = static_cast<DWORD>(((header.biBitCount * header.biWidth + 31) & ~31) / 8 *
                                                    header.biHeight);

        // GMEM_MOVEABLE here lets the fixed block move to another address as it grows, so info
        // must not be used after this call. On failure the old block still exists and has to be
        // freed.
        HGLOBAL grown = GlobalReAlloc(block, sizeof header + color_table + header.biSizeImage, GMEM_MOVEABLE);
        if (!grown) {
            GlobalFree(block);
            block = nullptr;
        } else {
            block = grown;
            auto* grown_info = static_cast<BITMAPINFO*>(block);
            BYTE* bits = static_cast<BYTE*>(block) + sizeof header + color_table;
            if (GetDIBits(screen, surface.bitmap, 0, static_cast<UINT>(header.biHeight), bits, grown_info,
                          DIB_RGB_COLORS) == 0) {
                GlobalFree(block);
                block = nullptr;
            }
        }
    }

    SelectPalette(screen, old_palette, FALSE);
    ReleaseDC(nullptr, screen);
    return block;
}

bool can_build_brush(UINT style, UINT hatch, const Surface* pattern) {
    switch (style) {
    case BS_SOLID:
    case BS_NULL: return true;
    // The hatch is unsigned and HS_HORIZONTAL is 0, so the upper bound is the only test needed.
    case BS_HATCHED: return hatch <= HS_DIAGCROSS;
    case BS_PATTERN:
    case BS_DIBPATTERN: return pattern && pattern->pixels;
    default: return false;
    }
}

FillBrush::FillBrush(const FillStyle& style, COLORREF fill_color) {
    if (!can_build_brush(style.style, style.hatch, style.pattern.get())) return;
    switch (style.style) {
    case BS_SOLID:
        brush_.lbStyle = BS_SOLID;
        brush_.lbColor = fill_color;
        ready_ = true;
        break;
    case BS_NULL:
        brush_.lbStyle = BS_NULL;
        ready_ = true;
        break;
    case BS_HATCHED:
        brush_.lbStyle = BS_HATCHED;
        brush_.lbColor = fill_color;
        brush_.lbHatch = style.hatch;
        ready_ = true;
        break;
    case BS_PATTERN:
        pattern_bits_ = make_monochrome_bits(*style.pattern);
        // CreateBitmap accepts null bits and would return a bitmap of undefined contents, which
        // would then count as ready.
        if (!pattern_bits_) break;
        pattern_bitmap_ = CreateBitmap(style.pattern->width, style.pattern->height, 1, 1, pattern_bits_.get());
        brush_.lbStyle = BS_PATTERN;
        brush_.lbHatch = reinterpret_cast<ULONG_PTR>(pattern_bitmap_);
        ready_ = pattern_bitmap_ != nullptr;
        break;
    case BS_DIBPATTERN:
        packed_dib_ = make_packed_dib(*style.pattern);
        brush_.lbStyle = BS_DIBPATTERN;
        brush_.lbColor = DIB_RGB_COLORS;
        // NOTE: the block is fixed memory, so its handle serves as the packed DIB itself.
        brush_.lbHatch = reinterpret_cast<ULONG_PTR>(packed_dib_);
        ready_ = packed_dib_ != nullptr;
        break;
    default: break;
    }
}

FillBrush::~FillBrush() {
    if (pattern_bitmap_) DeleteObject(pattern_bitmap_);
    if (packed_dib_) GlobalFree(packed_dib_);
}
