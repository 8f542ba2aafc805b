// The flood fill: the fast scan-line walk against the pixel-by-pixel
// reference on seeded canvases of scattered colours, and the cases where
// the region's shape is the point (diagonal gaps, the clip).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/raster/flood_fill.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

// Loads rows of characters: '#' is 0xFF0000, '.' is 0.
void load(TestCanvas& canvas, const std::vector<std::string>& rows) {
    std::uint32_t* row0 = canvas.canvas().row0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            row0[static_cast<std::ptrdiff_t>(y) * canvas.canvas().stride + x] = rows[y][x] == '#' ? 0xFF0000u : 0u;
        }
    }
}

std::vector<std::string> picture(const TestCanvas& canvas) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t pixel = canvas.at(x, y);
            row += pixel == 0xFF0000u ? '#' : pixel == 0u ? '.' : 'o';
        }
        rows.push_back(row);
    }
    return rows;
}

// Regions join through edges only: a diamond whose sides touch corner to
// corner holds the fill, by either rule.
TEST(FloodFill, RegionsJoinThroughEdgesNotCorners) {
    const std::vector<std::string> diamond = {"........", "..##....", ".#..#...", ".#..#...",
                                              "..#.#...", "...#....", "........"};
    const std::vector<std::string> filled = {"........", "..##....", ".#oo#...", ".#oo#...",
                                             "..#o#...", "...#....", "........"};
    for (FloodRule rule : {FloodRule::up_to_border, FloodRule::same_color}) {
        TestCanvas canvas(8, 7);
        load(canvas, {diamond.begin(), diamond.end()});
        const std::uint32_t color = rule == FloodRule::up_to_border ? 0xFF0000u : 0u;
        const ClipBounds covered = flood_fill(canvas.canvas(), 2, 2, color, rule, testing::solid());
        EXPECT_EQ(picture(canvas), filled);
        EXPECT_EQ(covered.left, 2);
        EXPECT_EQ(covered.top, 2);
        EXPECT_EQ(covered.right, 4);
        EXPECT_EQ(covered.bottom, 5);
    }
}

// A seed off the clip or outside any region fills nothing; the region stops at the clip.
TEST(FloodFill, SeedsAndRegionsKeepToTheClip) {
    struct Case {
        const char* name;
        int x, y;
        FloodRule rule;
        std::uint32_t color;
        int filled;
    };
    const Case cases[] = {
        {"seed left of the clip", 1, 5, FloodRule::up_to_border, 0xFF0000u, 0},
        {"seed below the clip", 5, 9, FloodRule::up_to_border, 0xFF0000u, 0},
        {"seed far off", -2147483647 - 1, 2147483647, FloodRule::same_color, 0u, 0},
        {"seed on the border colour", 5, 5, FloodRule::up_to_border, 0u, 0},
        {"seed off the surface colour", 5, 5, FloodRule::same_color, 0x123456u, 0},
        {"region up to the clip", 5, 5, FloodRule::up_to_border, 0xFF0000u, 6 * 6},
        {"colour bits above the low 24 ignored", 5, 5, FloodRule::same_color, 0xAB000000u, 6 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas(10, 10, /*bottom_up=*/true, 0u);
        canvas.clip(2, 2, 8, 8);
        flood_fill(canvas.canvas(), c.x, c.y, c.color, c.rule, testing::solid());
        EXPECT_EQ(canvas.count(testing::kFill), c.filled);
    }
}

// A canvas of blobs in three colours over which the fast fill and the
// reference must agree on every seed, rule, clip and paint.
TEST(FloodFill, FastFillMatchesTheReferenceOnSeededCanvases) {
    std::mt19937 random(20261216);
    const std::uint32_t colors[] = {0x000000u, 0xFF0000u, 0x00FF00u};
    const std::uint32_t tile[4] = {0x111111u, 0x222222u, 0x333333u, 0x444444u};
    const std::uint8_t mask[4] = {1, 0, 0, 1};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int width = 1 + static_cast<int>(random() % 70);
        const int height = 1 + static_cast<int>(random() % 50);
        const bool bottom_up = random() % 2 == 0;
        TestCanvas fast(width, height, bottom_up, 0u);
        TestCanvas reference(width, height, bottom_up, 0u);
        // Mostly one colour with scattered others, so that regions are large
        // and winding; now and then so sparse that runs are long.
        const int density = random() % 4 == 0 ? 40 : 2 + static_cast<int>(random() % 5);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = random() % density == 0 ? colors[1 + random() % 2] : colors[0];
                fast.canvas().row0[static_cast<std::ptrdiff_t>(y) * fast.canvas().stride + x] = pixel;
                reference.canvas().row0[static_cast<std::ptrdiff_t>(y) * reference.canvas().stride + x] = pixel;
            }
        }
        if (random() % 3 == 0) {
            const int left = static_cast<int>(random() % width), top = static_cast<int>(random() % height);
            fast.clip(left, top, left + 1 + static_cast<int>(random() % width), top + 1 + static_cast<int>(random() % height));
            reference.clip(fast.canvas().clip_left, fast.canvas().clip_top, fast.canvas().clip_right,
                           fast.canvas().clip_bottom);
        }
        Paint paint = testing::solid();
        if (random() % 2 == 0) {
            paint.kind = Paint::Kind::tile;
            paint.tile = tile;
            paint.mask = random() % 2 == 0 ? mask : nullptr;
            paint.tile_width = 2;
            paint.tile_height = 2;
            paint.origin_x = static_cast<int>(random() % 5);
        }
        const int x = static_cast<int>(random() % (width + 4)) - 2;
        const int y = static_cast<int>(random() % (height + 4)) - 2;
        const FloodRule rule = random() % 2 == 0 ? FloodRule::up_to_border : FloodRule::same_color;
        const std::uint32_t color = colors[random() % 3];
        const ClipBounds a = flood_fill(fast.canvas(), x, y, color, rule, paint);
        const ClipBounds b = flood_fill_reference(reference.canvas(), x, y, color, rule, paint);
        EXPECT_EQ(fast.logical(), reference.logical());
        EXPECT_EQ(a.empty(), b.empty());
        if (!a.empty()) {
            EXPECT_EQ(a.left, b.left);
            EXPECT_EQ(a.top, b.top);
            EXPECT_EQ(a.right, b.right);
            EXPECT_EQ(a.bottom, b.bottom);
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
