// Flood fill cases: a scene of ellipse outlines and scattered pixels, then
// one ExtFloodFill from a point on or off the canvas, bounded by a colour or
// of one, with every brush kind.
#include <cstdio>
#include <string>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

// The canvas' starting colour as a COLORREF.
constexpr COLORREF kUntouchedColor = RGB(0x33, 0x33, 0x33);
constexpr COLORREF kDotColor = RGB(10, 200, 90);

struct Case {
    int ellipses = 0;
    int dots = 0;
    int x = 0;
    int y = 0;
    UINT type = FLOODFILLBORDER;
    int color = 0;  // 0 the pen's, 1 the dots', 2 the canvas', 3 what GetPixel reads at the point
    int brush = 1;
    bool opaque = true;
};

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    Case c;
    c.ellipses = random.between(0, 12);
    c.dots = random.below(3) == 0 ? random.between(0, 400) : 0;
    c.x = random.between(-5, probe::kCanvasWidth + 4);
    c.y = random.between(-5, probe::kCanvasHeight + 4);
    c.type = random.below(40) == 0 ? 2u : (random.below(2) == 0 ? FLOODFILLBORDER : FLOODFILLSURFACE);
    c.color = random.below(4);
    c.brush = random.below(probe::kBrushKinds);
    c.opaque = random.below(2) == 0;
    return c;
}

// The scene: ellipse outlines in the pen colour and dots in their own colour,
// from the case's own numbers.
void draw_scene(const Case& c, std::uint64_t seed, int index, HDC dc) {
    Random random = probe::random_for_case(seed ^ 0x5CE11Eu, index);
    HPEN pen = CreatePen(PS_SOLID, 1, probe::kPenColor);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < c.ellipses; ++i) {
        const int left = random.between(-20, probe::kCanvasWidth);
        const int top = random.between(-20, probe::kCanvasHeight);
        // NOTE: boxes of at least 3 pixels each way: the thinner ones are a
        // known Wine difference for ellipses, not what this family compares.
        Ellipse(dc, left, top, left + random.between(3, 90), top + random.between(3, 70));
    }
    for (int i = 0; i < c.dots; ++i) {
        SetPixel(dc, random.below(probe::kCanvasWidth), random.below(probe::kCanvasHeight), kDotColor);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

COLORREF color_of(const Case& c, HDC dc) {
    switch (c.color) {
    case 0: return probe::kPenColor;
    case 1: return kDotColor;
    case 2: return kUntouchedColor;
    default: {
        const COLORREF read = GetPixel(dc, c.x, c.y);
        return read == CLR_INVALID ? kUntouchedColor : read;
    }
    }
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    char text[160];
    std::snprintf(text, sizeof text, "%d ellipses, %d dots, ExtFloodFill(%d, %d, colour %d, type %u) brush=%d %s",
                  c.ellipses, c.dots, c.x, c.y, c.color, c.type, c.brush, c.opaque ? "opaque" : "transparent");
    description = text;
    draw_scene(c, seed, index, dc);
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    const BOOL filled = ExtFloodFill(dc, c.x, c.y, color_of(c, dc), c.type);
    SelectObject(dc, old_brush);
    probe::delete_brush(c.brush, brush);
    return filled != FALSE;
}

}  // namespace

const FigureFamily kFloodFamily{"flood", draw_seeded_case, nullptr};
