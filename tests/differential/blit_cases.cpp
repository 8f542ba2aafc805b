// Block transfer cases: a scene drawn plainly, then BitBlt from another
// surface, from the canvas onto itself or from a 1-bit bitmap, StretchBlt in
// any stretching mode, or PatBlt, under a named ternary raster operation or
// any of the 256, with any brush.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

constexpr int kSourceWidth = 64;
constexpr int kSourceHeight = 48;

struct Case {
    int call = 0;  // 0 BitBlt from a surface, 1 BitBlt within the canvas, 2 StretchBlt, 3 PatBlt, 4 BitBlt from 1 bit
    DWORD rop = SRCCOPY;
    RECT box{};  // x, y, width, height
    POINT source{};
    POINT source_size{};
    int mode = BLACKONWHITE;
    int brush = 1;
    bool opaque = true;
};

bool uses_source(DWORD rop) {
    const unsigned table = (rop >> 16) & 0xFFu;
    return ((table >> 2) & 0x33u) != (table & 0x33u);
}

Case make_case(std::uint64_t seed, int index) {
    static const DWORD named[] = {SRCCOPY,    SRCPAINT,  SRCAND,     SRCINVERT, SRCERASE,  NOTSRCCOPY,
                                  NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,   PATPAINT,  PATINVERT,
                                  DSTINVERT,  BLACKNESS, WHITENESS,  0x00E20746, 0x00B8074A};
    Random random = probe::random_for_case(seed, index);
    Case c;
    c.call = random.below(5);
    c.rop = random.below(3) == 0 ? static_cast<DWORD>(random.below(256)) << 16
                                 : named[random.below(static_cast<int>(sizeof named / sizeof named[0]))];
    if (c.call == 3 && uses_source(c.rop)) c.rop = named[9 + random.below(6)];
    const auto size = [&](int most) {
        const int value = random.between(1, most);
        return random.below(6) == 0 ? -value : value;
    };
    c.box = {random.between(-20, probe::kCanvasWidth - 10), random.between(-20, probe::kCanvasHeight - 10), size(90),
             size(70)};
    c.source = {random.between(-10, kSourceWidth), random.between(-10, kSourceHeight)};
    c.source_size = {size(70), size(60)};
    if (c.call == 2) {
        // NOTE: a stretched source within the surface: what a stretch makes of
        // pixels beyond it the platform does not say (the stand-in leaves their
        // destination alone; Wine reads them as black or takes others).
        c.source = {random.between(0, kSourceWidth), random.between(0, kSourceHeight)};
        const auto within = [&](int at, int extent) {
            const int value = random.between(1, std::max(1, random.below(2) ? extent - at : at));
            return at == extent || (at > 0 && random.below(2)) ? -std::min(value, at) : std::min(value, extent - at);
        };
        c.source_size = {within(c.source.x, kSourceWidth), within(c.source.y, kSourceHeight)};
        // A span covers its first corner: one that runs backwards from the
        // far edge starts on the last pixel, not past it.
        if (c.source_size.x < 0 && c.source.x == kSourceWidth) --c.source.x;
        if (c.source_size.y < 0 && c.source.y == kSourceHeight) --c.source.y;
    }
    if (c.call == 1) c.source = {random.between(-10, probe::kCanvasWidth), random.between(-10, probe::kCanvasHeight)};
    if (c.call == 4) c.source = {random.between(-4, 16), random.between(-4, 16)};
    c.mode = random.between(BLACKONWHITE, HALFTONE);
    // NOTE: no null brush where the operation uses one: the platform leaves
    // no pattern to combine with, and Wine combines stale memory.
    const unsigned table = (c.rop >> 16) & 0xFFu;
    const bool uses_pattern = ((table >> 4) & 0x0Fu) != (table & 0x0Fu);
    c.brush = uses_pattern ? random.between(1, probe::kBrushKinds - 1) : random.below(probe::kBrushKinds);
    // NOTE: a hatch in TRANSPARENT mode only where no source meets it: Wine
    // fills the gaps under such operations in ways of its own.
    c.opaque = uses_source(c.rop) || random.below(2) == 0;
    return c;
}

// A kSourceWidth x kSourceHeight surface of colour bands, the byte above the
// colour set in some pixels, its background colour one of its pixels' (a
// copy onto 1 bit marks those).
class SourceSurface : public probe::Canvas {
public:
    SourceSurface() : probe::Canvas(kSourceWidth, kSourceHeight) {
        for (int y = 0; ready() && y < kSourceHeight; ++y) {
            for (int x = 0; x < kSourceWidth; ++x) {
                const auto u = static_cast<std::uint32_t>(x), v = static_cast<std::uint32_t>(y);
                words()[y * kSourceWidth + x] = ((u * 4) & 0xFFu) | ((v * 5 & 0xFFu) << 8) |
                                                (((u ^ v) * 9 & 0xFFu) << 16) | ((u + v) % 7 == 0 ? 0x5A000000u : 0u);
            }
        }
        SetBkColor(dc(), RGB(36, 25, 4));  // the pixel at (1, 5): blue 4, green 25, red (1 ^ 5) * 9
    }
};

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    static const char* const calls[] = {"BitBlt", "BitBlt(self)", "StretchBlt", "PatBlt", "BitBlt(1 bit)"};
    static const char* const modes[] = {"", "BLACKONWHITE", "WHITEONBLACK", "COLORONCOLOR", "HALFTONE"};
    char text[240];
    std::snprintf(text, sizeof text, "%s(%ld, %ld, %ld, %ld) from (%ld, %ld) size (%ld, %ld) rop=%08lx %s brush=%d %s",
                  calls[c.call], static_cast<long>(c.box.left), static_cast<long>(c.box.top),
                  static_cast<long>(c.box.right), static_cast<long>(c.box.bottom), static_cast<long>(c.source.x),
                  static_cast<long>(c.source.y), static_cast<long>(c.source_size.x), static_cast<long>(c.source_size.y),
                  static_cast<unsigned long>(c.rop), modes[c.mode], c.brush, c.opaque ? "opaque" : "transparent");
    description = text;
    const unsigned table = (c.rop >> 16) & 0xFFu;
    const bool uses_pattern = ((table >> 4) & 0x0Fu) != (table & 0x0Fu);
    const bool stretched = c.call == 2 && (c.source_size.x != c.box.right || c.source_size.y != c.box.bottom);
    // The source block of a BitBlt, against its surface (the 1-bit bitmap is 16 x 16).
    const int source_width = c.call == 4 ? 16 : c.call == 1 ? probe::kCanvasWidth : kSourceWidth;
    const int source_height = c.call == 4 ? 16 : c.call == 1 ? probe::kCanvasHeight : kSourceHeight;
    const auto past = [](int at, int extent, int limit) {
        const int low = extent < 0 ? at + extent + 1 : at, high = extent < 0 ? at + 1 : at + extent;
        return low < 0 || high > limit;
    };
    const bool clipped_source = c.call != 2 && c.call != 3 && uses_source(c.rop) &&
                                (past(c.source.x, c.box.right, source_width) ||
                                 past(c.source.y, c.box.bottom, source_height));
    const bool pattern_moved = ((c.source.x - c.box.left) & 3) != 0 || (c.box.top & 3) != 0;
    if (uses_pattern && (c.box.right < 0 || c.box.bottom < 0 || stretched || c.call == 1 || clipped_source)) {
        description += probe::known_difference("PatternLaidFromTheBlock");
    } else if (uses_pattern && uses_source(c.rop) && c.call != 3 && pattern_moved) {
        description += probe::known_difference("PatternShiftedInSourceBlocks");
    } else if (c.call == 2 && uses_source(c.rop)) {
        const bool shrinks_to_one = (std::abs(c.box.right) == 1 && std::abs(c.source_size.x) > 1) ||
                                    (std::abs(c.box.bottom) == 1 && std::abs(c.source_size.y) > 1);
        if (c.mode == HALFTONE) description += probe::known_difference("HalftoneIsNotAnAreaAverage");
        else if (shrinks_to_one) description += probe::known_difference("ShrunkToOnePixelKeepsAnother");
    }
    probe::draw_overlapping_ellipses(dc);
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    SetStretchBltMode(dc, c.mode);
    const SourceSurface source;
    const int x = c.box.left, y = c.box.top, w = c.box.right, h = c.box.bottom;
    bool drawn = true;
    switch (c.call) {
    case 0: drawn = BitBlt(dc, x, y, w, h, source.dc(), c.source.x, c.source.y, c.rop) != FALSE; break;
    case 1: drawn = BitBlt(dc, x, y, w, h, dc, c.source.x, c.source.y, c.rop) != FALSE; break;
    case 2:
        drawn = StretchBlt(dc, x, y, w, h, source.dc(), c.source.x, c.source.y, c.source_size.x, c.source_size.y,
                           c.rop) != FALSE;
        break;
    case 3: drawn = PatBlt(dc, x, y, w, h, c.rop) != FALSE; break;
    default: {
        static const std::uint8_t rows[16 * 2] = {0xF0, 0x0F, 0xE1, 0x1E, 0xC3, 0x3C, 0x87, 0x78, 0x0F, 0xF0, 0x1E, 0xE1,
                                                  0x3C, 0xC3, 0x78, 0x87, 0xAA, 0x55, 0x55, 0xAA, 0xFF, 0x00, 0x00, 0xFF,
                                                  0x81, 0x18, 0x18, 0x81, 0x00, 0x00, 0xFF, 0xFF};
        HBITMAP bits = CreateBitmap(16, 16, 1, 1, rows);
        HDC mono = CreateCompatibleDC(nullptr);
        HGDIOBJ old_bits = SelectObject(mono, bits);
        drawn = BitBlt(dc, x, y, w, h, mono, c.source.x, c.source.y, c.rop) != FALSE;
        SelectObject(mono, old_bits);
        DeleteDC(mono);
        DeleteObject(bits);
    }
    }
    SetStretchBltMode(dc, BLACKONWHITE);
    SelectObject(dc, old_brush);
    probe::delete_brush(c.brush, brush);
    return drawn;
}

}  // namespace

const FigureFamily kBlitFamily{"blit", draw_seeded_case, nullptr};
