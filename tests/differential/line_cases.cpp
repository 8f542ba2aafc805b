// Line cases: chains of LineTo, Polyline, PolylineTo and PolyPolyline through
// points on the canvas, beside it, far off it and at zero distance from the
// point before, drawn with every 1-pixel pen: CreatePen's styles, and
// ExtCreatePen's cosmetic styles (PS_ALTERNATE and user styles among them) and
// dashed geometric ones of width 0 and 1, on an opaque or transparent
// background.
//
// No solid geometric pen: Wine draws those as figures, even at width 0 or 1,
// covering a segment's end point on some slopes and not on others; they are
// for the polygon scan conversion that wide pens will have (see lines.cpp).
//
// Under Wine, a pen from ExtCreatePen leaves the gaps of its pattern alone on
// an opaque background, where the platform fills them as it documents for
// styled lines (the known Wine difference
// ExtendedCosmeticPenLeavesGapsInOpaqueMode): such pens are drawn on a
// transparent background only. Wine also aborts on a user style with an entry
// of zero (UserStyleWithZeroEntryAborts) and wraps a line whose extent does
// not fit in an int (LineLongerThanAnIntWraps), so entries are at least 1 and
// points stay within 2^27 of the origin, the device range the platform
// guarantees (Wine's lines reaching beyond it are at times a pixel off). Wine walks every pixel of a styled
// line, visible or not, so styled lines keep within 10^5 pixels, and it
// builds each dash of a geometric line as a figure of its own, so dashed
// geometric lines keep near the canvas.
//
// Options of its own:
//   --pen=K [--background=opaque|transparent] --points=X,Y,X,Y,... [--call=lineto|polyline|polylineto]
//                 one case given by hand: pen kind K (see kPenKinds), the points in order
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/differential/figure_family.h"
#include "tests/differential/polyline_calls.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

using Call = PolylineCall;

// Pen kinds: 0-5 CreatePen(style 0-5, width 0 or 1); 6-10 ExtCreatePen cosmetic
// styles 0-4; 11 cosmetic PS_ALTERNATE; 12 cosmetic PS_USERSTYLE; 13-17
// geometric styles 0-4 of width 0 or 1; 18 geometric PS_USERSTYLE.
constexpr int kPenKinds = 19;
constexpr int kGeometricSolid = 13;

struct Case {
    int pen = 0;
    int width = 1;  // CreatePen's and geometric pens' width: 0 or 1
    std::vector<DWORD> style;  // user styles' entries
    bool opaque = true;
    Call call = Call::polyline;
    std::vector<POINT> points;
    std::vector<DWORD> counts;  // PolyPolyline's polylines
};

bool extended_pen(int kind) { return kind >= 6; }

// How far from the canvas points may go.
enum class Reach { anywhere, within_100000, near_canvas };

int coordinate(Random& random, int low, int high, Reach reach) {
    const int kind = random.below(reach == Reach::anywhere ? 10 : reach == Reach::within_100000 ? 9 : 7);
    if (kind < 7) return random.between(low - 10, high + 10);
    if (kind < 9) return random.between(-100000, 100000);
    return random.between(-(1 << 27), 1 << 27);
}

POINT next_point(Random& random, const std::vector<POINT>& so_far, Reach reach) {
    // Some segments have no length.
    if (!so_far.empty() && random.below(10) == 0) return so_far.back();
    // Short segments near the last point, to test ties and short lines.
    if (!so_far.empty() && random.below(4) == 0) {
        const POINT last = so_far.back();
        return {last.x + random.between(-6, 6), last.y + random.between(-6, 6)};
    }
    return {coordinate(random, 0, probe::kCanvasWidth, reach), coordinate(random, 0, probe::kCanvasHeight, reach)};
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    Case c;
    do {
        c.pen = random.below(kPenKinds);
    } while (c.pen == kGeometricSolid);
    c.width = random.below(2);
    if (c.pen == 12 || c.pen == 18) {
        const int entries = random.between(1, 6);
        for (int i = 0; i < entries; ++i) c.style.push_back(static_cast<DWORD>(random.between(1, 6)));
    }
    c.opaque = !extended_pen(c.pen) && random.below(2) == 1;
    c.call = static_cast<Call>(random.below(4));
    int points = 0;
    switch (c.call) {
    case Call::line_to:
    case Call::polyline_to: points = random.between(2, 6); break;
    case Call::polyline: points = random.between(2, 6); break;
    case Call::poly_polyline: {
        const int polylines = random.between(1, 3);
        for (int i = 0; i < polylines; ++i) {
            c.counts.push_back(static_cast<DWORD>(random.between(2, 4)));
            points += static_cast<int>(c.counts.back());
        }
        break;
    }
    }
    const bool styled = c.pen != 0 && c.pen != PS_NULL && c.pen != 6 && c.pen != 13;
    const Reach reach = !styled ? Reach::anywhere : c.pen > 13 ? Reach::near_canvas : Reach::within_100000;
    for (int i = 0; i < points; ++i) c.points.push_back(next_point(random, c.points, reach));
    return c;
}

HPEN make_pen(const Case& c) {
    const COLORREF color = probe::kPenColor;
    if (c.pen < 6) return c.pen == PS_NULL ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(c.pen, c.width, color);
    LOGBRUSH brush{BS_SOLID, color, 0};
    if (c.pen <= 12) {
        const DWORD style = c.pen == 11 ? PS_ALTERNATE : c.pen == 12 ? PS_USERSTYLE : static_cast<DWORD>(c.pen - 6);
        return ExtCreatePen(PS_COSMETIC | style, 1, &brush, static_cast<DWORD>(c.style.size()),
                            c.style.empty() ? nullptr : c.style.data());
    }
    const DWORD style = c.pen == 18 ? PS_USERSTYLE : static_cast<DWORD>(c.pen - 13);
    return ExtCreatePen(PS_GEOMETRIC | style, static_cast<DWORD>(c.width), &brush, static_cast<DWORD>(c.style.size()),
                        c.style.empty() ? nullptr : c.style.data());
}

bool draw(const Case& c, HDC dc) {
    HPEN pen = make_pen(c);
    if (!pen) return false;
    HGDIOBJ old_pen = SelectObject(dc, pen);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    const bool drawn = draw_polyline_call(c.call, dc, c.points, c.counts);
    SelectObject(dc, old_pen);
    if (c.pen != PS_NULL) DeleteObject(pen);
    return drawn;
}

std::string describe(const Case& c) {
    std::string text = kPolylineCallNames[static_cast<int>(c.call)];
    text += " pen=" + std::to_string(c.pen) + " width=" + std::to_string(c.width);
    if (!c.style.empty()) {
        text += " style=";
        for (std::size_t i = 0; i < c.style.size(); ++i) text += (i ? "," : "") + std::to_string(c.style[i]);
    }
    text += c.opaque ? " opaque" : " transparent";
    if (!c.counts.empty()) {
        text += " counts=";
        for (std::size_t i = 0; i < c.counts.size(); ++i) text += (i ? "," : "") + std::to_string(c.counts[i]);
    }
    text += " points=";
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        text += (i ? "," : "") + std::to_string(c.points[i].x) + "," + std::to_string(c.points[i].y);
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
        if (probe::option_value(option, "--pen=", value)) {
            hand.pen = std::atoi(value.c_str()) % kPenKinds;
        } else if (probe::option_value(option, "--width=", value)) {
            hand.width = std::atoi(value.c_str());
        } else if (probe::option_value(option, "--style=", value)) {
            for (long entry : probe::numbers(value)) hand.style.push_back(static_cast<DWORD>(entry));
        } else if (probe::option_value(option, "--background=", value)) {
            hand.opaque = value != "transparent";
        } else if (probe::option_value(option, "--call=", value)) {
            hand.call = value == "lineto" ? Call::line_to : value == "polylineto" ? Call::polyline_to : Call::polyline;
        } else if (probe::option_value(option, "--points=", value)) {
            const std::vector<long> xy = probe::numbers(value);
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
                hand.points.push_back({static_cast<LONG>(xy[i]), static_cast<LONG>(xy[i + 1])});
            }
            by_hand = hand.points.size() >= 2;
        } else {
            std::fprintf(stderr, "figure_cases: unknown argument %s\n", option.c_str());
            return 2;
        }
    }
    if (!by_hand) return -1;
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

const FigureFamily kLineFamily{"line", draw_seeded_case, run_options};
