// Bézier cases: PolyBezier and PolyBezierTo of one to three curves through
// points on the canvas, near one another (tight bends, cusps, loops) and off
// the canvas, with solid, dashed and dotted pens on both backgrounds, pens 2
// to 12 wide now and then, and every binary raster operation now and then.
//
// Wine flattens curves into other segments than the stand-in, so many cases
// differ by a few pixels a pixel apart (BezierFlattenedIntoOtherSegments);
// wide pens' bands lie wider on one side (SlantedWideLineIsWiderOnOneSide).
// The current position is not part of a case: Wine moves it for PolyBezier
// too (PolyBezierMovesTheCurrentPosition).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

constexpr int kPenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT};

struct Case {
    bool to = false;  // PolyBezierTo, from the first point as the current position
    int pen = 0;
    int width = 1;
    int rop2 = R2_COPYPEN;
    bool opaque = true;
    std::vector<POINT> points;  // 1 + 3n
};

POINT next_point(Random& random, const std::vector<POINT>& so_far) {
    if (!so_far.empty() && random.below(3) == 0) {
        const POINT last = so_far.back();
        return {last.x + random.between(-12, 12), last.y + random.between(-12, 12)};
    }
    if (random.below(12) == 0) return {random.between(-2000, 2000), random.between(-2000, 2000)};
    return {random.between(-20, probe::kCanvasWidth + 20), random.between(-20, probe::kCanvasHeight + 20)};
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    Case c;
    c.to = random.below(2) == 1;
    c.pen = random.below(3) == 0 ? random.below(4) : 0;
    c.rop2 = random.below(4) == 0 ? random.between(R2_BLACK, R2_WHITE) : R2_COPYPEN;
    c.opaque = random.below(2) == 1;
    const int curves = random.between(1, 3);
    for (int i = 0; i < 1 + 3 * curves; ++i) c.points.push_back(next_point(random, c.points));
    c.width = random.below(4) == 0 ? random.between(2, 12) : 1;
    return c;
}

bool draw(const Case& c, HDC dc) {
    HPEN pen = CreatePen(kPenStyles[c.pen], c.width, probe::kPenColor);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    SetROP2(dc, c.rop2);
    const DWORD count = static_cast<DWORD>(c.points.size());
    bool drawn = false;
    if (c.to) {
        drawn = MoveToEx(dc, c.points[0].x, c.points[0].y, nullptr) && PolyBezierTo(dc, c.points.data() + 1, count - 1);
    } else {
        drawn = PolyBezier(dc, c.points.data(), count) != 0;
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    return drawn;
}

std::string describe(const Case& c) {
    std::string text = c.to ? "PolyBezierTo" : "PolyBezier";
    text += " pen=" + std::to_string(c.pen) + " width=" + std::to_string(c.width) + " rop2=" + std::to_string(c.rop2) + (c.opaque ? " opaque" : " transparent");
    text += " points=";
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        text += (i ? "," : "") + std::to_string(c.points[i].x) + "," + std::to_string(c.points[i].y);
    }
    // Every curve may be cut into other segments under Wine, and a wide pen's band lies wider on one side.
    return text + probe::known_difference(c.width > 1 ? "SlantedWideLineIsWiderOnOneSide"
                                                      : "BezierFlattenedIntoOtherSegments");
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    description = describe(c);
    return draw(c, dc);
}

}  // namespace

const FigureFamily kBezierFamily{"bezier", draw_seeded_case, nullptr};
