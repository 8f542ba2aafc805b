// Binary raster operations: each operation's truth table, and figures drawn
// through the scratch canvases touching exactly the pixels they touch when
// drawn straight (masked hatches included), so that XOR drawn twice leaves
// the canvas as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/raster/mix.h"
#include "tests/platform/gdi/raster/raster_test_canvas.h"

namespace kelvo::gdi {
namespace {

using testing::TestCanvas;

// With a pen pixel of bits 1100 and a destination of bits 1010 in every
// nibble, each nibble of the result spells the operation's truth table: its
// code less one.
TEST(Mix, EachOperationFollowsItsTruthTable) {
    for (int rop2 = 1; rop2 <= 16; ++rop2) {
        const std::uint32_t table = static_cast<std::uint32_t>(rop2 - 1);
        EXPECT_EQ(mix_pixel(rop2, 0xCCCCCCCCu, 0xAAAAAAAAu), table * 0x11111111u) << rop2;
    }
    EXPECT_EQ(mix_pixel(7, 0x00FF00FFu, 0x000F0F0Fu), 0x00F00FF0u);  // R2_XORPEN
    EXPECT_EQ(mix_pixel(6, 0x00123456u, 0x00FF0000u), 0xFF00FFFFu);  // R2_NOT: the whole word
}

// An 8x8 hatch on a transparent background: the gaps leave the destination alone.
struct Hatch {
    std::uint32_t tile[64];
    std::uint8_t mask[64];
    Hatch() {
        for (int i = 0; i < 64; ++i) {
            tile[i] = 0x0000FF00u;
            mask[i] = i % 8 == i / 8 ? 1 : 0;
        }
    }
    Paint paint() const {
        Paint p;
        p.kind = Paint::Kind::tile;
        p.tile = tile;
        p.mask = mask;
        p.tile_width = 8;
        p.tile_height = 8;
        p.origin_x = 3;
        return p;
    }
};

TEST(Mix, FiguresThroughTheScratchTouchWhatTheyTouchStraight) {
    const Hatch hatch;
    const Box boxes[] = {{10, 8, 50, 30}, {-20, -5, 30, 70}, {40, 40, 42, 41}};
    for (const Box& box : boxes) {
        for (const Paint& paint : {testing::solid(0x00123456u), hatch.paint()}) {
            SCOPED_TRACE(box.left);
            const auto draw = [&](const Canvas& canvas, int dx, int dy) {
                draw_ellipse(canvas, {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}, testing::pen(),
                             moved(paint, dx, dy));
            };
            const ClipBounds area{box.left - 1, box.top - 1, box.right + 2, box.bottom + 2};
            // Merging onto black is copying: the same pixels as drawn straight.
            TestCanvas straight(64, 48, false, 0u);
            TestCanvas merged(64, 48, true, 0u);
            draw(straight.canvas(), 0, 0);
            draw_mixed(merged.canvas(), area, 15, draw);  // R2_MERGEPEN
            EXPECT_EQ(merged.logical(), straight.logical());
            // XOR twice is nothing; no operation is nothing at once.
            TestCanvas inverted(64, 48, false, 0x00A5A5A5u);
            const std::vector<std::uint32_t> before = inverted.logical();
            draw_mixed(inverted.canvas(), area, 7, draw);  // R2_XORPEN
            EXPECT_NE(inverted.logical(), before);
            draw_mixed(inverted.canvas(), area, 7, draw);
            EXPECT_EQ(inverted.logical(), before);
            draw_mixed(inverted.canvas(), area, 11, draw);  // R2_NOP
            EXPECT_EQ(inverted.logical(), before);
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
