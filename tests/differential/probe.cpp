/*
 * Gives the drawing cases a bitmap to draw on and turns the result into something comparable. A
 * Canvas starts with every pixel at kUntouched; a case draws through its dc(), pixels() copies the
 * memory out, and the copy goes to hash_of for a number to compare or to dump for a picture in
 * characters. Brushes are made and deleted by the same kind number, and the option parsers serve
 * cases given by hand.
 */
#include "tests/differential/probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace probe {

bool running_under_wine() {
#if defined(_WIN32)
    // Wine's ntdll exports this function and Windows' own does not. The lookup takes no reference
    // on the module, so there is nothing to free.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Steps outward from the middle rows, n counting rows and i columns, until i passes half the
// width. A box 3 wide and 10 high ends with last_row 3, which covers 2 * 3 + 1 + 1 = 8 rows of 10:
// false. An 8 by 8 box also ends at 3, and its 8 rows are enough.
bool curve_reaches_box_edges(long long width, long long height) {
    const long long a = width - 1;
    const long long b = height - 1;
    if (a <= 1 || b <= 1) return true;
    // 1 for an even height, which has two middle rows; 0 for an odd one, which has a single middle
    // row.
    const long long b1 = b & 1;
    long long dx = 4 * (1 - a) * b * b;
    long long dy = 4 * (b1 + 1) * a * a;
    long long err = dx + dy + b1 * a * a;
    long long i = 0;
    long long n = 0;
    long long last_row = 0;
    while (2 * i <= a) {
        // Taken before n moves on, so a row entered by the final step, after which nothing is
        // visited, is not counted.
        last_row = n;
        // Both tests below use this one value, although the first may already have changed err.
        const long long e = 2 * err;
        if (e <= dy) {
            ++n;
            dy += 8 * a * a;
            err += dy;
        }
        if (e >= dx) {
            ++i;
            dx += 8 * b * b;
            err += dx;
        }
    }
    // Rows 0 to last_row out from the middle, on both sides of it.
    return 2 * last_row + 1 + b1 >= height;
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Negative for a top-down bitmap, so that pixel (x, y) is words_[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    // Leaving early keeps words_ null, which ready() reports; the destructor copes with whatever
    // was made so far.
    if (!dc_) return;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) return;
    old_bitmap_ = SelectObject(dc_, bitmap_);
    words_ = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) words_[i] = kUntouched;
    SetTextColor(dc_, kTextColor);
    SetBkColor(dc_, kBackgroundColor);
}

Canvas::~Canvas() {
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    if (old_bitmap_) SelectObject(dc_, old_bitmap_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

std::vector<std::uint32_t> Canvas::pixels() const {
    // GDI may batch calls; without the flush the copy could miss the latest drawing. Needs a
    // canvas that is ready().
    GdiFlush();
    return std::vector<std::uint32_t>(words_, words_ + width_ * height_);
}

void draw_overlapping_ellipses(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(250, 250, 0));
    HBRUSH brush = CreateSolidBrush(RGB(20, 90, 200));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Ellipse(dc, 10, 10, 100, 90);
    Ellipse(dc, 60, 30, 150, 115);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

HBRUSH make_brush(int kind) {
    // Each row takes two bytes because CreateBitmap expects rows padded to 16 bits; the second is
    // padding.
    static const std::uint8_t pattern_bits[8 * 2] = {0xF0, 0, 0xE1, 0, 0xC3, 0, 0x87, 0,
                                                     0x0F, 0, 0x1E, 0, 0x3C, 0, 0x78, 0};
    switch (kind) {
    case 0: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case 1: return CreateSolidBrush(kBrushColor);
    case 8: {
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern_bits);
        HBRUSH brush = CreatePatternBrush(bits);
        DeleteObject(bits);
        return brush;
    }
    case 9: {
        struct {
            BITMAPINFOHEADER header;
            std::uint32_t pixels[4 * 3];
        } dib{};
        dib.header.biSize = sizeof(BITMAPINFOHEADER);
        dib.header.biWidth = 4;
        dib.header.biHeight = -3;
        dib.header.biPlanes = 1;
        dib.header.biBitCount = 32;
        dib.header.biCompression = BI_RGB;
        // Twelve different colours, up to 0x00C18240, so the top byte stays zero.
        for (int i = 0; i < 12; ++i) dib.pixels[i] = 0x00102030u * static_cast<std::uint32_t>(i + 1);
        LOGBRUSH description{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&dib)};
        return CreateBrushIndirect(&description);
    }
    // Kinds 2 to 7 become hatch styles 0 to 5.
    default: return CreateHatchBrush(kind - 2, kBrushColor);
    }
}

void delete_brush(int kind, HBRUSH brush) {
    // Kind 0 is a stock object, not ours to delete, so `kind` must be the one given to make_brush.
    if (kind != 0 && brush) DeleteObject(brush);
}

// 64-bit FNV-1a over each pixel's bytes, lowest first by shifting, so the machine's byte order
// does not matter.
std::uint64_t hash_of(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::uint32_t word : pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((word >> shift) & 0xFF)) * 0x100000001B3ull;
        }
    }
    return hash;
}

// Pixels are 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so the colour constants cannot be compared
// directly; change these values along with them.
char symbol(std::uint32_t pixel) {
    if (pixel == kUntouched) return '.';
    if (pixel == 0x00FFFFFF) return '#';
    if (pixel == 0x00C83C1E) return 'o';  // the brush colour, as a DIB pixel
    if (pixel == 0x000000FF) return 't';  // the text colour
    if (pixel == 0x00008000) return 'b';  // the background colour
    return 'p';
}

void dump(const std::vector<std::uint32_t>& pixels) {
    // Inverted bounds: the first drawn pixel replaces all four, and right stays -1 if there is
    // none. `pixels` must have the default canvas size.
    int left = kCanvasWidth, top = kCanvasHeight, right = -1, bottom = -1;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y) * kCanvasWidth + x] == kUntouched) continue;
            left = left < x ? left : x;
            right = right > x ? right : x;
            top = top < y ? top : y;
            bottom = bottom > y ? bottom : y;
        }
    }
    if (right < 0) {
        std::printf("(nothing drawn)\n");
        return;
    }
    left = left > 0 ? left - 1 : 0;
    top = top > 0 ? top - 1 : 0;
    right = right + 1 < kCanvasWidth ? right + 1 : right;
    bottom = bottom + 1 < kCanvasHeight ? bottom + 1 : bottom;
    std::printf("columns %d to %d\n", left, right);
    for (int y = top; y <= bottom; ++y) {
        std::printf("%4d ", y);
        for (int x = left; x <= right; ++x) std::putchar(symbol(pixels[static_cast<std::size_t>(y) * kCanvasWidth + x]));
        std::putchar('\n');
    }
}

bool option_value(const std::string& argument, const char* prefix, std::string& value) {
    if (argument.rfind(prefix, 0) != 0) return false;
    value = argument.substr(std::strlen(prefix));
    return true;
}

std::vector<long> numbers(const std::string& list) {
    std::vector<long> values;
    const char* at = list.c_str();
    while (*at) {
        char* end = nullptr;
        values.push_back(std::strtol(at, &end, 10));
        // No digits were read: the 0 just stored stays and parsing ends, as it would otherwise
        // never advance. "3,x,5" gives 3, 0.
        if (end == at) break;
        at = *end == ',' ? end + 1 : end;
    }
    return values;
}

}  // namespace probe
