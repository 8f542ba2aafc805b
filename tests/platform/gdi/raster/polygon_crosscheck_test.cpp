/*
 * The fast fill_polygons against fill_polygons_reference, pixel for pixel, on
 * seeded random cases: one to four polygons of 3 to 12 points each, on whole
 * pixels or anywhere between them, some with repeated or collinear points,
 * some reaching far off the canvas or to the coordinate limit, both fill
 * rules, solid and tiled (masked) paints, clip rectangles reaching past the
 * canvas and bottom-up canvases. Pixels outside the clip are compared too,
 * so a stray write shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

struct RandomCase {
    int width = 0;
    int height = 0;
    bool bottom_up = false;
    int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    std::vector<FixedPoint> points;
    std::vector<int> counts;
    FillRule rule = FillRule::alternate;
    Paint paint;
    std::vector<std::uint32_t> tile;
    std::vector<std::uint8_t> mask;

    std::string describe() const {
        std::string text = "canvas " + std::to_string(width) + "x" + std::to_string(height) +
                           (bottom_up ? " bottom-up" : "") + " clip " + std::to_string(clip_left) + "," +
                           std::to_string(clip_top) + ".." + std::to_string(clip_right) + "," +
                           std::to_string(clip_bottom) +
                           (rule == FillRule::alternate ? " alternate" : " winding") + " polygons";
        std::size_t at = 0;
        for (const int count : counts) {
            text += " [";
            for (int i = 0; i < count; ++i, ++at) {
                text += " (" + std::to_string(points[at].x) + "," + std::to_string(points[at].y) + ")";
            }
            text += " ]";
        }
        return text;
    }
};

class CaseMaker {
public:
    explicit CaseMaker(std::uint32_t seed) : random_(seed) {}

    RandomCase make() {
        RandomCase test;
        test.width = between(1, 40);
        test.height = between(1, 40);
        test.bottom_up = chance(30);
        test.clip_left = test.clip_top = 0;
        test.clip_right = test.width;
        test.clip_bottom = test.height;
        if (chance(40)) {
            test.clip_left = between(-3, test.width - 1);
            test.clip_right = between(test.clip_left, test.width + 3);
            test.clip_top = between(-3, test.height - 1);
            test.clip_bottom = between(test.clip_top, test.height + 3);
        }
        test.rule = chance(50) ? FillRule::alternate : FillRule::winding;
        const int polygons = chance(70) ? 1 : between(2, 4);
        for (int i = 0; i < polygons; ++i) {
            add_polygon(test);
        }
        make_paint(test);
        return test;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::int64_t between64(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
    }
    bool chance(int percent) { return between(0, 99) < percent; }

    FixedPoint make_point(const RandomCase& test, bool whole_pixels) {
        const int kind = between(0, 99);
        if (kind < 85) {
            const int x = between(-10, test.width + 10);
            const int y = between(-10, test.height + 10);
            if (whole_pixels) {
                return fixed_point(x, y);
            }
            return {between64(-2560, std::int64_t{test.width + 10} << kSubpixelBits),
                    between64(-2560, std::int64_t{test.height + 10} << kSubpixelBits)};
        }
        if (kind < 95) {
            // Far off the canvas, with edges through it now and then.
            return fixed_point(between(-3'000'000, 3'000'000), between(-3'000'000, 3'000'000));
        }
        // At and past the coordinate limit.
        const std::int64_t huge = kCoordinateLimit * 2;
        return {between64(-huge, huge), between64(-huge, huge)};
    }

    void add_polygon(RandomCase& test) {
        const bool whole_pixels = chance(70);
        const int count = between(3, 12);
        for (int i = 0; i < count; ++i) {
            const int kind = between(0, 99);
            if (i > 0 && kind < 10) {
                test.points.push_back(test.points.back());  // a repeated point
            } else if (i > 1 && kind < 18) {
                // On the line through the two points before: collinear, maybe doubling back.
                const FixedPoint a = test.points[test.points.size() - 2];
                const FixedPoint b = test.points.back();
                const int factor = between(-1, 2);
                test.points.push_back({b.x + (b.x - a.x) * factor / 2, b.y + (b.y - a.y) * factor / 2});
            } else {
                test.points.push_back(make_point(test, whole_pixels));
            }
        }
        test.counts.push_back(count);
    }

    void make_paint(RandomCase& test) {
        if (chance(60)) {
            test.paint.kind = Paint::Kind::solid;
            test.paint.pixel = 0x000000FFu;
            return;
        }
        const int tile_width = between(1, 9);
        const int tile_height = between(1, 9);
        test.tile.resize(static_cast<std::size_t>(tile_width * tile_height));
        for (std::size_t i = 0; i < test.tile.size(); ++i) {
            test.tile[i] = 0x00A00000u + static_cast<std::uint32_t>(i);
        }
        if (chance(50)) {
            test.mask.resize(test.tile.size());
            for (auto& bit : test.mask) {
                bit = static_cast<std::uint8_t>(chance(40) ? 1 : 0);
            }
        }
        test.paint.kind = Paint::Kind::tile;
        test.paint.tile = test.tile.data();
        test.paint.mask = test.mask.empty() ? nullptr : test.mask.data();
        test.paint.tile_width = tile_width;
        test.paint.tile_height = tile_height;
        test.paint.origin_x = between(-20, 20);
        test.paint.origin_y = between(-20, 20);
    }

    std::mt19937 random_;
};

void expect_same_fill(const RandomCase& test) {
    TestCanvas fast(test.width, test.height, test.bottom_up);
    TestCanvas reference(test.width, test.height, test.bottom_up);
    fast.clip(test.clip_left, test.clip_top, test.clip_right, test.clip_bottom);
    reference.clip(test.clip_left, test.clip_top, test.clip_right, test.clip_bottom);
    const int polygon_count = static_cast<int>(test.counts.size());
    fill_polygons(fast.canvas(), test.points.data(), test.counts.data(), polygon_count, test.rule, test.paint);
    fill_polygons_reference(reference.canvas(), test.points.data(), test.counts.data(), polygon_count, test.rule,
                            test.paint);
    EXPECT_EQ(fast.logical(), reference.logical());
}

TEST(PolygonCrossCheck, FastMatchesReferenceOnRandomCases) {
    CaseMaker maker(20261217u);
    for (int index = 0; index < 1500; ++index) {
        const RandomCase test = maker.make();
        SCOPED_TRACE("case " + std::to_string(index) + ": " + test.describe());
        expect_same_fill(test);
    }
}

// Many crossing edges on every row, whose order changes from row to row far
// more than an insertion sort is allowed to follow: on a narrow canvas (a
// sort by counting columns) and a wide one (a sort of keys).
TEST(PolygonCrossCheck, FastMatchesReferenceOnAManyPointedStar) {
    struct Shape {
        int width;
        FillRule rule;
    };
    for (const Shape shape : {Shape{64, FillRule::alternate}, Shape{64, FillRule::winding},
                              Shape{1200, FillRule::alternate}, Shape{1200, FillRule::winding}}) {
        RandomCase test;
        test.width = test.clip_right = shape.width;
        test.height = test.clip_bottom = 64;
        test.rule = shape.rule;
        test.paint = testing::solid();
        const int points = 101;
        for (int i = 0; i < points; ++i) {
            // Every 37th point of a 101-gon around the centre: a star of many crossings.
            const int k = (i * 37) % points;
            const std::int64_t x = 32 * 256 + (k * 29 % 61 - 30) * 256 + k;
            const std::int64_t y = 32 * 256 + ((k * 47) % 59 - 29) * 256 - k;
            test.points.push_back({x, y});
        }
        test.counts.push_back(points);
        expect_same_fill(test);
    }
}

}  // namespace
}  // namespace kelvo::gdi
