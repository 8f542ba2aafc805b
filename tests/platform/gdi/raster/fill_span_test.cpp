/*
 * fill_span: clipping of the span and the row, solid paint, tiles laid from
 * their origin (any size, negative offsets, masks), bottom-up canvases, and
 * invalid canvases or paints that must leave the pixels alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::kBackground;
using testing::kFill;
using testing::solid;
using testing::TestCanvas;

// One row of the canvas, left to right.
std::vector<std::uint32_t> row_of(const TestCanvas& canvas, int y) {
    std::vector<std::uint32_t> row;
    for (int x = 0; x < canvas.width(); ++x) {
        row.push_back(canvas.at(x, y));
    }
    return row;
}

TEST(FillSpan, SolidSpansAreClippedToTheClipRectangle) {
    struct Case {
        // An end before the start is an empty span, not one to be swapped: the case from 9 to 4
        // expects no pixels.
        const char* name;
        // Both ends of the span are inclusive, so x0 = x1 = 6 fills one pixel.
        int y, x0, x1;
        int first, last;  // columns expected filled; first > last: none
    };
    const Case cases[] = {
        {"inside", 3, 4, 9, 4, 9},          {"single pixel", 3, 6, 6, 6, 6},
        {"over the left", 3, -50, 5, 2, 5}, {"over the right", 3, 8, 1000, 8, 13},
        {"over both", 3, -9, 99, 2, 13},    {"left of the clip", 3, -9, 1, 1, 0},
        {"right of the clip", 3, 14, 20, 1, 0}, {"reversed", 3, 9, 4, 1, 0},
        {"row above the clip", 0, 2, 9, 1, 0},  {"row below the clip", 6, 2, 9, 1, 0},
        {"row off the canvas", -1, 2, 9, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas canvas(16, 8);
        // The right and bottom edges are exclusive: columns 2 to 13 and rows 1 to 5 may change.
        // The margin left on every side lets a stray write show up.
        canvas.clip(2, 1, 14, 6);
        fill_span(canvas.canvas(), test.y, test.x0, test.x1, solid());
        std::vector<std::vector<std::uint32_t>> expected(8, std::vector<std::uint32_t>(16, kBackground));
        for (int x = test.first; x <= test.last; ++x) {
            // The index is in range even for the row at -1, because that case has first > last and
            // the loop body doesn't run.
            expected[static_cast<std::size_t>(test.y)][static_cast<std::size_t>(x)] = kFill;
        }
        std::vector<std::vector<std::uint32_t>> rows;
        for (int y = 0; y < 8; ++y) {
            rows.push_back(row_of(canvas, y));
        }
        EXPECT_EQ(rows, expected);
    }
}

TEST(FillSpan, SolidSpansOfEveryShortLength) {
    // Short runs take a different path from long ones; each length must cover
    // exactly its columns.
    for (int length = 1; length <= 40; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        TestCanvas canvas(48, 1);
        // The end is inclusive, hence the -1: length 40 covers columns 3 to 42. Untouched columns
        // remain on both sides to reveal a run that starts early or ends late.
        fill_span(canvas.canvas(), 0, 3, 3 + length - 1, solid());
        std::vector<std::uint32_t> expected(48, kBackground);
        std::fill_n(expected.begin() + 3, length, kFill);
        EXPECT_EQ(row_of(canvas, 0), expected);
    }
}

// A tile case: size, mask or not, origin, and the canvas orientation.
struct TileCase {
    int width;
    int height;
    bool masked;
    // Device position of the tile's top left pixel. The tile repeats in both directions, so the
    // origin may be negative or lie beyond the canvas.
    int origin_x;
    int origin_y;
    bool bottom_up;
};

class FillSpanTile : public ::testing::TestWithParam<TileCase> {};

TEST_P(FillSpanTile, EveryPixelComesFromTheTileAtItsDeviceOffset) {
    const TileCase& test = GetParam();
    std::vector<std::uint32_t> tile(static_cast<std::size_t>(test.width * test.height));
    std::vector<std::uint8_t> mask(tile.size());
    for (std::size_t i = 0; i < tile.size(); ++i) {
        // Each tile pixel gets its own value, so a read from the wrong column or row can't pass by
        // chance.
        tile[i] = 0x00C00000u + static_cast<std::uint32_t>(i);
        // Indices 1 and 4 of every five are masked out; the rest get values from 1 to 200, since
        // any nonzero mask byte must draw the tile pixel in full.
        mask[i] = static_cast<std::uint8_t>((i * 7 + 3) % 5 < 2 ? 0 : 1 + i % 200);
    }
    Paint paint;
    paint.kind = Paint::Kind::tile;
    paint.tile = tile.data();
    paint.mask = test.masked ? mask.data() : nullptr;
    paint.tile_width = test.width;
    paint.tile_height = test.height;
    paint.origin_x = test.origin_x;
    paint.origin_y = test.origin_y;

    TestCanvas canvas(150, 12, test.bottom_up);
    for (int y = 0; y < 12; ++y) {
        // Row 0 spans all 150 columns and row 11 spans columns 11 to 138, so both the length and
        // the tile column at the start change from row to row.
        fill_span(canvas.canvas(), y, y, 149 - y, paint);  // spans of several lengths and phases
    }
    int wrong = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 150; ++x) {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again. With origin 3 and width 8, x = 0 gives -3, then column 5.
            const int column = ((x - test.origin_x) % test.width + test.width) % test.width;
            const int row = ((y - test.origin_y) % test.height + test.height) % test.height;
            const auto index = static_cast<std::size_t>(row * test.width + column);
            // Pixels outside the span and those masked out must both keep the background.
            const bool drawn = x >= y && x <= 149 - y && (!test.masked || mask[index] != 0);
            wrong += canvas.at(x, y) != (drawn ? tile[index] : kBackground) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SizesOriginsAndMasks, FillSpanTile,
    ::testing::Values(TileCase{1, 1, false, 0, 0, false}, TileCase{8, 8, false, 0, 0, false},
                      TileCase{8, 8, true, 3, -5, false}, TileCase{3, 5, false, -7, 2, false},
                      TileCase{3, 5, true, 11, -13, true}, TileCase{7, 1, true, -1, -1, false},
                      TileCase{70, 3, false, 5, 1, false}, TileCase{70, 3, true, -66, 4, true},
                      TileCase{16, 16, true, 1000, -1000, false}),
    [](const ::testing::TestParamInfo<TileCase>& param_info) {
        const TileCase& test = param_info.param;
        // The index keeps names unique, as the framework requires, even if two cases differ only
        // in origin or orientation.
        return std::to_string(test.width) + "x" + std::to_string(test.height) + (test.masked ? "_masked" : "") +
               "_case" + std::to_string(param_info.index);
    });

TEST(FillSpan, UnusableCanvasOrPaintIsIgnored) {
    const std::uint32_t tile[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        bool null_pixels;
        // Only the sign counts: a negative value sets the canvas width to 0, and 0 leaves it
        // alone.
        int width_override;
        Paint paint;
    };
    Paint null_tile;
    null_tile.kind = Paint::Kind::tile;
    null_tile.tile_width = 2;
    null_tile.tile_height = 2;
    // The copies restore the tile pointer and then spoil one dimension, so each case has a single
    // defect.
    Paint zero_width = null_tile;
    zero_width.tile = tile;
    zero_width.tile_width = 0;
    Paint negative_height = null_tile;
    negative_height.tile = tile;
    negative_height.tile_height = -2;
    const Case cases[] = {
        {"no paint", false, 0, Paint{}},
        {"tile without pixels", false, 0, null_tile},
        {"tile of zero width", false, 0, zero_width},
        {"tile of negative height", false, 0, negative_height},
        {"canvas without pixels", true, 0, solid()},
        {"canvas of zero width", false, -1, solid()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas canvas(8, 4);
        // A copy of the canvas description is altered, while the pixels stay with the test canvas
        // and can still be counted afterwards.
        Canvas target = canvas.canvas();
        if (test.null_pixels) {
            target.row0 = nullptr;
        }
        if (test.width_override < 0) {
            target.width = 0;
        }
        // Row and columns lie within the canvas, so only the defect under test can keep the pixels
        // unchanged.
        fill_span(target, 1, 0, 7, test.paint);
        EXPECT_EQ(canvas.count(kBackground), 32);
    }
}

// Text coverage blending: the vector kernel against the plain rule, byte by
// byte, for runs of every length up to 19 at any alignment, with coverage
// runs of zeros, of 255s and mixed (the kernel's three cases).
TEST(BlendCoverage, EveryByteMovesTowardsThePixelByItsCoverageRoundedToNearest) {
    const auto rule = [](std::uint32_t below, std::uint32_t pixel, unsigned coverage) {
        std::uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const unsigned d = (below >> shift) & 0xFF, p = (pixel >> shift) & 0xFF;
            // Adding 127 before dividing by 255 rounds to nearest: moving from 0 to 1, coverage
            // 127 gives 254 / 255 = 0 and coverage 128 gives 255 / 255 = 1. Coverage 0 and 255
            // return the old and the new byte exactly.
            word |= ((d * (255 - coverage) + p * coverage + 127) / 255) << shift;
        }
        return word;
    };
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    for (unsigned coverage = 0; coverage < 256; ++coverage) {
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t below = random(), pixel = random();
            ASSERT_EQ(blend_coverage_word(below, pixel, coverage), rule(below, pixel, coverage)) << coverage;
        }
    }
    for (int trial = 0; trial < 2000; ++trial) {
        // The run ends at word 22 at the latest, leaving at least two of the 24 words behind it.
        // Counts and starts repeat every 80 trials and kinds every 3, so all combinations occur
        // within 240 trials.
        const std::size_t count = trial % 20, start = (trial / 20) % 4;
        std::vector<std::uint32_t> words(24), expected;
        std::vector<std::uint8_t> coverage(24);
        for (auto& word : words) word = random();
        const int kind = trial % 3;  // mixed, zeros with a few values, 255s with a few values
        for (auto& c : coverage) {
            const unsigned r = random() % 256;
            // In the second and third kinds, about 16% of the bytes are strays from 0 to 39 that
            // break up the uniform runs.
            c = static_cast<std::uint8_t>(kind == 0 ? r : (r < 40 ? r : (kind == 1 ? 0 : 255)));
        }
        const std::uint32_t pixel = random();
        expected = words;
        // This must come before the kernel call, which blends in place and overwrites the old
        // words the rule needs.
        for (std::size_t i = 0; i < count; ++i) expected[start + i] = rule(words[start + i], pixel, coverage[start + i]);
        blend_coverage_words(words.data() + start, coverage.data() + start, count, pixel);
        // Comparing the whole buffer also catches writes before the start or past the end of the
        // run.
        ASSERT_EQ(words, expected) << "count " << count << " start " << start;
    }
}

}  // namespace
}  // namespace kelvo::gdi
