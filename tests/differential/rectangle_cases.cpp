// Rectangle cases: Rectangle, FillRect, FrameRect, PatBlt (each raster
// operation), InvertRect and RoundRect over boxes of every size class, partly
// off the canvas, given corner to corner the other way round or empty, in
// both graphics modes, with and without a pen, over every brush kind and both
// background modes. Pens are one pixel wide.
//
// RoundRect steers around two known Wine differences: see round_rect_box and
// make_case.
//
// Options of its own:
//   --call=rectangle|fillrect|framerect|patblt|invertrect|roundrect --box=L,T,R,B
//       [--mode=compatible|advanced] [--pen=0|1] [--brush=K] [--background=opaque|transparent]
//       [--rop=patcopy|patinvert|dstinvert|blackness|whiteness] [--corner=W,H]
//                 one case given by hand (PatBlt takes L, T as its corner and R - L, B - T as its size)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

using probe::Random;

enum class Call { rectangle, fill_rect, frame_rect, pat_blt, invert_rect, round_rect };
constexpr int kCalls = 6;
const char* const kCallNames[kCalls] = {"rectangle", "fillrect", "framerect", "patblt", "invertrect", "roundrect"};

constexpr DWORD kRops[] = {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
constexpr int kRopCount = 5;
const char* const kRopNames[kRopCount] = {"patcopy", "patinvert", "dstinvert", "blackness", "whiteness"};

struct Case {
    Call call = Call::rectangle;
    int rop = 0;  // index into kRops
    bool advanced = false;
    bool pen = true;
    int brush = 1;
    bool opaque = true;  // the background mode, for hatches
    RECT box{};
    int corner_width = 0;  // RoundRect's ellipse
    int corner_height = 0;
};

// The extent of one side of a box for a size class: empty or tiny, small, medium or large.
int extent(Random& random, int size_class) {
    switch (size_class) {
    case 0: return random.between(0, 4);
    case 1: return random.between(5, 40);
    case 2: return random.between(41, 150);
    default: return random.between(151, 3000);
    }
}

Case random_case(Random& random) {
    Case c;
    c.call = static_cast<Call>(random.below(kCalls));
    c.rop = random.below(kRopCount);
    c.advanced = random.below(2) == 1;
    c.pen = random.below(4) != 0;
    c.brush = random.below(probe::kBrushKinds);
    c.opaque = random.below(2) == 1;
    const int width = extent(random, random.below(4));
    const int height = extent(random, random.below(4));
    // Mostly on the canvas; large boxes and some others partly off it.
    const int left = random.between(-width / 2 - 10, probe::kCanvasWidth - width / 2 + 10);
    const int top = random.between(-height / 2 - 10, probe::kCanvasHeight - height / 2 + 10);
    c.box = {left, top, left + width, top + height};
    // Some boxes are given corner to corner the other way round.
    if (random.below(8) == 0) std::swap(c.box.left, c.box.right);
    if (random.below(8) == 0) std::swap(c.box.top, c.box.bottom);
    // Corners up to a little more than the box, to see them clamped.
    c.corner_width = random.between(0, width + 4);
    c.corner_height = random.between(0, height + 4);
    return c;
}

// RoundRect's device box, and its corner held within it, in pixels.
struct RoundedBox {
    long long width = 0;
    long long height = 0;
    long long corner_width = 0;
    long long corner_height = 0;

    // Corners of at most two pixels either way are square: the figure is a rectangle.
    bool square() const { return corner_width <= 2 || corner_height <= 2; }
};

RoundedBox rounded_box(const Case& c) {
    RoundedBox rounded;
    rounded.width = std::llabs(static_cast<long long>(c.box.right) - c.box.left) + (c.advanced ? 1 : 0);
    rounded.height = std::llabs(static_cast<long long>(c.box.bottom) - c.box.top) + (c.advanced ? 1 : 0);
    rounded.corner_width = std::min<long long>(c.corner_width, rounded.width);
    rounded.corner_height = std::min<long long>(c.corner_height, rounded.height);
    return rounded;
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    for (;;) {
        Case c = random_case(random);
        if (c.call != Call::round_rect) return c;
        // The corner's curve must reach its box's top and bottom rows, as for
        // the ellipse (probe::curve_reaches_box_edges).
        const RoundedBox rounded = rounded_box(c);
        // An advanced-mode box with no width or height is one pixel across on
        // the platform, and Wine draws nothing of it (as for the ellipse): no
        // such box is handed to Wine.
        if (c.advanced && (rounded.width == 1 || rounded.height == 1)) continue;
        if (rounded.square() || probe::curve_reaches_box_edges(rounded.corner_width, rounded.corner_height)) return c;
    }
}

// The box handed to RoundRect. Under Wine an advanced-mode box with rounded
// corners is given one pixel larger on the right and at the bottom: Wine
// leaves those edges out in that mode, where the platform includes them (the
// known Wine difference RoundRectInAdvancedModeLeavesOutRightAndBottomEdges).
// With square corners Wine keeps them, as for Rectangle.
RECT round_rect_box(const Case& c) {
    RECT box = c.box;
    if (!c.advanced || !probe::running_under_wine() || rounded_box(c).square()) return box;
    box = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
           std::max(box.top, box.bottom)};
    ++box.right;
    ++box.bottom;
    return box;
}

bool draw_call(const Case& c, HDC dc, HBRUSH brush) {
    const RECT& b = c.box;
    switch (c.call) {
    case Call::rectangle: return Rectangle(dc, b.left, b.top, b.right, b.bottom) != 0;
    case Call::fill_rect: return FillRect(dc, &b, brush) != 0;
    case Call::frame_rect: return FrameRect(dc, &b, brush) != 0;
    case Call::pat_blt: return PatBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, kRops[c.rop]) != 0;
    case Call::invert_rect: return InvertRect(dc, &b) != 0;
    case Call::round_rect: {
        const RECT r = round_rect_box(c);
        return RoundRect(dc, r.left, r.top, r.right, r.bottom, c.corner_width, c.corner_height) != 0;
    }
    }
    return false;
}

bool draw(const Case& c, HDC dc) {
    HPEN pen = c.pen ? CreatePen(PS_SOLID, 1, probe::kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    if (c.advanced) SetGraphicsMode(dc, GM_ADVANCED);
    const bool drawn = pen && brush && draw_call(c, dc, brush);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (c.pen) DeleteObject(pen);
    probe::delete_brush(c.brush, brush);
    return drawn;
}

std::string describe(const Case& c) {
    char text[200];
    const RECT& b = c.box;
    int length = std::snprintf(text, sizeof text, "%s(%ld, %ld, %ld, %ld)", kCallNames[static_cast<int>(c.call)],
                               static_cast<long>(b.left), static_cast<long>(b.top), static_cast<long>(b.right),
                               static_cast<long>(b.bottom));
    if (c.call == Call::pat_blt) {
        length += std::snprintf(text + length, sizeof text - length, " %s", kRopNames[c.rop]);
    } else if (c.call == Call::round_rect) {
        length += std::snprintf(text + length, sizeof text - length, " corner=%d,%d", c.corner_width, c.corner_height);
    }
    std::snprintf(text + length, sizeof text - length, " %s pen=%d brush=%d %s", c.advanced ? "advanced" : "compatible",
                  c.pen ? 1 : 0, c.brush, c.opaque ? "opaque" : "transparent");
    return text;
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    description = describe(c);
    return draw(c, dc);
}

// The index of `value` among `names`, or -1.
int index_of(const std::string& value, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (value == names[i]) return i;
    }
    return -1;
}

int run_options(const std::vector<std::string>& options, bool dump_pixels) {
    Case hand;
    bool by_hand = false;
    for (const std::string& option : options) {
        std::string value;
        if (probe::option_value(option, "--box=", value)) {
            int l = 0, t = 0, r = 0, b = 0;
            if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4) return 2;
            hand.box = {l, t, r, b};
            by_hand = true;
        } else if (probe::option_value(option, "--call=", value)) {
            const int call = index_of(value, kCallNames, kCalls);
            if (call < 0) return 2;
            hand.call = static_cast<Call>(call);
        } else if (probe::option_value(option, "--rop=", value)) {
            hand.rop = index_of(value, kRopNames, kRopCount);
            if (hand.rop < 0) return 2;
        } else if (probe::option_value(option, "--corner=", value)) {
            if (std::sscanf(value.c_str(), "%d,%d", &hand.corner_width, &hand.corner_height) != 2) return 2;
        } else if (probe::option_value(option, "--mode=", value)) {
            hand.advanced = value == "advanced";
        } else if (probe::option_value(option, "--pen=", value)) {
            hand.pen = std::atoi(value.c_str()) != 0;
        } else if (probe::option_value(option, "--brush=", value)) {
            hand.brush = std::atoi(value.c_str()) % probe::kBrushKinds;
        } else if (probe::option_value(option, "--background=", value)) {
            hand.opaque = value != "transparent";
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

const FigureFamily kRectangleFamily{"rectangle", draw_seeded_case, run_options};
