/*
 * fill_polygons on figures whose pixels were read from the platform's Polygon
 * (a null pen, so only the interior shows): which side of an edge owns the
 * pixels on it, and where a pixel is sampled. Also the rows a fill may visit
 * and the inputs that fill nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

// The canvas as rows of '#' (filled) and '.' (untouched).
std::string picture(const TestCanvas& canvas) {
    std::string text;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Any value other than kFill prints as '.', a wrong colour included, so a picture
            // shows only where the fill colour landed. Reading through at() follows the stride, so
            // a bottom-up canvas prints the right way up too.
            text += canvas.at(x, y) == testing::kFill ? '#' : '.';
        }
        // The last row gets its newline as well, which is why every expected picture ends in one.
        text += '\n';
    }
    return text;
}

// Fills a single polygon on a fresh canvas whose clip is the whole canvas, and returns its
// picture. The points are not repeated at the end: the edge from the last point back to the first
// is implied.
std::string filled(int width, int height, const std::vector<FixedPoint>& points, FillRule rule) {
    TestCanvas canvas(width, height);
    const int count = static_cast<int>(points.size());
    fill_polygons(canvas.canvas(), points.data(), &count, 1, rule, testing::solid());
    return picture(canvas);
}

// None of these outlines crosses itself, so the winding number is 0 outside and 1 or -1 inside,
// and both rules must give the same picture. The figures pin down a half-open rule: a pixel on a
// left or top edge is in, one on a right or bottom edge is out.
TEST(Polygon, CoversPixelsAsThePlatformDoes) {
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<FixedPoint> points;
        // Must hold exactly `height` rows of `width` characters, since it is compared as one
        // string.
        const char* expected;
    };
    // The sampling point shows in the second figure: its right edge meets row 1 at x = 12, so
    // corners 1 to 11 give eleven pixels. Sampled at the centres, y = 1.5 would put the edge near
    // 11.39 and leave only ten. A row that merely touches an apex has a span of zero width and
    // stays empty.
    const Case cases[] = {
        {"a square leaves out its right column and bottom row", 12, 11,
         {fixed_point(0, 0), fixed_point(10, 0), fixed_point(10, 10), fixed_point(0, 10)},
         "##########..\n##########..\n##########..\n##########..\n##########..\n##########..\n"
         "##########..\n##########..\n##########..\n##########..\n............\n"},
        {"samples at the top-left corner, not the centre", 14, 11,
         {fixed_point(1, 1), fixed_point(12, 1), fixed_point(1, 10)},
         "..............\n.###########..\n.##########...\n.#########....\n.########.....\n.#######......\n"
         ".#####........\n.####.........\n.###..........\n.##...........\n..............\n"},
        {"a pixel on a right slope is outside", 10, 9,
         {fixed_point(0, 0), fixed_point(8, 8), fixed_point(0, 8)},
         "..........\n#.........\n##........\n###.......\n####......\n#####.....\n######....\n"
         "#######...\n..........\n"},
        {"a pixel on a left slope is inside", 10, 9,
         {fixed_point(8, 0), fixed_point(8, 8), fixed_point(0, 8)},
         "..........\n.......#..\n......##..\n.....###..\n....####..\n...#####..\n..######..\n"
         ".#######..\n..........\n"},
        {"slopes of every kind", 20, 12,
         {fixed_point(10, 0), fixed_point(19, 11), fixed_point(0, 6)},
         "....................\n.........##.........\n.......#####........\n.....########.......\n"
         "....##########......\n..#############.....\n###############.....\n....############....\n"
         "........#########...\n............######..\n................###.\n....................\n"},
        {"a triangle of three slopes", 20, 12,
         {fixed_point(1, 1), fixed_point(18, 3), fixed_point(5, 11)},
         "....................\n....................\n..########..........\n..################..\n"
         "...##############...\n...############.....\n...###########......\n....########........\n"
         "....######..........\n.....####...........\n.....##.............\n....................\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(filled(test.width, test.height, test.points, FillRule::alternate), test.expected);
        EXPECT_EQ(filled(test.width, test.height, test.points, FillRule::winding), test.expected);
    }
}

TEST(Polygon, FillsAStarByEitherRuleAsThePlatformDoes) {
    const std::vector<FixedPoint> star = {fixed_point(7, 0), fixed_point(11, 14), fixed_point(0, 5),
                                          fixed_point(14, 5), fixed_point(3, 14)};
    // The five edges wind twice around the middle, an even count, so the alternate rule leaves it
    // open. On row 9 the arms span about 4.43 to 4.89 and 9.11 to 9.57, with no whole x in either,
    // so the row is empty.
    EXPECT_EQ(filled(16, 15, star, FillRule::alternate),
              "................\n.......#........\n.......#........\n.......#........\n......###.......\n"
              "######...#####..\n..####...####...\n...##....###....\n....#.....#.....\n................\n"
              ".....##.##......\n....###.###.....\n....##...##.....\n....#.....#.....\n................\n");
    // Winding keeps the middle because its number is 2, not 0: row 9 now runs from 4.43 to 9.57
    // and fills pixels 5 to 9.
    EXPECT_EQ(filled(16, 15, star, FillRule::winding),
              "................\n.......#........\n.......#........\n.......#........\n......###.......\n"
              "##############..\n..###########...\n...#########....\n....#######.....\n.....#####......\n"
              ".....#####......\n....###.###.....\n....##...##.....\n....#.....#.....\n................\n");
}

// Two nested squares: the same direction winds twice (a hole only by the
// alternate rule), the opposite direction cancels (a hole by both).
TEST(Polygon, NestedPolygonsMakeHolesByTheRule) {
    const std::vector<FixedPoint> same = {fixed_point(0, 0), fixed_point(6, 0), fixed_point(6, 6), fixed_point(0, 6),
                                          fixed_point(2, 2), fixed_point(4, 2), fixed_point(4, 4), fixed_point(2, 4)};
    std::vector<FixedPoint> opposite = same;
    // Swapping the inner square's second and fourth corners reverses its direction while keeping
    // its first corner and its shape.
    std::swap(opposite[5], opposite[7]);
    // Splits the eight points into two polygons of four. Both must go into one call, because the
    // windings add up across its polygons; filled separately, the inner square would only paint
    // over the outer one and leave no hole.
    const int counts[] = {4, 4};
    const std::string solid_square = "######\n######\n######\n######\n######\n######\n";
    // The hole follows the same half-open rule: from 2 to 4 it takes columns and rows 2 and 3.
    const std::string holed_square = "######\n######\n##..##\n##..##\n######\n######\n";
    struct Case {
        const std::vector<FixedPoint>* points;
        FillRule rule;
        const std::string* expected;
    };
    // Inside the inner square the winding is 2 for `same` and 0 for `opposite`, so only `same`
    // under the winding rule comes out solid.
    const Case cases[] = {{&same, FillRule::alternate, &holed_square},
                          {&same, FillRule::winding, &solid_square},
                          {&opposite, FillRule::alternate, &holed_square},
                          {&opposite, FillRule::winding, &holed_square}};
    for (const Case& test : cases) {
        TestCanvas canvas(6, 6);
        fill_polygons(canvas.canvas(), test.points->data(), counts, 2, test.rule, testing::solid());
        EXPECT_EQ(picture(canvas), *test.expected);
    }
}

// A triangle 2^40 pixels tall whose edges cross a small canvas: only the
// canvas rows are visited (a walk over the whole height would not finish),
// and nothing lands outside the clip.
TEST(Polygon, VisitsOnlyTheClipRowsOfAHugeFigure) {
    // The edges span 2^41 pixels each way, so a product of two such extents would not fit in 64
    // bits even before subpixels are counted.
    const std::int64_t huge = std::int64_t{1} << 40;
    const std::vector<FixedPoint> points = {fixed_point(-huge, -huge), fixed_point(huge, huge),
                                            fixed_point(-huge, huge)};
    TestCanvas canvas(16, 16);
    canvas.clip(2, 3, 14, 13);
    const int count = 3;
    fill_polygons(canvas.canvas(), points.data(), &count, 1, FillRule::alternate, testing::solid());
    // Below the diagonal x = y: the pixel (x, y) is inside when x < y.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The diagonal is a right edge, so its own pixels are out: row 3 fills only x = 2, and
            // row 12 fills x = 2 to 11. Checking all 256 pixels also catches writes outside the
            // clip.
            const bool in_clip = x >= 2 && x < 14 && y >= 3 && y < 13;
            EXPECT_EQ(canvas.at(x, y) == testing::kFill, in_clip && x < y) << x << "," << y;
        }
    }
}

TEST(Polygon, FillsNothingFromEmptyOrBrokenInput) {
    // A square that would fill 16 pixels with proper arguments, so an empty canvas must come from
    // the bad argument in each case.
    const std::vector<FixedPoint> square = {fixed_point(0, 0), fixed_point(4, 0), fixed_point(4, 4),
                                            fixed_point(0, 4)};
    const int four = 4;
    const int one = 1;
    const int negative = -3;
    struct Case {
        const char* name;
        const FixedPoint* points;
        const int* counts;
        int polygon_count;
    };
    const Case cases[] = {
        {"null points", nullptr, &four, 1},  {"null counts", square.data(), nullptr, 1},
        {"no polygons", square.data(), &four, 0}, {"negative polygon count", square.data(), &four, -1},
        {"one point", square.data(), &one, 1}, {"negative point count", square.data(), &negative, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas canvas(6, 6);
        fill_polygons(canvas.canvas(), test.points, test.counts, test.polygon_count, FillRule::winding,
                      testing::solid());
        // Both fills share the canvas, so the count below covers the fast and the reference
        // version together; a failure does not tell which of them drew.
        fill_polygons_reference(canvas.canvas(), test.points, test.counts, test.polygon_count, FillRule::winding,
                                testing::solid());
        EXPECT_EQ(canvas.count(testing::kFill), 0);
    }
}

}  // namespace
}  // namespace kelvo::gdi
