/*
 * The fast draw_line against draw_line_reference, pixel for pixel, on
 * thousands of seeded random lines: short ones on and around small canvases,
 * long ones reaching in from anywhere in the int range, every direction,
 * clip rectangles (some reaching past the canvas), bottom-up canvases, solid
 * and dashed pens with gaps filled or left, and phases carried in. Pixels
 * outside the clip are compared too, so a stray write shows up as a
 * difference; the returned phases must agree as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

struct RandomLine {
    int width = 0;
    int height = 0;
    bool bottom_up = false;
    int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    DevicePoint from;
    DevicePoint to;
    LinePen pen;
    std::uint64_t phase = 0;

    std::string describe() const {
        return "canvas " + std::to_string(width) + "x" + std::to_string(height) + (bottom_up ? " bottom-up" : "") +
               " clip " + std::to_string(clip_left) + "," + std::to_string(clip_top) + ".." +
               std::to_string(clip_right) + "," + std::to_string(clip_bottom) + " line " + std::to_string(from.x) +
               "," + std::to_string(from.y) + " to " + std::to_string(to.x) + "," + std::to_string(to.y) + " runs " +
               std::to_string(pen.run_count) + " phase " + std::to_string(phase);
    }
};

class LineMaker {
public:
    explicit LineMaker(std::uint32_t seed) : random_(seed) {}

    RandomLine make() {
        RandomLine line;
        line.width = between(1, 40);
        line.height = between(1, 40);
        line.bottom_up = chance(30);
        line.clip_left = between(-3, line.width - 1);
        line.clip_right = between(line.clip_left, line.width + 3);
        line.clip_top = between(-3, line.height - 1);
        line.clip_bottom = between(line.clip_top, line.height + 3);
        if (chance(50)) {
            line.clip_left = line.clip_top = 0;
            line.clip_right = line.width;
            line.clip_bottom = line.height;
        }
        line.from = point(line);
        line.to = point(line);
        if (chance(10)) line.to = {line.from.x + between(-1, 1), line.from.y + between(-1, 1)};
        line.pen.pixel = 0x00FFFFFFu;
        if (chance(60)) {
            line.pen.run_count = 2 * between(1, 4);
            for (int i = 0; i < line.pen.run_count; ++i) line.pen.runs[i] = static_cast<std::uint64_t>(between(0, 7));
            line.pen.fill_gaps = chance(50);
            line.pen.gap_pixel = 0x00008000u;
            line.phase = chance(50) ? 0 : static_cast<std::uint64_t>(between(0, INT_MAX));
        }
        return line;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return between(0, 99) < percent; }

    DevicePoint point(const RandomLine& line) {
        const int kind = between(0, 99);
        if (kind < 60) return {between(-10, line.width + 10), between(-10, line.height + 10)};
        if (kind < 80) return {between(-100'000, 100'000), between(-100'000, 100'000)};
        return {between(INT_MIN, INT_MAX), between(INT_MIN, INT_MAX)};
    }

    std::mt19937 random_;
};

TEST(LineCrossCheck, FastWalkMatchesReference) {
    LineMaker maker(20261216);
    int differing = 0;
    for (int i = 0; i < 20000 && differing < 5; ++i) {
        const RandomLine line = maker.make();
        TestCanvas fast(line.width, line.height, line.bottom_up);
        TestCanvas reference(line.width, line.height, line.bottom_up);
        fast.clip(line.clip_left, line.clip_top, line.clip_right, line.clip_bottom);
        reference.clip(line.clip_left, line.clip_top, line.clip_right, line.clip_bottom);
        const std::uint64_t fast_phase = draw_line(fast.canvas(), line.from, line.to, line.pen, line.phase);
        const std::uint64_t reference_phase =
            draw_line_reference(reference.canvas(), line.from, line.to, line.pen, line.phase);
        if (fast.logical() != reference.logical() || fast_phase != reference_phase) {
            ++differing;
            ADD_FAILURE() << "case " << i << ": " << line.describe();
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
