/*
 * The fast draw_ellipse against draw_ellipse_reference, pixel for pixel, on a
 * few hundred seeded random cases: small and large boxes (some inverted, some
 * off the canvas; at most 2^22 pixels across, so that the reference, which
 * runs the whole walk, stays quick), pens of several widths or none, no paint, solid paint and
 * tiles with and without masks, clip rectangles (some reaching past the
 * canvas) and bottom-up canvases. Pixels outside the clip are compared too,
 * so a stray write shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
    Box box;
    Stroke stroke;
    Paint paint;
    std::vector<std::uint32_t> tile;
    std::vector<std::uint8_t> mask;

    std::string describe() const {
        std::string text = "canvas " + std::to_string(width) + "x" + std::to_string(height) +
                           (bottom_up ? " bottom-up" : "") + " clip " + std::to_string(clip_left) + "," +
                           std::to_string(clip_top) + ".." + std::to_string(clip_right) + "," +
                           std::to_string(clip_bottom) + " box " + std::to_string(box.left) + "," +
                           std::to_string(box.top) + ".." + std::to_string(box.right) + "," +
                           std::to_string(box.bottom) + " pen " +
                           (stroke.visible ? std::to_string(stroke.width) : std::string("none")) + " paint ";
        if (paint.kind == Paint::Kind::tile) {
            text += "tile " + std::to_string(paint.tile_width) + "x" + std::to_string(paint.tile_height) +
                    (mask.empty() ? "" : " masked") + " origin " + std::to_string(paint.origin_x) + "," +
                    std::to_string(paint.origin_y);
        } else {
            text += paint.kind == Paint::Kind::solid ? "solid" : "none";
        }
        return text;
    }
};

class CaseMaker {
public:
    explicit CaseMaker(std::uint32_t seed) : random_(seed) {}

    RandomCase make() {
        RandomCase test;
        test.width = between(1, 48);
        test.height = between(1, 48);
        test.bottom_up = chance(30);
        test.clip_left = between(-3, test.width - 1);
        test.clip_right = between(test.clip_left, test.width + 3);
        test.clip_top = between(-3, test.height - 1);
        test.clip_bottom = between(test.clip_top, test.height + 3);
        if (chance(50)) {
            test.clip_left = test.clip_top = 0;
            test.clip_right = test.width;
            test.clip_bottom = test.height;
        }
        test.box = make_box(test.width, test.height);
        test.stroke.visible = chance(75);
        test.stroke.pixel = 0x00FFFFFFu;
        test.stroke.width = chance(85) ? between(1, 6) : between(-2, 40);
        make_paint(test);
        return test;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return between(0, 99) < percent; }

    Box make_box(int width, int height) {
        const int kind = between(0, 99);
        if (kind < 70) {
            // Around the canvas, partly or wholly off it at times.
            const int left = between(-20, width + 5);
            const int top = between(-20, height + 5);
            return {left, top, left + between(0, 60), top + between(0, 60)};
        }
        if (kind < 75) {
            const int left = between(0, width);
            const int top = between(0, height);
            return {left, top, left - between(1, 5), top - between(0, 5)};  // inverted
        }
        if (kind < 90) {
            // Far larger than the canvas, with its curve passing through it.
            const int span = between(100'000, 400'000);
            const int left = between(-10, width);
            const int top = between(-span / 2, height);
            return {left, top, left + span, top + between(span / 2, span)};
        }
        // Anywhere around the canvas, the canvas somewhere inside.
        const int left = between(-300'000, 20);
        const int top = between(-300'000, 20);
        return {left, top, between(0, 300'000), between(0, 300'000)};
    }

    void make_paint(RandomCase& test) {
        const int kind = between(0, 99);
        if (kind < 25) {
            test.paint.kind = Paint::Kind::none;
            return;
        }
        if (kind < 60) {
            test.paint.kind = Paint::Kind::solid;
            test.paint.pixel = 0x000000FFu;
            return;
        }
        // Narrow tiles, widths that divide 16 (held in registers) and wide ones.
        const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 64, 67};
        const int tile_width = widths[between(0, 10)];
        const int tile_height = between(1, 9);
        test.tile.resize(static_cast<std::size_t>(tile_width * tile_height));
        for (std::size_t i = 0; i < test.tile.size(); ++i) {
            test.tile[i] = 0x00A00000u + static_cast<std::uint32_t>(i);
        }
        if (chance(60)) {
            // Sparse masks (hatch lines) are drawn pixel by pixel, dense ones blended.
            const int density = between(0, 2) * 40 + 10;
            test.mask.resize(test.tile.size());
            for (auto& bit : test.mask) {
                bit = static_cast<std::uint8_t>(chance(density) ? between(1, 255) : 0);
            }
        }
        test.paint.kind = Paint::Kind::tile;
        test.paint.tile = test.tile.data();
        test.paint.mask = test.mask.empty() ? nullptr : test.mask.data();
        test.paint.tile_width = tile_width;
        test.paint.tile_height = tile_height;
        test.paint.origin_x = between(-50, 50);
        test.paint.origin_y = between(-50, 50);
    }

    std::mt19937 random_;
};

TEST(EllipseCrossCheck, FastMatchesReferenceOnRandomCases) {
    CaseMaker maker(20240611u);
    for (int index = 0; index < 400; ++index) {
        const RandomCase test = maker.make();
        SCOPED_TRACE("case " + std::to_string(index) + ": " + test.describe());
        TestCanvas fast(test.width, test.height, test.bottom_up);
        TestCanvas reference(test.width, test.height, test.bottom_up);
        fast.clip(test.clip_left, test.clip_top, test.clip_right, test.clip_bottom);
        reference.clip(test.clip_left, test.clip_top, test.clip_right, test.clip_bottom);
        draw_ellipse(fast.canvas(), test.box, test.stroke, test.paint);
        draw_ellipse_reference(reference.canvas(), test.box, test.stroke, test.paint);
        EXPECT_EQ(fast.logical(), reference.logical());
    }
}

// A few cases picked by hand where the two could part: the middle rows of odd
// and even heights, thin boxes whose curve stops short of the box, the
// largest boxes the 64-bit tests take and the first that need the wide ones,
// and rows far from the middle.
TEST(EllipseCrossCheck, FastMatchesReferenceOnChosenCases) {
    struct Case {
        const char* name;
        Box box;
        int pen_width;
    };
    const Case cases[] = {
        {"even height", {2, 3, 60, 41}, 1},
        {"odd height", {2, 3, 60, 40}, 1},
        {"flat, two middle rows", {1, 20, 62, 23}, 1},
        {"flat, wide pen", {1, 20, 62, 23}, 5},
        {"tall and thin", {30, 0, 33, 63}, 2},
        {"curve short of a thin box", {30, 0, 34, 63}, 1},
        {"curve short of a thin box, no pen", {30, 0, 33, 63}, 0},
        // A and B just below 2^15 (64-bit tests) and at it (wide tests): the
        // side at the middle rows, and the top.
        {"64-bit side", {5, 32 - 16'383, 5 + 32'767, 32 + 16'383}, 1},
        {"wide side", {5, 32 - 16'384, 5 + 32'768, 32 + 16'384}, 1},
        {"64-bit top", {32 - 16'383, 5, 32 + 16'383, 5 + 32'767}, 1},
        {"wide top", {32 - 16'384, 5, 32 + 16'384, 5 + 32'768}, 1},
        {"two million across", {-2'000'000, -1'000'000 + 5, 60, 1'000'000 + 40}, 3},
        // Rows far from the middle: the walk starts near them, not at the middle.
        {"top of a tall box", {32 - 150'000, 5, 32 + 150'000, 5 + 300'000}, 1},
        {"45 degrees of a large circle", {-29'289 + 32, -29'289 + 32, 170'711 + 32, 170'711 + 32}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestCanvas fast(64, 64);
        TestCanvas reference(64, 64);
        const Stroke stroke = test.pen_width > 0 ? testing::pen(test.pen_width) : Stroke{};
        draw_ellipse(fast.canvas(), test.box, stroke, testing::solid());
        draw_ellipse_reference(reference.canvas(), test.box, stroke, testing::solid());
        EXPECT_EQ(fast.logical(), reference.logical());
    }
}

}  // namespace
}  // namespace kelvo::gdi
