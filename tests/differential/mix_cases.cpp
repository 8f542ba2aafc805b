// Binary raster operation cases: a scene drawn plainly, then under one of the
// sixteen operations (or an invalid one) an ellipse with any brush, a few
// pixels, or a flood fill.
#include <cstdio>
#include <string>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

struct Case {
    int rop2 = 13;
    int call = 0;  // 0 an ellipse, 1 pixels, 2 a flood fill, 3 a rectangle, 4 a rounded rectangle, 5 a polyline
    RECT box{};
    int brush = 1;
    bool pen = true;
    bool opaque = true;
};

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    Case c;
    c.rop2 = random.below(20) == 0 ? random.between(-1, 18) : random.between(1, 16);
    c.call = random.below(6);
    // NOTE: boxes of at least 8 pixels each way, in the compatible mode: the
    // known Wine differences of ellipses (EllipseOfFewRowsCoversSomePixelsTwice
    // among them) are not what this family compares.
    const int left = random.between(-30, probe::kCanvasWidth), top = random.between(-30, probe::kCanvasHeight);
    do {
        c.box = {left, top, left + random.between(8, 120), top + random.between(8, 90)};
    } while (!probe::curve_reaches_box_edges(c.box.right - c.box.left, c.box.bottom - c.box.top));
    c.brush = random.below(probe::kBrushKinds);
    c.pen = random.below(4) != 0;
    c.opaque = random.below(2) == 0;
    return c;
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    static const char* const calls[] = {"Ellipse", "SetPixel", "ExtFloodFill", "Rectangle", "RoundRect", "Polyline"};
    char text[200];
    std::snprintf(text, sizeof text, "SetROP2(%d) then %s(%ld, %ld, %ld, %ld) pen=%d brush=%d %s", c.rop2, calls[c.call],
                  static_cast<long>(c.box.left), static_cast<long>(c.box.top), static_cast<long>(c.box.right),
                  static_cast<long>(c.box.bottom), c.pen ? 1 : 0, c.brush, c.opaque ? "opaque" : "transparent");
    description = text;
    probe::draw_overlapping_ellipses(dc);
    HPEN pen = c.pen ? CreatePen(PS_SOLID, 1, probe::kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    const bool set = SetROP2(dc, c.rop2) != 0;
    bool drawn = true;
    switch (c.call) {
    case 0: drawn = Ellipse(dc, c.box.left, c.box.top, c.box.right, c.box.bottom) != FALSE; break;
    case 1:
        for (int i = 0; i < 20; ++i) {
            const int x = c.box.left + i * 7 % 40, y = c.box.top + i * 3 % 20;
            SetPixel(dc, x, y, RGB(i * 12, 255 - i * 12, 77));
        }
        break;
    case 2: {
        const int x = (c.box.left + c.box.right) / 2, y = (c.box.top + c.box.bottom) / 2;
        const COLORREF found = GetPixel(dc, x, y);
        drawn = found != CLR_INVALID && ExtFloodFill(dc, x, y, found, FLOODFILLSURFACE) != FALSE;
        break;
    }
    case 3: drawn = Rectangle(dc, c.box.left, c.box.top, c.box.right, c.box.bottom) != FALSE; break;
    case 4: drawn = RoundRect(dc, c.box.left, c.box.top, c.box.right, c.box.bottom, 12, 9) != FALSE; break;
    default: {
        // Through the box's corners and back across it: the lines cross, and
        // the crossing pixels meet the pen twice.
        const POINT points[] = {{c.box.left, c.box.top}, {c.box.right, c.box.bottom}, {c.box.right, c.box.top},
                                {c.box.left, c.box.bottom}, {c.box.left, c.box.top}};
        drawn = Polyline(dc, points, 5) != FALSE;
    }
    }
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (c.pen) DeleteObject(pen);
    probe::delete_brush(c.brush, brush);
    return set && drawn;
}

}  // namespace

const FigureFamily kMixFamily{"mix", draw_seeded_case, nullptr};
