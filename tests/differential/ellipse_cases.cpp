// Ellipse cases: boxes of every size class, partly off the canvas or given
// corner to corner the other way round, in both graphics modes, with and
// without a pen, over every brush kind.
//
// Under Wine an advanced-mode box more than two pixels across is given one
// pixel larger on the right and at the bottom: Wine leaves those edges out in
// that mode, where the platform includes them (the known Wine difference
// EllipseInAdvancedModeLeavesOutRightAndBottomEdges).
//
// Options of its own:
//   --box=L,T,R,B [--mode=compatible|advanced] [--pen=0|1] [--brush=K] [--background=opaque|transparent]
//                 one case given by hand
//   --grid=N      every box from 0 x 0 to N x N, row by row (with the hand-given mode, pen and brush)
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

struct Case {
    bool advanced = false;
    bool pen = true;
    int brush = 1;
    bool opaque = true;  // the background mode, for hatches
    RECT box{};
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

Case random_case(Random& random) {
    Case c;
    c.advanced = random.below(2) == 1;
    c.pen = random.below(4) != 0;
    c.brush = random.below(probe::kBrushKinds);
    c.opaque = random.below(2) == 1;
    const int width_class = random.below(5);
    // A thin box is thin one way only; otherwise the other side is of any class.
    const int height_class = width_class == 1 ? random.between(2, 4) : random.below(5);
    const int width = extent(random, width_class);
    const int height = extent(random, height_class);
    // Mostly on the canvas; large boxes and some others partly off it.
    const int left = random.between(-width / 2 - 10, probe::kCanvasWidth - width / 2 + 10);
    const int top = random.between(-height / 2 - 10, probe::kCanvasHeight - height / 2 + 10);
    c.box = {left, top, left + width, top + height};
    // Some boxes are given corner to corner the other way round.
    if (random.below(8) == 0) std::swap(c.box.left, c.box.right);
    if (random.below(8) == 0) std::swap(c.box.top, c.box.bottom);
    return c;
}

Case make_case(std::uint64_t seed, int index) {
    Random random = probe::random_for_case(seed, index);
    for (;;) {
        Case c = random_case(random);
        const long long width = std::llabs(static_cast<long long>(c.box.right) - c.box.left) + (c.advanced ? 1 : 0);
        const long long height = std::llabs(static_cast<long long>(c.box.bottom) - c.box.top) + (c.advanced ? 1 : 0);
        // An advanced-mode box with no width or height is one pixel across on
        // the platform, and Wine, leaving out the right or bottom edge, draws
        // nothing of it: no box handed to Wine draws that pixel alone.
        if (c.advanced && (width == 1 || height == 1)) continue;
        if (probe::curve_reaches_box_edges(width, height)) return c;
    }
}

bool draw(const Case& c, HDC dc) {
    HPEN pen = c.pen ? CreatePen(PS_SOLID, 1, probe::kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN));
    HBRUSH brush = probe::make_brush(c.brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    RECT box = c.box;
    if (c.advanced) {
        SetGraphicsMode(dc, GM_ADVANCED);
        // NOTE: Wine draws a box of at most two pixels across as a rectangle,
        // and then keeps its right and bottom edges as the platform does.
        box = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
               std::max(box.top, box.bottom)};
        const bool thin = box.right - box.left < 2 || box.bottom - box.top < 2;
        if (probe::running_under_wine() && !thin) {
            ++box.right;
            ++box.bottom;
        }
    }
    const bool drawn = pen && brush && Ellipse(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (c.pen) DeleteObject(pen);
    probe::delete_brush(c.brush, brush);
    return drawn;
}

std::string describe(const Case& c) {
    char text[160];
    std::snprintf(text, sizeof text, "Ellipse(%ld, %ld, %ld, %ld) %s pen=%d brush=%d %s", static_cast<long>(c.box.left),
                  static_cast<long>(c.box.top), static_cast<long>(c.box.right), static_cast<long>(c.box.bottom),
                  c.advanced ? "advanced" : "compatible", c.pen ? 1 : 0, c.brush, c.opaque ? "opaque" : "transparent");
    return text;
}

bool draw_seeded_case(std::uint64_t seed, int index, HDC dc, std::string& description) {
    const Case c = make_case(seed, index);
    description = describe(c);
    return draw(c, dc);
}

// Every box from 0 x 0 to grid x grid at (10, 10), each drawn row as its first column and symbols.
void print_grid(Case hand, int grid) {
    for (int w = 0; w <= grid; ++w) {
        for (int h = 0; h <= grid; ++h) {
            hand.box = {10, 10, 10 + w, 10 + h};
            probe::Canvas canvas;
            if (canvas.ready()) draw(hand, canvas.dc());
            const std::vector<std::uint32_t> pixels = canvas.ready() ? canvas.pixels() : std::vector<std::uint32_t>();
            std::printf("box %d %d\n", w, h);
            for (int y = 0; y < probe::kCanvasHeight && !pixels.empty(); ++y) {
                const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * probe::kCanvasWidth;
                int first = -1, last = -1;
                for (int x = 0; x < probe::kCanvasWidth; ++x) {
                    if (row[x] == probe::kUntouched) continue;
                    if (first < 0) first = x;
                    last = x;
                }
                if (first < 0) continue;
                std::printf("%d %d ", y, first);
                for (int x = first; x <= last; ++x) std::putchar(probe::symbol(row[x]));
                std::putchar('\n');
            }
        }
    }
}

int run_options(const std::vector<std::string>& options, bool dump_pixels) {
    Case hand;
    bool by_hand = false;
    int grid = 0;
    for (const std::string& option : options) {
        std::string value;
        if (probe::option_value(option, "--box=", value)) {
            int l = 0, t = 0, r = 0, b = 0;
            if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4) return 2;
            hand.box = {l, t, r, b};
            by_hand = true;
        } else if (probe::option_value(option, "--grid=", value)) {
            grid = std::atoi(value.c_str());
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
    if (grid > 0) {
        print_grid(hand, grid);
        return 0;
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

const FigureFamily kEllipseFamily{"ellipse", draw_seeded_case, run_options};
