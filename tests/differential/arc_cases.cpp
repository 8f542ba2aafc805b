// Arc cases: Arc, ArcTo, AngleArc, Pie and Chord over boxes of every size
// class, partly off the canvas or given corner to corner the other way round,
// with radial points anywhere (at the centre and far off among them), both
// arc directions, both graphics modes, every binary raster operation, solid,
// dashed, dotted and null pens 1 to 12 wide, and every brush kind.
//
// As in the ellipse cases, under Wine an advanced-mode box more than two
// pixels across is given one pixel larger on the right and at the bottom
// (EllipseInAdvancedModeLeavesOutRightAndBottomEdges), and boxes whose curve
// stops short of their edges are steered around
// (EllipseShortOfAThinBoxFillsStaleRows).
//
// The cases that still differ from Wine do so in ways the known-differences
// list records: the pixel an arc starts or ends on and so where the lines meet
// it (ArcStartsAndEndsOnOtherPixels), dashes along arcs
// (ArcDashPatternRunsOtherwise), the brush of a pie or chord without a pen
// or under another raster operation (PieAndChordBrushWithoutPenIsThePolygons),
// and wide pens' bands, wider on one side under Wine
// (SlantedWideLineIsWiderOnOneSide).
// AngleArc's angles are never NaN here (AngleArcDrawsAnglesThatAreNotNumbers).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

enum class Call { arc, arc_to, angle_arc, pie, chord };
const char* const kCallNames[] = {"Arc", "ArcTo", "AngleArc", "Pie", "Chord"};
// Pens: CreatePen of PS_SOLID, PS_NULL, PS_DASH and PS_DOT, mostly 1 pixel wide.
constexpr int kPenStyles[] = {PS_SOLID, PS_NULL, PS_DASH, PS_DOT};
constexpr int kPenKinds = 4;

struct Case {
    Call call = Call::arc;
    bool advanced = false;
    bool clockwise = false;
    int pen = 0;
    int width = 1;
    int brush = 1;
    int rop2 = R2_COPYPEN;
    bool opaque = true;
    RECT box{};
    POINT start{};
    POINT end{};
    POINT from{};  // the current position before ArcTo and AngleArc
    int radius = 0;
    int start_angle = 0;
    int sweep_angle = 0;
};

int extent(Random& random, int size_class) {
    switch (size_class) {
    case 0: return random.between(0, 6);
    case 1: return random.between(7, 40);
    case 2: return random.between(41, 150);
    default: return random.between(151, 2000);
    }
}

// A radial point: anywhere near the canvas, at the box's centre, or far off.
POINT radial_point(Random& random, const RECT& box) {
    switch (random.below(6)) {
    case 0: return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    case 1: return {random.between(-100000, 100000), random.between(-100000, 100000)};
    default: return {random.between(-40, probe::kCanvasWidth + 40), random.between(-40, probe::kCanvasHeight + 40)};
    }
}

Case random_case(Random& random) {
    Case c;
    c.call = static_cast<Call>(random.below(5));
    c.advanced = random.below(2) == 1;
    c.clockwise = random.below(2) == 1;
    c.pen = random.below(5) < 3 ? 0 : random.below(kPenKinds);
    c.brush = random.below(probe::kBrushKinds);
    c.rop2 = random.below(3) == 0 ? random.between(R2_BLACK, R2_WHITE) : R2_COPYPEN;
    c.opaque = random.below(2) == 1;
    const int width = extent(random, random.below(4));
    const int height = extent(random, random.below(4));
    const int left = random.between(-width / 2 - 10, probe::kCanvasWidth - width / 2 + 10);
    const int top = random.between(-height / 2 - 10, probe::kCanvasHeight - height / 2 + 10);
    c.box = {left, top, left + width, top + height};
    if (random.below(8) == 0) std::swap(c.box.left, c.box.right);
    if (random.below(8) == 0) std::swap(c.box.top, c.box.bottom);
    c.start = radial_point(random, c.box);
    c.end = random.below(10) == 0 ? c.start : radial_point(random, c.box);
    c.from = {random.between(-20, probe::kCanvasWidth + 20), random.between(-20, probe::kCanvasHeight + 20)};
    c.radius = random.below(4) == 0 ? random.between(0, 6) : random.between(7, 120);
    c.start_angle = random.between(-400, 400);
    c.sweep_angle = random.below(8) == 0 ? random.between(-800, 800) : random.between(-360, 360);
    c.width = random.below(4) == 0 ? random.between(2, 12) : 1;
    return c;
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    for (;;) {
        Case c = random_case(random);
        const long long width = std::llabs(static_cast<long long>(c.box.right) - c.box.left) + (c.advanced ? 1 : 0);
        const long long height = std::llabs(static_cast<long long>(c.box.bottom) - c.box.top) + (c.advanced ? 1 : 0);
        if (c.advanced && (width == 1 || height == 1)) continue;
        if (c.call == Call::angle_arc || probe::curve_reaches_box_edges(width, height)) return c;
    }
}

bool draw_call(const Case& c, HDC dc) {
    RECT box = c.box;
    if (c.advanced) {
        SetGraphicsMode(dc, GM_ADVANCED);
        box = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
               std::max(box.top, box.bottom)};
        const bool thin = box.right - box.left < 2 || box.bottom - box.top < 2;
        if (probe::running_under_wine() && !thin) {
            ++box.right;
            ++box.bottom;
        }
    }
    SetArcDirection(dc, c.clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    MoveToEx(dc, c.from.x, c.from.y, nullptr);
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    switch (c.call) {
    case Call::arc: return Arc(dc, l, t, r, b, c.start.x, c.start.y, c.end.x, c.end.y) != 0;
    case Call::arc_to: return ArcTo(dc, l, t, r, b, c.start.x, c.start.y, c.end.x, c.end.y) != 0;
    case Call::angle_arc:
        return AngleArc(dc, c.from.x + 5, c.from.y - 3, static_cast<DWORD>(c.radius), static_cast<FLOAT>(c.start_angle),
                        static_cast<FLOAT>(c.sweep_angle)) != 0;
    case Call::pie: return Pie(dc, l, t, r, b, c.start.x, c.start.y, c.end.x, c.end.y) != 0;
    case Call::chord: return Chord(dc, l, t, r, b, c.start.x, c.start.y, c.end.x, c.end.y) != 0;
    }
    return false;
}

bool draw(const Case& c, HDC dc) {
    HPEN pen = kPenStyles[c.pen] == PS_NULL ? static_cast<HPEN>(GetStockObject(NULL_PEN))
                                            : CreatePen(kPenStyles[c.pen], c.width, probe::kPenColor);
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    SetROP2(dc, c.rop2);
    const bool drawn = pen && brush && draw_call(c, dc);
    // The current position is part of the outcome: a dot where it was left.
    POINT position{};
    GetCurrentPositionEx(dc, &position);
    SetROP2(dc, R2_COPYPEN);
    if (position.x >= 0 && position.x < probe::kCanvasWidth && position.y >= 0 && position.y < probe::kCanvasHeight) {
        SetPixel(dc, position.x, position.y, probe::kTextColor);
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (kPenStyles[c.pen] != PS_NULL) DeleteObject(pen);
    probe::delete_brush(c.brush, brush);
    return drawn;
}

// The recorded difference a case may show under Wine: every arc may start
// or end a pixel away, so every case names one.
const char* known_difference_of(const Case& c) {
    const bool closed = c.call == Call::pie || c.call == Call::chord;
    if (closed && (kPenStyles[c.pen] == PS_NULL || c.rop2 != R2_COPYPEN)) return "PieAndChordBrushWithoutPenIsThePolygons";
    if (c.width > 1 && kPenStyles[c.pen] != PS_NULL) return "SlantedWideLineIsWiderOnOneSide";
    if (!closed && (kPenStyles[c.pen] == PS_DASH || kPenStyles[c.pen] == PS_DOT)) return "ArcDashPatternRunsOtherwise";
    return "ArcStartsAndEndsOnOtherPixels";
}

std::string describe(const Case& c) {
    char text[240];
    if (c.call == Call::angle_arc) {
        std::snprintf(text, sizeof text, "AngleArc(%d, %d, %d, %d, %d) from %ld,%ld", static_cast<int>(c.from.x + 5),
                      static_cast<int>(c.from.y - 3), c.radius, c.start_angle, c.sweep_angle,
                      static_cast<long>(c.from.x), static_cast<long>(c.from.y));
    } else {
        std::snprintf(text, sizeof text, "%s(%ld, %ld, %ld, %ld, %ld, %ld, %ld, %ld) %s %s from %ld,%ld",
                      kCallNames[static_cast<int>(c.call)], static_cast<long>(c.box.left), static_cast<long>(c.box.top),
                      static_cast<long>(c.box.right), static_cast<long>(c.box.bottom), static_cast<long>(c.start.x),
                      static_cast<long>(c.start.y), static_cast<long>(c.end.x), static_cast<long>(c.end.y),
                      c.advanced ? "advanced" : "compatible", c.clockwise ? "clockwise" : "counterclockwise",
                      static_cast<long>(c.from.x), static_cast<long>(c.from.y));
    }
    return std::string(text) + " pen=" + std::to_string(c.pen) + " width=" + std::to_string(c.width) + " brush=" + std::to_string(c.brush) +
           " rop2=" + std::to_string(c.rop2) + (c.opaque ? " opaque" : " transparent") + probe::known_difference(
               known_difference_of(c));
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    description = describe(c);
    return draw(c, dc);
}

}  // namespace

const FigureFamily kArcFamily{"arc", draw_seeded_case, nullptr};
