/*
 * draw_line on cases whose pixels were read off the platform: the rounding of
 * exact halves in every direction, short lines, lines reaching in from far
 * outside the canvas; then the pen's pattern, its phase and its gaps. Each
 * case is checked on the fast walk and on the reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::kBackground;
using testing::kPen;
using testing::TestCanvas;

constexpr std::uint32_t kGap = 0x00008000u;

using DrawLine = std::uint64_t (*)(const Canvas&, DevicePoint, DevicePoint, const LinePen&, std::uint64_t);
const std::pair<const char*, DrawLine> kDrawers[] = {{"fast", draw_line}, {"reference", draw_line_reference}};

LinePen solid_pen() {
    LinePen pen;
    pen.pixel = kPen;
    return pen;
}

LinePen dashed_pen(std::vector<std::uint64_t> runs, bool fill_gaps) {
    LinePen pen = solid_pen();
    pen.fill_gaps = fill_gaps;
    pen.gap_pixel = kGap;
    for (std::uint64_t run : runs) pen.runs[pen.run_count++] = run;
    return pen;
}

// The pen's pixels as "x,y" words in row order.
std::set<std::pair<int, int>> pen_pixels(const TestCanvas& canvas) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.at(x, y) == kPen) pixels.insert({x, y});
    return pixels;
}

std::set<std::pair<int, int>> parse(const char* text, int dx, int dy) {
    std::set<std::pair<int, int>> pixels;
    std::istringstream words(text);
    int x = 0;
    int y = 0;
    char comma = 0;
    while (words >> x >> comma >> y) pixels.insert({x + dx, y + dy});
    return pixels;
}

struct RuleCase {
    DevicePoint from;
    DevicePoint to;
    const char* pixels;  // as the platform draws them, relative to `from` when `relative`
    bool relative;
};

// Lines from (0, 0) are drawn from (20, 20); the others as given on a 200 x 200 canvas.
const RuleCase kRuleCases[] = {
    {{0, 0}, {2, 1}, "0,0 1,0", true},      // a half rounds up the screen...
    {{0, 0}, {-2, 1}, "-1,0 0,0", true},    // ...whichever way x runs
    {{0, 0}, {2, -1}, "1,-1 0,0", true},    // and also when y decreases
    {{0, 0}, {-2, -1}, "-1,-1 0,0", true},
    {{0, 0}, {1, 2}, "0,0 0,1", true},      // y-major: a half rounds to the left
    {{0, 0}, {-1, 2}, "0,0 -1,1", true},
    {{0, 0}, {1, -2}, "0,-1 0,0", true},
    {{0, 0}, {-1, -2}, "-1,-1 0,0", true},
    {{0, 0}, {6, 3}, "0,0 1,0 2,1 3,1 4,2 5,2", true},
    {{0, 0}, {-6, -3}, "-5,-3 -4,-2 -3,-2 -2,-1 -1,-1 0,0", true},
    {{0, 0}, {5, -2}, "4,-2 2,-1 3,-1 0,0 1,0", true},
    {{0, 0}, {-3, 5}, "0,0 -1,1 -1,2 -2,3 -2,4", true},
    {{0, 0}, {6, -1}, "3,-1 4,-1 5,-1 0,0 1,0 2,0", true},
    {{0, 0}, {4, 4}, "0,0 1,1 2,2 3,3", true},
    {{0, 0}, {1, 0}, "0,0", true},
    {{0, 0}, {0, 1}, "0,0", true},
    {{0, 0}, {0, 0}, "", true},
    {{172, 191}, {2147483642, 2147483647}, "172,191 173,192 174,193 175,194 176,195 177,196 178,197 179,198 180,199",
     false},
    {{1073741824, 2147483642}, {-22, 153}, "0,196 0,197 1,198 1,199", false},
};

TEST(LineRule, DrawsThePlatformsPixels) {
    for (const RuleCase& c : kRuleCases) {
        for (const auto& [name, draw] : kDrawers) {
            TestCanvas canvas(200, 200);
            const int shift = c.relative ? 20 : 0;
            draw(canvas.canvas(), {c.from.x + shift, c.from.y + shift}, {c.to.x + shift, c.to.y + shift}, solid_pen(),
                 0);
            EXPECT_EQ(pen_pixels(canvas), parse(c.pixels, shift, shift))
                << name << " from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        }
    }
}

// One row of a horizontal line as characters: '#' pen, 'b' gap, '.' untouched.
std::string row(const TestCanvas& canvas, int y) {
    std::string text;
    for (int x = 0; x < canvas.width(); ++x) {
        const std::uint32_t pixel = canvas.at(x, y);
        text += pixel == kPen ? '#' : pixel == kGap ? 'b' : pixel == kBackground ? '.' : '?';
    }
    return text;
}

TEST(LinePattern, RunsOnFromThePhaseGivenAndReturnsWhereItStopped) {
    for (const auto& [name, draw] : kDrawers) {
        TestCanvas canvas(16, 1);
        const LinePen pen = dashed_pen({3, 2}, true);
        std::uint64_t phase = draw(canvas.canvas(), {0, 0}, {4, 0}, pen, 0);
        EXPECT_EQ(phase, 4u) << name;
        phase = draw(canvas.canvas(), {4, 0}, {4, 0}, pen, phase);  // no pixels, no progress
        EXPECT_EQ(phase, 4u) << name;
        phase = draw(canvas.canvas(), {4, 0}, {12, 0}, pen, phase);
        EXPECT_EQ(phase, 2u) << name;
        EXPECT_EQ(row(canvas, 0), "###bb###bb##....") << name;
    }
}

TEST(LinePattern, TransparentGapsAndReverseLinesStartAtTheirFirstPoint) {
    for (const auto& [name, draw] : kDrawers) {
        TestCanvas canvas(12, 1);
        draw(canvas.canvas(), {11, 0}, {0, 0}, dashed_pen({2, 3}, false), 0);
        EXPECT_EQ(row(canvas, 0), ".#...##...##") << name;
    }
}

TEST(LinePattern, ZeroRunsAreSkippedAndAPatternOfNoLengthDrawsSolid) {
    for (const auto& [name, draw] : kDrawers) {
        TestCanvas skipping(8, 1);
        draw(skipping.canvas(), {0, 0}, {8, 0}, dashed_pen({2, 0, 0, 1}, true), 0);
        EXPECT_EQ(row(skipping, 0), "##b##b##") << name;
        TestCanvas solid(4, 1);
        draw(solid.canvas(), {0, 0}, {4, 0}, dashed_pen({0, 0}, true), 7);
        EXPECT_EQ(row(solid, 0), "####") << name;
    }
}

TEST(LinePattern, AClippedStartKeepsThePhaseOfTheWholeLine) {
    for (const auto& [name, draw] : kDrawers) {
        TestCanvas canvas(10, 1);
        draw(canvas.canvas(), {-7, 0}, {10, 0}, dashed_pen({18, 6}, true), 0);
        EXPECT_EQ(row(canvas, 0), "##########") << name;
        TestCanvas far(10, 1);
        // Pixel x is step 2^31 - 1 - x of the line: steps ...38 and ...39 (22
        // and 23 of the period) are its gap; the end point is left out.
        draw(far.canvas(), {2147483647, 0}, {0, 0}, dashed_pen({18, 6}, true), 0);
        EXPECT_EQ(row(far, 0), ".#######bb") << name;
    }
}

}  // namespace
}  // namespace kelvo::gdi
