/*
 * The glyph row kernels: with every one the processor runs (SSE2, AVX2,
 * AVX-512BW) and the one chosen, every word comes out as blend_coverage_word
 * gives it, monochrome glyphs put the text colour where their coverage is
 * full, glyphs that overlap are put in order, and the words between the
 * rows' quads (the rest of each canvas row) are left alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/raster/span_kernels.h"
#include "platform/gdi/text/glyph_blit.h"

namespace kelvo::gdi::text {
namespace {

constexpr std::uint32_t kText = 0x00C08040;

// Three glyphs of 9 rows by 5 quads on a canvas whose rows are longer (an
// odd count: the pairs of quads the wider kernels take and a lone one): the
// second overlaps the first by one quad and a row, and is monochrome when
// asked; their coverage has runs of empty and full quads, as glyphs do, and
// every partial value.
struct Fixture {
    static constexpr int kRows = 9;
    static constexpr std::size_t kQuads = 5;
    static constexpr std::size_t kCoveragePitch = kQuads * kGlyphQuad;
    static constexpr std::ptrdiff_t kPitch = 13 * kGlyphQuad + 5;
    static constexpr std::ptrdiff_t kPlaces[3] = {0, kPitch + 4 * kGlyphQuad, 8 * kGlyphQuad + 3};
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint8_t> coverage[3];
    bool monochrome[3];

    explicit Fixture(bool second_monochrome)
        : canvas((kRows + 1) * kPitch), monochrome{false, second_monochrome, false} {
        std::mt19937 random(second_monochrome ? 7 : 11);
        for (std::uint32_t& word : canvas) word = random();
        for (int glyph = 0; glyph < 3; ++glyph) {
            coverage[glyph].resize(kRows * kCoveragePitch);
            for (std::size_t i = 0; i < coverage[glyph].size(); ++i) {
                const std::size_t quad = i / kGlyphQuad;
                const std::uint8_t partial = static_cast<std::uint8_t>(random());
                const std::uint8_t value = monochrome[glyph] ? (partial % 2 ? 255 : 0) : partial;
                coverage[glyph][i] = quad % 5 == 1 ? 0 : quad % 5 == 3 ? 255 : value;
            }
        }
    }
    std::vector<GlyphRows> glyphs() {
        std::vector<GlyphRows> all;
        for (int glyph = 0; glyph < 3; ++glyph) {
            all.push_back({canvas.data() + kPlaces[glyph], kPitch, coverage[glyph].data(), kCoveragePitch, kQuads,
                           kRows, monochrome[glyph]});
        }
        return all;
    }

    // The canvas as word-by-word blending leaves it, glyph after glyph.
    std::vector<std::uint32_t> expected() const {
        std::vector<std::uint32_t> result = canvas;
        for (int glyph = 0; glyph < 3; ++glyph) {
            for (int y = 0; y < kRows; ++y) {
                for (std::size_t x = 0; x < kCoveragePitch; ++x) {
                    std::uint32_t& word = result[kPlaces[glyph] + y * kPitch + x];
                    word = blend_coverage_word(word, kText, coverage[glyph][y * kCoveragePitch + x]);
                }
            }
        }
        return result;
    }
};

TEST(GlyphBlit, EveryKernelPutsTheGlyphsInOrderAsWordByWordBlending) {
    std::vector<GlyphKernel> kernels = glyph_kernels();
    kernels.push_back({"the one chosen", put_glyph_rows});
    for (const GlyphKernel& k : kernels) {
        for (const bool monochrome : {false, true}) {
            Fixture fixture(monochrome);
            const std::vector<std::uint32_t> expected = fixture.expected();
            const std::vector<GlyphRows> glyphs = fixture.glyphs();
            k.put(glyphs.data(), glyphs.size(), kText);
            EXPECT_EQ(fixture.canvas, expected) << k.name << (monochrome ? ", a monochrome glyph" : "");
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi::text
