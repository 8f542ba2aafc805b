/*
 * Glyph rows onto pixel rows (see glyph_blit.h). A line of text at a usual
 * size is a few hundred glyph rows of one to three quads each, so the cost is
 * in how few instructions a quad takes: AVX2 does two quads in one pass and
 * AVX-512BW two in one blend, where SSE2 takes a pass for each.
 * Depends on: glyph_blit.h, raster/span_kernels.h.
 */
#include "platform/gdi/text/glyph_blit.h"

#include <cstring>
#include <vector>

#include "platform/gdi/raster/span_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVO_GLYPH_BLIT_AVX2 1
#endif

namespace kelvo::gdi::text {

namespace {

void blend_rows_baseline(const GlyphRows& rows, std::uint32_t pixel) {
    std::uint32_t* dst = rows.dst;
    const std::uint8_t* coverage = rows.coverage;
    for (int y = 0; y < rows.rows; ++y, dst += rows.dst_pitch, coverage += rows.coverage_pitch) {
        blend_coverage_words(dst, coverage, rows.quads * kGlyphQuad, pixel);
    }
}

void select_rows_baseline(const GlyphRows& rows, std::uint32_t pixel) {
    std::uint32_t* dst = rows.dst;
    const std::uint8_t* coverage = rows.coverage;
    const std::size_t count = rows.quads * kGlyphQuad;
    for (int y = 0; y < rows.rows; ++y, dst += rows.dst_pitch, coverage += rows.coverage_pitch) {
#if defined(__SSE2__)
        const __m128i source = _mm_set1_epi32(static_cast<int>(pixel));
        for (std::size_t i = 0; i < count; i += 4) {
            std::uint32_t bytes;
            std::memcpy(&bytes, coverage + i, sizeof bytes);
            if (bytes == 0) continue;
            // Each coverage byte (0 or 255) spread over its word: the word's mask.
            __m128i mask = _mm_cvtsi32_si128(static_cast<int>(bytes));
            mask = _mm_unpacklo_epi8(mask, mask);
            mask = _mm_unpacklo_epi16(mask, mask);
            __m128i* at = reinterpret_cast<__m128i*>(dst + i);
            const __m128i below = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, source), _mm_andnot_si128(mask, below)));
        }
#else
        for (std::size_t i = 0; i < count; ++i) {
            if (coverage[i]) dst[i] = pixel;
        }
#endif
    }
}

#if defined(KELVO_GLYPH_BLIT_AVX2)

// The blend below divides by 255 as round(x / 255) = mulhi(x + 127, 0x8081)
// >> 7, which is exact for every x = below * (255 - c) + source * c (at most
// 255 * 255): one multiply and a shift where (t + (t >> 8)) >> 8 takes three
// adds and shifts.
constexpr short kRounding = 127;
constexpr short kReciprocal = static_cast<short>(0x8081);

// Two words' bytes widened to 16-bit lanes, each moved towards the text
// colour by its word's coverage: (below * (255 - c) + source * c + 127) / 255.
__attribute__((target("avx2"), always_inline)) inline __m256i blend_lanes(__m256i below, __m256i source,
                                                                           __m256i cover) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), cover);
    const __m256i x = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(below, keep), _mm256_mullo_epi16(source, cover)),
        _mm256_set1_epi16(kRounding));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(kReciprocal)), 7);
}

// The same over one 128-bit register: a lone quad at the end of a row.
__attribute__((target("avx2"), always_inline)) inline __m128i blend_lanes(__m128i below, __m128i source,
                                                                           __m128i cover) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), cover);
    const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(below, keep), _mm_mullo_epi16(source, cover)),
                                    _mm_set1_epi16(kRounding));
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(kReciprocal)), 7);
}

// What every glyph of a call shares.
struct Avx2Constants {
    __m256i zero;
    __m256i solid;   // the pixel in every word
    __m256i source;  // the pixel's bytes widened to 16-bit lanes, twice over
    // Where each 16-bit lane of the pixels' unpacked bytes finds its word's
    // coverage byte (-1: a zero high byte). The unpacks work within each
    // 128-bit half: the low one holds words 0, 1 and 4, 5, the high one
    // words 2, 3 and 6, 7; for a lone quad, the low half's lanes are words
    // 0, 1 and the high half's 2, 3, as the low 128 bits of each say.
    __m256i spread_low;
    __m256i spread_high;
};

Avx2Constants __attribute__((target("avx2"))) avx2_constants(std::uint32_t pixel) {
    constexpr char z = -1;
    Avx2Constants k;
    k.zero = _mm256_setzero_si256();
    k.solid = _mm256_set1_epi32(static_cast<int>(pixel));
    k.source = _mm256_unpacklo_epi8(k.solid, k.zero);
    k.spread_low = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z,  //
                                    4, z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
    k.spread_high = _mm256_setr_epi8(2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z,  //
                                     6, z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
    return k;
}

// A row's last quad when the row has an odd number of them.
__attribute__((target("avx2"), always_inline)) inline void blend_quad(std::uint32_t* dst,
                                                                       const std::uint8_t* coverage,
                                                                       const Avx2Constants& k) {
    std::uint32_t bytes;
    std::memcpy(&bytes, coverage, sizeof bytes);
    const __m128i cover = _mm_cvtsi32_si128(static_cast<int>(bytes));
    const __m128i zero = _mm256_castsi256_si128(k.zero);
    const __m128i source = _mm256_castsi256_si128(k.source);
    __m128i* at = reinterpret_cast<__m128i*>(dst);
    const __m128i below = _mm_loadu_si128(at);
    const __m128i low = blend_lanes(_mm_unpacklo_epi8(below, zero), source,
                                    _mm_shuffle_epi8(cover, _mm256_castsi256_si128(k.spread_low)));
    const __m128i high = blend_lanes(_mm_unpackhi_epi8(below, zero), source,
                                     _mm_shuffle_epi8(cover, _mm256_castsi256_si128(k.spread_high)));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
}

__attribute__((target("avx2"), always_inline)) inline void select_quad(std::uint32_t* dst,
                                                                        const std::uint8_t* coverage,
                                                                        const Avx2Constants& k) {
    std::uint32_t bytes;
    std::memcpy(&bytes, coverage, sizeof bytes);
    // 255 sign-extends to a word of ones, 0 to zeros: the select's mask.
    const __m128i mask = _mm_cvtepi8_epi32(_mm_cvtsi32_si128(static_cast<int>(bytes)));
    __m128i* at = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(at, _mm_blendv_epi8(_mm_loadu_si128(at), _mm256_castsi256_si128(k.solid), mask));
}

__attribute__((target("avx2"), always_inline)) inline void blend_rows_avx2(const GlyphRows& rows,
                                                                            const Avx2Constants& k) {
    const __m256i zero = k.zero;
    const __m256i source = k.source;
    const __m256i spread_low = k.spread_low;
    const __m256i spread_high = k.spread_high;
    const std::size_t pairs = rows.quads / 2;
    const bool lone = rows.quads % 2 != 0;
    std::uint32_t* dst = rows.dst;
    const std::uint8_t* coverage = rows.coverage;
    for (int y = 0; y < rows.rows; ++y, dst += rows.dst_pitch, coverage += rows.coverage_pitch) {
        for (std::size_t g = 0; g < pairs; ++g) {
            std::uint64_t bytes;
            std::memcpy(&bytes, coverage + g * 2 * kGlyphQuad, sizeof bytes);
            // NOTE: no early way out for empty or full quads: in text they
            // come in no order a branch predictor learns, and a quad costs
            // less than a mispredicted branch.
            const __m256i cover = _mm256_set1_epi64x(static_cast<long long>(bytes));
            __m256i* at = reinterpret_cast<__m256i*>(dst + g * 2 * kGlyphQuad);
            const __m256i below = _mm256_loadu_si256(at);
            const __m256i low =
                blend_lanes(_mm256_unpacklo_epi8(below, zero), source, _mm256_shuffle_epi8(cover, spread_low));
            const __m256i high =
                blend_lanes(_mm256_unpackhi_epi8(below, zero), source, _mm256_shuffle_epi8(cover, spread_high));
            _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
        }
        if (lone) blend_quad(dst + pairs * 2 * kGlyphQuad, coverage + pairs * 2 * kGlyphQuad, k);
    }
}

__attribute__((target("avx2"), always_inline)) inline void select_rows_avx2(const GlyphRows& rows,
                                                                             const Avx2Constants& k) {
    const __m256i solid = k.solid;
    const std::size_t pairs = rows.quads / 2;
    const bool lone = rows.quads % 2 != 0;
    std::uint32_t* dst = rows.dst;
    const std::uint8_t* coverage = rows.coverage;
    for (int y = 0; y < rows.rows; ++y, dst += rows.dst_pitch, coverage += rows.coverage_pitch) {
        for (std::size_t g = 0; g < pairs; ++g) {
            std::uint64_t bytes;
            std::memcpy(&bytes, coverage + g * 2 * kGlyphQuad, sizeof bytes);
            const __m256i mask = _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
            __m256i* at = reinterpret_cast<__m256i*>(dst + g * 2 * kGlyphQuad);
            _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), solid, mask));
        }
        if (lone) select_quad(dst + pairs * 2 * kGlyphQuad, coverage + pairs * 2 * kGlyphQuad, k);
    }
}

__attribute__((target("avx2"))) void put_rows_avx2(const GlyphRows* glyphs, std::size_t count,
                                                   std::uint32_t pixel) {
    const Avx2Constants k = avx2_constants(pixel);
    for (std::size_t i = 0; i < count; ++i) {
        if (glyphs[i].monochrome) {
            select_rows_avx2(glyphs[i], k);
        } else {
            blend_rows_avx2(glyphs[i], k);
        }
    }
}

// AVX-512BW: a pair of quads' 32 bytes widen to one register of 16-bit
// lanes, so a pair is one blend where AVX2 takes two halves.
__attribute__((target("avx512f,avx512bw"))) void put_rows_avx512(const GlyphRows* glyphs, std::size_t count,
                                                                std::uint32_t pixel) {
    // Where each 16-bit lane finds its word's coverage byte: the 128-bit
    // quarter q holds words 2q and 2q + 1 (-1: a zero high byte).
    alignas(64) static constexpr char kSpread[64] = {
        0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
        2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
        4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1,  //
        6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1};
    const Avx2Constants k = avx2_constants(pixel);
    const __m512i spread = _mm512_load_si512(kSpread);
    const __m512i source = _mm512_cvtepu8_epi16(k.solid);
    const __m512i full = _mm512_set1_epi16(255);
    const __m512i rounding = _mm512_set1_epi16(kRounding);
    const __m512i reciprocal = _mm512_set1_epi16(kReciprocal);
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphRows& rows = glyphs[i];
        if (rows.monochrome) {
            select_rows_avx2(rows, k);
            continue;
        }
        const std::size_t pairs = rows.quads / 2;
        const bool lone = rows.quads % 2 != 0;
        std::uint32_t* dst = rows.dst;
        const std::uint8_t* coverage = rows.coverage;
        for (int y = 0; y < rows.rows; ++y, dst += rows.dst_pitch, coverage += rows.coverage_pitch) {
            for (std::size_t g = 0; g < pairs; ++g) {
                std::uint64_t bytes;
                std::memcpy(&bytes, coverage + g * 2 * kGlyphQuad, sizeof bytes);
                __m256i* at = reinterpret_cast<__m256i*>(dst + g * 2 * kGlyphQuad);
                // As blend_lanes does, over the whole pair at once.
                const __m512i cover = _mm512_shuffle_epi8(_mm512_set1_epi64(static_cast<long long>(bytes)), spread);
                const __m512i below = _mm512_cvtepu8_epi16(_mm256_loadu_si256(at));
                const __m512i x = _mm512_add_epi16(
                    _mm512_add_epi16(_mm512_mullo_epi16(below, _mm512_sub_epi16(full, cover)),
                                     _mm512_mullo_epi16(source, cover)),
                    rounding);
                const __m512i blended = _mm512_srli_epi16(_mm512_mulhi_epu16(x, reciprocal), 7);
                // NOTE: the zero-masked form: GCC 12 warns that the plain one's
                // placeholder operand is used uninitialised.
                _mm256_storeu_si256(at, _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, blended));
            }
            if (lone) blend_quad(dst + pairs * 2 * kGlyphQuad, coverage + pairs * 2 * kGlyphQuad, k);
        }
    }
}

#endif

}  // namespace

void put_glyph_rows_baseline(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel) {
    for (std::size_t i = 0; i < count; ++i) {
        if (glyphs[i].monochrome) {
            select_rows_baseline(glyphs[i], pixel);
        } else {
            blend_rows_baseline(glyphs[i], pixel);
        }
    }
}

std::vector<GlyphKernel> glyph_kernels() {
    std::vector<GlyphKernel> kernels{{"sse2", put_glyph_rows_baseline}};
#if defined(KELVO_GLYPH_BLIT_AVX2)
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", put_rows_avx2});
    if (__builtin_cpu_supports("avx512bw")) kernels.push_back({"avx512bw", put_rows_avx512});
#endif
    return kernels;
}

void put_glyph_rows(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel) {
    static const GlyphKernel::Put best = glyph_kernels().back().put;
    best(glyphs, count, pixel);
}

}  // namespace kelvo::gdi::text
