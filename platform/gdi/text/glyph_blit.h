/*
 * The innermost loop of text: a cached glyph's coverage rows put onto 32-bit
 * pixel rows in the text colour.
 *
 * The rows are whole quads of kGlyphQuad words, as the glyph cache pads
 * them (with coverage 0, which leaves a word as it is), so no row ends in a
 * partial quad: a quad is what one SSE register holds, and the finer the
 * padding the fewer empty words a narrow glyph's rows carry. Blending gives each word what blend_coverage_word
 * (raster/span_kernels.h) gives it; a monochrome glyph's coverage is only 0
 * and 255 and is put as a select. Glyphs are put in the order given, so
 * where two overlap the later one is on top. The widest vectors the
 * processor has are used (AVX-512BW, AVX2 or SSE2; asked once, at the first
 * call).
 * Depends on: raster/span_kernels.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_GLYPH_BLIT_H
#define KELVO_PLATFORM_GDI_TEXT_GLYPH_BLIT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo::gdi::text {

inline constexpr int kGlyphQuad = 4;

struct GlyphRows {
    std::uint32_t* dst = nullptr;  // the first row's first word
    std::ptrdiff_t dst_pitch = 0;  // words from one row to the next
    const std::uint8_t* coverage = nullptr;
    std::size_t coverage_pitch = 0;  // bytes from one coverage row to the next
    std::size_t quads = 0;           // quads of kGlyphQuad words in each row
    int rows = 0;
    // Coverage only 0 and 255: `pixel` put where it is 255, as a select.
    bool monochrome = false;
};

// Puts each glyph's rows in `pixel`, in order (a line's glyphs in one call):
// blended by their coverage, or selected for a monochrome glyph.
void put_glyph_rows(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel);

// The same with SSE2 alone, as on processors without AVX2.
void put_glyph_rows_baseline(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel);

struct GlyphKernel {
    using Put = void (*)(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel);
    const char* name;
    Put put;
};
// The kernels this processor runs, the one put_glyph_rows uses last; tests
// hold them all to the same result.
std::vector<GlyphKernel> glyph_kernels();

}  // namespace kelvo::gdi::text

#endif
