// figure_cases: draws seeded cases of one GDI figure into a 32-bit DIB section
// and prints what came out, so that the POSIX stand-in and the Windows build
// (under Wine, or on Windows) can be compared case by case.
//
//   figure_cases --seed=S --count=N            a line per case: index, hash of the pixels, the case
//   figure_cases --seed=S --case=I --dump      case I of the seed, and its pixels as characters
//   figure_cases --box=L,T,R,B [--mode=compatible|advanced] [--pen=0|1] [--brush=K] [--dump]
//                                               one case given by hand
//
//   figure_cases --grid=N [--mode=...] [--pen=...] [--brush=...]
//                                               every box from 0 x 0 to N x N, row by row
//
// Brushes K: 0 null, 1 solid, 2 to 7 the six hatches, 8 a 1-bit pattern, 9 a
// colour pattern. Under Wine an advanced-mode box more than two pixels across
// is given one pixel larger on the right and at the bottom: Wine leaves those
// edges out in that mode, where the platform includes them (the known Wine
// difference EllipseInAdvancedModeLeavesOutRightAndBottomEdges).
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/platform.h"

namespace {

constexpr int kCanvasWidth = 160;
constexpr int kCanvasHeight = 120;
constexpr std::uint32_t kUntouched = 0x00333333;
constexpr COLORREF kPenColor = RGB(255, 255, 255);
constexpr COLORREF kBrushColor = RGB(200, 60, 30);
constexpr COLORREF kTextColor = RGB(0, 0, 255);
constexpr COLORREF kBackgroundColor = RGB(0, 128, 0);
constexpr int kBrushKinds = 10;

struct Case {
    bool advanced = false;
    bool pen = true;
    int brush = 1;
    bool opaque = true;  // the background mode, for hatches
    RECT box{};
};

// splitmix64: the same numbers from every compiler and C library.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// The extent of one side of a box for a size class: tiny, thin, small, medium or large.
int extent(Random& random, int size_class) {
    switch (size_class) {
    case 0: return random.between(0, 6);
    case 1: return random.between(0, 3);
    case 2: return random.between(7, 40);
    case 3: return random.between(41, 150);
    default: return random.between(151, 3000);
    }
}

Case draw_case(Random& random);

// Whether the curve of a box of W x H pixels (as the platform measures it)
// reaches the box's top and bottom rows. It stops short in some long thin
// boxes, and Wine then fills those rows from stale memory (the known Wine
// difference EllipseShortOfAThinBoxFillsStaleRows), so such boxes are not
// drawn. This is the outline's walk itself, one quarter, counting its rows.
bool curve_reaches_box_edges(long long width, long long height) {
    const long long a = width - 1;
    const long long b = height - 1;
    if (a <= 1 || b <= 1) return true;
    const long long b1 = b & 1;
    long long dx = 4 * (1 - a) * b * b;
    long long dy = 4 * (b1 + 1) * a * a;
    long long err = dx + dy + b1 * a * a;
    long long i = 0;
    long long n = 0;
    long long last_row = 0;
    while (2 * i <= a) {
        last_row = n;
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

Case make_case(std::uint64_t seed, int index) {
    Random random{seed * 1000003u + static_cast<std::uint64_t>(index)};
    for (;;) {
        Case c = draw_case(random);
        const long long width = std::llabs(static_cast<long long>(c.box.right) - c.box.left) + (c.advanced ? 1 : 0);
        const long long height = std::llabs(static_cast<long long>(c.box.bottom) - c.box.top) + (c.advanced ? 1 : 0);
        // An advanced-mode box with no width or height is one pixel across on
        // the platform, and Wine, leaving out the right or bottom edge, draws
        // nothing of it: no box handed to Wine draws that pixel alone.
        if (c.advanced && (width == 1 || height == 1)) continue;
        if (curve_reaches_box_edges(width, height)) return c;
    }
}

Case draw_case(Random& random) {
    Case c;
    c.advanced = random.below(2) == 1;
    c.pen = random.below(4) != 0;
    c.brush = random.below(kBrushKinds);
    c.opaque = random.below(2) == 1;
    const int width_class = random.below(5);
    // A thin box is thin one way only; otherwise the other side is of any class.
    const int height_class = width_class == 1 ? random.between(2, 4) : random.below(5);
    const int width = extent(random, width_class);
    const int height = extent(random, height_class);
    // Mostly on the canvas; large boxes and some others partly off it.
    const int left = random.between(-width / 2 - 10, kCanvasWidth - width / 2 + 10);
    const int top = random.between(-height / 2 - 10, kCanvasHeight - height / 2 + 10);
    c.box = {left, top, left + width, top + height};
    // Some boxes are given corner to corner the other way round.
    if (random.below(8) == 0) std::swap(c.box.left, c.box.right);
    if (random.below(8) == 0) std::swap(c.box.top, c.box.bottom);
    return c;
}

bool running_under_wine() {
#if defined(_WIN32)
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

HBRUSH make_brush(int kind) {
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
        for (int i = 0; i < 12; ++i) dib.pixels[i] = 0x00102030u * static_cast<std::uint32_t>(i + 1);
        LOGBRUSH description{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&dib)};
        return CreateBrushIndirect(&description);
    }
    default: return CreateHatchBrush(kind - 2, kBrushColor);
    }
}

// Draws the case; the pixels stay in `pixels` (top row first). False when a call failed.
bool draw(const Case& c, std::vector<std::uint32_t>& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kCanvasWidth;
    info.bmiHeader.biHeight = -kCanvasHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !bitmap || !bits) return false;
    auto* words = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) words[i] = kUntouched;
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HPEN pen = c.pen ? CreatePen(PS_SOLID, 1, kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetTextColor(dc, kTextColor);
    SetBkColor(dc, kBackgroundColor);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    RECT box = c.box;
    if (c.advanced) {
        SetGraphicsMode(dc, GM_ADVANCED);
        // NOTE: Wine draws a box of at most two pixels across as a rectangle,
        // and then keeps its right and bottom edges as the platform does.
        box = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
               std::max(box.top, box.bottom)};
        const bool thin = box.right - box.left < 2 || box.bottom - box.top < 2;
        if (running_under_wine() && !thin) {
            ++box.right;
            ++box.bottom;
        }
    }
    const bool drawn = pen && brush && Ellipse(dc, box.left, box.top, box.right, box.bottom);
    GdiFlush();
    pixels.assign(words, words + kCanvasWidth * kCanvasHeight);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_bitmap);
    if (c.pen) DeleteObject(pen);
    if (c.brush != 0) DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

std::uint64_t hash_of(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::uint32_t word : pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((word >> shift) & 0xFF)) * 0x100000001B3ull;
        }
    }
    return hash;
}

std::string describe(const Case& c) {
    char text[160];
    std::snprintf(text, sizeof text, "Ellipse(%ld, %ld, %ld, %ld) %s pen=%d brush=%d %s", static_cast<long>(c.box.left),
                  static_cast<long>(c.box.top), static_cast<long>(c.box.right), static_cast<long>(c.box.bottom),
                  c.advanced ? "advanced" : "compatible", c.pen ? 1 : 0, c.brush, c.opaque ? "opaque" : "transparent");
    return text;
}

char symbol(std::uint32_t pixel) {
    if (pixel == kUntouched) return '.';
    if (pixel == 0x00FFFFFF) return '#';
    if (pixel == 0x00C83C1E) return 'o';  // the brush colour, as a DIB pixel
    if (pixel == 0x000000FF) return 't';  // the text colour
    if (pixel == 0x00008000) return 'b';  // the background colour
    return 'p';                           // a colour pattern's pixel
}

// Prints the rows and columns that hold drawn pixels, with a margin of one.
void dump(const std::vector<std::uint32_t>& pixels) {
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

bool starts_with(const char* argument, const char* prefix, const char** value) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0) return false;
    *value = argument + length;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    int count = 0;
    int only = -1;
    bool dump_pixels = false;
    int grid = 0;
    bool by_hand = false;
    Case hand;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (starts_with(argv[i], "--seed=", &value)) {
            seed = std::strtoull(value, nullptr, 10);
        } else if (starts_with(argv[i], "--count=", &value)) {
            count = std::atoi(value);
        } else if (starts_with(argv[i], "--case=", &value)) {
            only = std::atoi(value);
        } else if (starts_with(argv[i], "--grid=", &value)) {
            grid = std::atoi(value);
        } else if (std::strcmp(argv[i], "--dump") == 0) {
            dump_pixels = true;
        } else if (starts_with(argv[i], "--box=", &value)) {
            int l = 0, t = 0, r = 0, b = 0;
            if (std::sscanf(value, "%d,%d,%d,%d", &l, &t, &r, &b) != 4) break;
            hand.box = {l, t, r, b};
            by_hand = true;
        } else if (starts_with(argv[i], "--mode=", &value)) {
            hand.advanced = std::strcmp(value, "advanced") == 0;
        } else if (starts_with(argv[i], "--pen=", &value)) {
            hand.pen = std::atoi(value) != 0;
        } else if (starts_with(argv[i], "--brush=", &value)) {
            hand.brush = std::atoi(value) % kBrushKinds;
        } else if (starts_with(argv[i], "--background=", &value)) {
            hand.opaque = std::strcmp(value, "transparent") != 0;
        } else {
            std::fprintf(stderr, "figure_cases: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<Case> cases;
    std::vector<int> indices;
    if (by_hand) {
        cases.push_back(hand);
        indices.push_back(0);
    } else if (only >= 0) {
        cases.push_back(make_case(seed, only));
        indices.push_back(only);
    } else {
        for (int i = 0; i < count; ++i) {
            cases.push_back(make_case(seed, i));
            indices.push_back(i);
        }
    }
    std::vector<std::uint32_t> pixels;
    if (grid > 0) {
        // Every box from 0 x 0 to grid x grid at (10, 10), each row as its first column and symbols.
        for (int w = 0; w <= grid; ++w) {
            for (int h = 0; h <= grid; ++h) {
                hand.box = {10, 10, 10 + w, 10 + h};
                draw(hand, pixels);
                std::printf("box %d %d\n", w, h);
                for (int y = 0; y < kCanvasHeight; ++y) {
                    int first = -1, last = -1;
                    for (int x = 0; x < kCanvasWidth; ++x) {
                        if (pixels[static_cast<std::size_t>(y) * kCanvasWidth + x] == kUntouched) continue;
                        if (first < 0) first = x;
                        last = x;
                    }
                    if (first < 0) continue;
                    std::printf("%d %d ", y, first);
                    for (int x = first; x <= last; ++x) std::putchar(symbol(pixels[static_cast<std::size_t>(y) * kCanvasWidth + x]));
                    std::putchar('\n');
                }
            }
        }
        return 0;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bool drawn = draw(cases[i], pixels);
        std::printf("%d %016" PRIx64 " %s%s\n", indices[i], hash_of(pixels), describe(cases[i]).c_str(),
                    drawn ? "" : " (failed)");
        if (dump_pixels) dump(pixels);
    }
    return 0;
}
