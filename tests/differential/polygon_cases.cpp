// Polygon cases: Polygon and PolyPolygon of seeded random polygons of 3 to 12
// points (some of 2), self-intersecting as random points are, some
// degenerate (repeated points, points on the line through the two before,
// every point on one line), some reaching far off the canvas, in either fill
// mode, with every brush kind, a 1-pixel pen (solid or dashed) or none, under
// every binary raster operation, on an opaque or transparent background. Some
// are drawn under a world transform that scales and moves them, with a pen of
// width 0 that stays one pixel wide.
//
// Points stay within 2^27 of the origin, the device range the platform
// guarantees, and mostly far closer (see random_point).
//
// Options of its own:
//   --points=X,Y,X,Y,... [--counts=N,N,...] [--mode=alternate|winding] [--pen=K] [--brush=K]
//       [--rop=R] [--background=opaque|transparent]
//                 one case given by hand (pen kinds: see kPenStyles; no transform)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

// Pen kinds: CreatePen styles, the last one no pen at all.
constexpr int kPenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_NULL};
constexpr int kPenKinds = 5;
constexpr int kNoPen = 4;

struct Case {
    std::vector<POINT> points;
    std::vector<INT> counts;  // more than one: PolyPolygon
    int fill_mode = ALTERNATE;
    int pen = 0;
    int brush = 1;
    int rop2 = R2_COPYPEN;
    bool opaque = true;
    bool transformed = false;
    XFORM transform{1, 0, 0, 1, 0, 0};
};

POINT random_point(Random& random) {
    const int kind = random.below(1000);
    if (kind < 840) {
        return {random.between(-20, probe::kCanvasWidth + 20), random.between(-20, probe::kCanvasHeight + 20)};
    }
    if (kind < 995) {
        return {random.between(-3000, 3000), random.between(-3000, 3000)};
    }
    // NOTE: few and not too far: Wine walks every row of a polygon, visible
    // or not, and 2^22 rows take it a tenth of a second.
    constexpr int kFar = 1 << 22;
    return {random.between(-kFar, kFar), random.between(-kFar, kFar)};
}

void add_polygon(Random& random, Case& c) {
    const int count = random.below(20) == 0 ? 2 : random.between(3, 12);
    const int shape = random.below(20);
    const std::size_t start = c.points.size();
    for (int i = 0; i < count; ++i) {
        const int kind = random.below(100);
        const std::size_t at = c.points.size();
        if (shape == 0 && i >= 2) {
            // Every point on the line through the first two: no area at all.
            const POINT a = c.points[start];
            const POINT b = c.points[start + 1];
            const int k = random.between(-2, 3);
            c.points.push_back({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
        } else if (at > start && kind < 10) {
            c.points.push_back(c.points.back());
        } else if (at > start + 1 && kind < 20) {
            // On the line through the two points before, ahead or doubling back.
            const POINT a = c.points[at - 2];
            const POINT b = c.points[at - 1];
            const int k = random.between(-1, 2);
            c.points.push_back({b.x + (b.x - a.x) * k, b.y + (b.y - a.y) * k});
        } else {
            c.points.push_back(random_point(random));
        }
    }
    // Multiples of far points may have left the device range: pulled back in.
    for (std::size_t i = start; i < c.points.size(); ++i) {
        constexpr long kLimit = 1 << 27;
        POINT& p = c.points[i];
        if (p.x > kLimit || p.x < -kLimit || p.y > kLimit || p.y < -kLimit) p = random_point(random);
    }
    c.counts.push_back(count);
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    Case c;
    const int polygons = random.below(10) < 7 ? 1 : random.between(2, 4);
    for (int i = 0; i < polygons; ++i) add_polygon(random, c);
    c.fill_mode = random.below(2) == 0 ? ALTERNATE : WINDING;
    c.pen = random.below(3) == 0 ? kNoPen : random.below(4) == 0 ? random.between(1, 3) : 0;
    c.brush = random.below(probe::kBrushKinds);
    c.rop2 = random.below(2) == 0 ? R2_COPYPEN : random.between(1, 16);
    c.opaque = random.below(2) == 0;
    if (random.below(8) == 0) {
        // Scales of a half to three, either way round, and a shift; points kept near the canvas.
        static const float kScales[] = {0.5f, 1.5f, 2.0f, 3.0f, -1.0f, -2.5f};
        c.transformed = true;
        c.transform.eM11 = kScales[random.below(6)];
        c.transform.eM22 = kScales[random.below(6)];
        c.transform.eDx = static_cast<float>(random.between(-40, 200)) + (random.below(2) == 0 ? 0.0f : 0.25f);
        c.transform.eDy = static_cast<float>(random.between(-40, 160)) + (random.below(2) == 0 ? 0.0f : 0.75f);
        for (POINT& p : c.points) p = {random.between(-60, 120), random.between(-60, 100)};
    }
    return c;
}

bool draw(const Case& c, HDC dc) {
    const bool has_pen = c.pen != kNoPen;
    // NOTE: width 0, a pen that stays one pixel wide under any transform.
    HPEN pen = has_pen ? CreatePen(kPenStyles[c.pen], 0, probe::kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    bool drawn = SetPolyFillMode(dc, c.fill_mode) != 0 && SetROP2(dc, c.rop2) != 0;
    if (c.transformed) {
        drawn = drawn && SetGraphicsMode(dc, GM_ADVANCED) != 0 && SetWorldTransform(dc, &c.transform) != FALSE;
    }
    if (c.counts.size() == 1) {
        drawn = drawn && Polygon(dc, c.points.data(), c.counts[0]) != FALSE;
    } else {
        drawn = drawn && PolyPolygon(dc, c.points.data(), c.counts.data(), static_cast<int>(c.counts.size())) != FALSE;
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (has_pen) DeleteObject(pen);
    probe::delete_brush(c.brush, brush);
    return pen && brush && drawn;
}

std::string describe(const Case& c) {
    std::string text = c.counts.size() == 1 ? "Polygon" : "PolyPolygon";
    std::size_t at = 0;
    for (const INT count : c.counts) {
        text += " [";
        for (INT i = 0; i < count; ++i, ++at) {
            text += (i == 0 ? "" : " ") + std::to_string(c.points[at].x) + "," + std::to_string(c.points[at].y);
        }
        text += "]";
    }
    char rest[160];
    std::snprintf(rest, sizeof rest, " %s pen=%d brush=%d rop2=%d %s", c.fill_mode == WINDING ? "winding" : "alternate",
                  c.pen, c.brush, c.rop2, c.opaque ? "opaque" : "transparent");
    text += rest;
    if (c.transformed) {
        std::snprintf(rest, sizeof rest, " transform=%g,%g,%g,%g", c.transform.eM11, c.transform.eM22,
                      c.transform.eDx, c.transform.eDy);
        text += rest;
    }
    return text;
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    description = describe(c);
    return draw(c, dc);
}

int run_options(const std::vector<std::string>& options, bool dump_pixels) {
    Case hand;
    bool by_hand = false;
    for (const std::string& option : options) {
        std::string value;
        if (probe::option_value(option, "--points=", value)) {
            const std::vector<long> values = probe::numbers(value);
            if (values.size() % 2 != 0) return 2;
            for (std::size_t i = 0; i < values.size(); i += 2) hand.points.push_back({static_cast<LONG>(values[i]), static_cast<LONG>(values[i + 1])});
            by_hand = true;
        } else if (probe::option_value(option, "--counts=", value)) {
            for (const long count : probe::numbers(value)) hand.counts.push_back(static_cast<INT>(count));
        } else if (probe::option_value(option, "--mode=", value)) {
            hand.fill_mode = value == "winding" ? WINDING : ALTERNATE;
        } else if (probe::option_value(option, "--pen=", value)) {
            hand.pen = std::atoi(value.c_str()) % kPenKinds;
        } else if (probe::option_value(option, "--brush=", value)) {
            hand.brush = std::atoi(value.c_str()) % probe::kBrushKinds;
        } else if (probe::option_value(option, "--rop=", value)) {
            hand.rop2 = std::atoi(value.c_str());
        } else if (probe::option_value(option, "--background=", value)) {
            hand.opaque = value != "transparent";
        } else {
            std::fprintf(stderr, "figure_cases: unknown argument %s\n", option.c_str());
            return 2;
        }
    }
    if (!by_hand) return -1;
    if (hand.counts.empty()) hand.counts.push_back(static_cast<INT>(hand.points.size()));
    probe::Canvas canvas;
    if (!canvas.ready()) return 1;
    const bool drawn = draw(hand, canvas.dc());
    const std::vector<std::uint32_t> pixels = canvas.pixels();
    std::printf("0 %016llx %s%s\n", static_cast<unsigned long long>(probe::hash_of(pixels)), describe(hand).c_str(),
                drawn ? "" : " (failed)");
    if (dump_pixels) probe::dump(pixels);
    return 0;
}

}  // namespace

const FigureFamily kPolygonFamily{"polygon", draw_seeded_case, run_options};
