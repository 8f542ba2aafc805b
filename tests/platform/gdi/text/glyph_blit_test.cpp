/*
 * The glyph row kernels: whichever the processor runs, AVX2 or SSE2, every
 * word comes out as blend_coverage_word gives it, monochrome glyphs put the
 * text colour where their coverage is full, and the words between the rows'
 * groups (the rest of each canvas row) are left alone.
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

struct Fixture {
    static constexpr int kRows = 9;
    static constexpr std::size_t kGroups = 3;
    static constexpr std::ptrdiff_t kPitch = kGroups * kGlyphGroup + 5;  // words past the groups stay as they are
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint8_t> coverage;

    explicit Fixture(bool monochrome) : canvas(kRows * kPitch), coverage(kRows * kGroups * kGlyphGroup) {
        std::mt19937 random(monochrome ? 7 : 11);
        for (std::uint32_t& word : canvas) word = random();
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            // Runs of empty and full groups as glyphs have them, and every partial value.
            const std::size_t group = i / kGlyphGroup;
            const std::uint8_t value = monochrome ? (random() % 2 ? 255 : 0) : static_cast<std::uint8_t>(random());
            coverage[i] = group % 5 == 1 ? 0 : group % 5 == 3 ? 255 : value;
        }
    }
    GlyphRows rows() { return {canvas.data(), kPitch, coverage.data(), kGroups * kGlyphGroup, kGroups, kRows}; }

    // The canvas as word-by-word blending leaves it.
    std::vector<std::uint32_t> expected() const {
        std::vector<std::uint32_t> result = canvas;
        for (int y = 0; y < kRows; ++y) {
            for (std::size_t x = 0; x < kGroups * kGlyphGroup; ++x) {
                std::uint32_t& word = result[y * kPitch + x];
                word = blend_coverage_word(word, kText, coverage[y * kGroups * kGlyphGroup + x]);
            }
        }
        return result;
    }
};

TEST(GlyphBlit, EveryKernelBlendsAsWordByWordBlending) {
    using Kernel = void (*)(const GlyphRows&, std::uint32_t);
    const struct {
        const char* name;
        bool monochrome;
        Kernel kernel;
    } cases[] = {
        {"blend", false, blend_glyph_rows},
        {"blend baseline", false, blend_glyph_rows_baseline},
        {"blend of monochrome", true, blend_glyph_rows},
        {"select", true, select_glyph_rows},
        {"select baseline", true, select_glyph_rows_baseline},
    };
    for (const auto& c : cases) {
        Fixture fixture(c.monochrome);
        const std::vector<std::uint32_t> expected = fixture.expected();
        c.kernel(fixture.rows(), kText);
        EXPECT_EQ(fixture.canvas, expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvo::gdi::text
