/*
 * The fast stroke (outline, polygon fill) against draw_stroke_reference on
 * thousands of seeded random paths: open and closed, solid and dashed, round
 * and square caps, round joins, widths from half a pixel to 20, points
 * anywhere near small canvases (some bottom-up, some clipped). The outline
 * flattens circles and rounds its points to subpixels, so it can differ from
 * the exact distances only at sample points within a hair of the boundary:
 * every pixel the reference covers at a width a little smaller must be
 * covered, and every pixel covered must be one the reference covers at a
 * width a little larger. Nothing outside the clip may change.
 *
 * Flat ends are left to the outline's own tests: they do not move with the
 * width, so a sample point on one would be a tie either way.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/gdi/raster/stroke.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::kBackground;
using testing::kPen;
using testing::TestCanvas;

constexpr double kMargin = 1.0 / 64;

struct RandomStroke {
    int width = 0;
    int height = 0;
    bool bottom_up = false;
    int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    std::vector<StrokePoint> points;
    bool closed = false;
    StrokeStyle style;
    std::vector<double> dashes;

    std::string describe() const {
        std::string text = "canvas " + std::to_string(width) + "x" + std::to_string(height) +
                           " width " + std::to_string(style.width) + (closed ? " closed" : "") +
                           (style.cap == StrokeCap::square ? " square" : " round") + " dashes";
        for (double d : dashes) text += " " + std::to_string(d);
        text += " points";
        for (const StrokePoint& p : points) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        return text;
    }
};

class StrokeMaker {
public:
    explicit StrokeMaker(std::uint32_t seed) : random_(seed) {}

    RandomStroke make() {
        RandomStroke s;
        s.width = between(1, 40);
        s.height = between(1, 40);
        s.bottom_up = between(0, 2) == 0;
        if (between(0, 1) == 0) {
            s.clip_left = between(0, s.width - 1);
            s.clip_right = between(s.clip_left, s.width);
            s.clip_top = between(0, s.height - 1);
            s.clip_bottom = between(s.clip_top, s.height);
        } else {
            s.clip_right = s.width;
            s.clip_bottom = s.height;
        }
        const int count = between(1, 6);
        for (int i = 0; i < count; ++i) {
            // Half the points on whole pixels, where ties are most likely.
            const bool whole = between(0, 1) == 0;
            const double x = whole ? between(-10, s.width + 10) : real(-10, s.width + 10);
            const double y = whole ? between(-10, s.height + 10) : real(-10, s.height + 10);
            s.points.push_back({x, y});
        }
        s.closed = between(0, 3) == 0;
        s.style.width = between(0, 3) == 0 ? real(0.5, 20) : between(1, 20);
        s.style.cap = between(0, 1) == 0 ? StrokeCap::round : StrokeCap::square;
        s.style.join = StrokeJoin::round;
        if (between(0, 1) == 0) {
            const int runs = 2 * between(1, 3);
            for (int i = 0; i < runs; ++i) s.dashes.push_back(between(0, 12));
        }
        return s;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    std::mt19937 random_;
};

void draw_case(const RandomStroke& s, TestCanvas& canvas, double width_change, bool reference) {
    canvas.clip(s.clip_left, s.clip_top, s.clip_right, s.clip_bottom);
    StrokeStyle style = s.style;
    style.width += width_change;
    style.dashes = s.dashes.data();
    style.dash_count = static_cast<int>(s.dashes.size());
    const StrokePath path{s.points.data(), s.points.size(), s.closed};
    if (reference) {
        draw_stroke_reference(canvas.canvas(), &path, 1, style, testing::solid(kPen));
    } else {
        draw_stroke(canvas.canvas(), &path, 1, style, testing::solid(kPen));
    }
}

TEST(StrokeCrossCheck, OutlineFillLiesBetweenTheReferencesNarrowerAndWider) {
    StrokeMaker maker(20261217);
    int differing = 0;
    for (int i = 0; i < 5000 && differing < 5; ++i) {
        const RandomStroke s = maker.make();
        TestCanvas inner(s.width, s.height, s.bottom_up);
        TestCanvas fast(s.width, s.height, s.bottom_up);
        TestCanvas outer(s.width, s.height, s.bottom_up);
        draw_case(s, inner, -kMargin, true);
        draw_case(s, fast, 0, false);
        draw_case(s, outer, kMargin, true);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const bool in_clip = x >= s.clip_left && x < s.clip_right && y >= s.clip_top && y < s.clip_bottom;
                const std::uint32_t drawn = fast.at(x, y);
                const bool wrong = (!in_clip && drawn != kBackground) || (inner.at(x, y) == kPen && drawn != kPen) ||
                                   (drawn == kPen && outer.at(x, y) != kPen);
                if (wrong) {
                    ++differing;
                    ADD_FAILURE() << "case " << i << " pixel " << x << "," << y << ": " << s.describe();
                    y = s.height;
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
