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

// What every glyph of a call shares.
struct Avx2Constants {
    __m256i zero;
    __m256i solid;   // the pixel in every word
    __m256i source;  // the pixel's bytes widened to 16-bit lanes, twice over
    // Where each 16-bit lane of the pixels' unpacked bytes finds its word's
    // coverage byte (-1: a zero high byte). The unpacks work within each
    // 128-bit half: the low one holds words 0, 1 and 4, 5, the high one
    // words 2, 3 and 6, 7.
    __m256i spread_low;
    __m256i spread_high;
};

__attribute__((target("avx2"))) Avx2Constants avx2_constants(std::uint32_t pixel) {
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

// Eight words and their eight coverage bytes (the low quad's first): the
// words blended towards the text colour, or the colour selected where a
// monochrome glyph's coverage is full.
template <bool kMonochrome>
__attribute__((target("avx2"), always_inline)) inline __m256i put_eight_avx2(__m256i below, std::uint64_t bytes,
                                                                             const Avx2Constants& k) {
    if constexpr (kMonochrome) {
        // 255 sign-extends to a word of ones, 0 to zeros: the select's mask.
        const __m256i mask = _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
        return _mm256_blendv_epi8(below, k.solid, mask);
    } else {
        const __m256i cover = _mm256_set1_epi64x(static_cast<long long>(bytes));
        const __m256i low =
            blend_lanes(_mm256_unpacklo_epi8(below, k.zero), k.source, _mm256_shuffle_epi8(cover, k.spread_low));
        const __m256i high =
            blend_lanes(_mm256_unpackhi_epi8(below, k.zero), k.source, _mm256_shuffle_epi8(cover, k.spread_high));
        return _mm256_packus_epi16(low, high);
    }
}

std::uint64_t quad_bytes(const std::uint8_t* coverage) {
    std::uint32_t bytes;
    std::memcpy(&bytes, coverage, sizeof bytes);
    return bytes;
}

std::uint64_t pair_bytes(const std::uint8_t* coverage) {
    std::uint64_t bytes;
    std::memcpy(&bytes, coverage, sizeof bytes);
    return bytes;
}

// A glyph's rows: each row's pairs of quads as one eight; a row's lone last
// quad (an odd count) goes with the next row's, so that narrow glyphs,
// whose rows are a single quad, also take a full pass per two rows.
// NOTE: no early way out for empty or full quads: in text they come in no
// order a branch predictor learns, and a pass costs less than a
// mispredicted branch.
template <bool kMonochrome>
__attribute__((target("avx2"), always_inline)) inline void put_rows_avx2(const GlyphRows& rows,
                                                                         const Avx2Constants& k) {
    const std::size_t pairs = rows.quads / 2;
    for (int y = 0; y < rows.rows; ++y) {
        std::uint32_t* dst = rows.dst + y * rows.dst_pitch;
        const std::uint8_t* coverage = rows.coverage + y * rows.coverage_pitch;
        for (std::size_t g = 0; g < pairs; ++g) {
            __m256i* at = reinterpret_cast<__m256i*>(dst + g * 2 * kGlyphQuad);
            _mm256_storeu_si256(at, put_eight_avx2<kMonochrome>(_mm256_loadu_si256(at),
                                                                pair_bytes(coverage + g * 2 * kGlyphQuad), k));
        }
    }
    if (rows.quads % 2 == 0) return;
    const std::size_t last = pairs * 2 * kGlyphQuad;
    int y = 0;
    for (; y + 1 < rows.rows; y += 2) {
        __m128i* upper = reinterpret_cast<__m128i*>(rows.dst + y * rows.dst_pitch + last);
        __m128i* lower = reinterpret_cast<__m128i*>(rows.dst + (y + 1) * rows.dst_pitch + last);
        const std::uint8_t* coverage = rows.coverage + y * rows.coverage_pitch + last;
        const std::uint64_t bytes = quad_bytes(coverage) | quad_bytes(coverage + rows.coverage_pitch) << 32;
        _mm256_storeu2_m128i(lower, upper,
                             put_eight_avx2<kMonochrome>(_mm256_loadu2_m128i(lower, upper), bytes, k));
    }
    if (y < rows.rows) {
        __m128i* at = reinterpret_cast<__m128i*>(rows.dst + y * rows.dst_pitch + last);
        const std::uint64_t bytes = quad_bytes(rows.coverage + y * rows.coverage_pitch + last);
        const __m256i below = _mm256_zextsi128_si256(_mm_loadu_si128(at));
        _mm_storeu_si128(at, _mm256_castsi256_si128(put_eight_avx2<kMonochrome>(below, bytes, k)));
    }
}

__attribute__((target("avx2"))) void put_glyphs_avx2(const GlyphRows* glyphs, std::size_t count,
                                                     std::uint32_t pixel) {
    const Avx2Constants k = avx2_constants(pixel);
    for (std::size_t i = 0; i < count; ++i) {
        if (glyphs[i].monochrome) {
            put_rows_avx2<true>(glyphs[i], k);
        } else {
            put_rows_avx2<false>(glyphs[i], k);
        }
    }
}

// AVX-512BW: the eight words' 32 bytes widen to one register of 16-bit
// lanes, so eight words are one blend where AVX2 takes two halves.
struct Avx512Constants {
    __m512i spread;  // where each 16-bit lane finds its word's coverage byte
    __m512i source;
    __m512i full;
    __m512i rounding;
    __m512i reciprocal;
};

__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m256i blend_eight_avx512(
    __m256i below, std::uint64_t bytes, const Avx512Constants& k) {
    // As blend_lanes does, over the eight words at once.
    const __m512i cover = _mm512_shuffle_epi8(_mm512_set1_epi64(static_cast<long long>(bytes)), k.spread);
    const __m512i wide = _mm512_cvtepu8_epi16(below);
    const __m512i x = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_mullo_epi16(wide, _mm512_sub_epi16(k.full, cover)), _mm512_mullo_epi16(k.source, cover)),
        k.rounding);
    const __m512i blended = _mm512_srli_epi16(_mm512_mulhi_epu16(x, k.reciprocal), 7);
    // NOTE: the zero-masked form: GCC 12 warns that the plain one's
    // placeholder operand is used uninitialised.
    return _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, blended);
}

// As put_rows_avx2<false>, with the AVX-512 blend (written out again: GCC
// inlines no AVX-512 function into an AVX2 one, so the walk cannot be shared).
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void blend_rows_avx512(const GlyphRows& rows,
                                                                                          const Avx512Constants& k) {
    const std::size_t pairs = rows.quads / 2;
    for (int y = 0; y < rows.rows; ++y) {
        std::uint32_t* dst = rows.dst + y * rows.dst_pitch;
        const std::uint8_t* coverage = rows.coverage + y * rows.coverage_pitch;
        for (std::size_t g = 0; g < pairs; ++g) {
            __m256i* at = reinterpret_cast<__m256i*>(dst + g * 2 * kGlyphQuad);
            _mm256_storeu_si256(
                at, blend_eight_avx512(_mm256_loadu_si256(at), pair_bytes(coverage + g * 2 * kGlyphQuad), k));
        }
    }
    if (rows.quads % 2 == 0) return;
    const std::size_t last = pairs * 2 * kGlyphQuad;
    int y = 0;
    for (; y + 1 < rows.rows; y += 2) {
        __m128i* upper = reinterpret_cast<__m128i*>(rows.dst + y * rows.dst_pitch + last);
        __m128i* lower = reinterpret_cast<__m128i*>(rows.dst + (y + 1) * rows.dst_pitch + last);
        const std::uint8_t* coverage = rows.coverage + y * rows.coverage_pitch + last;
        const std::uint64_t bytes = quad_bytes(coverage) | quad_bytes(coverage + rows.coverage_pitch) << 32;
        _mm256_storeu2_m128i(lower, upper, blend_eight_avx512(_mm256_loadu2_m128i(lower, upper), bytes, k));
    }
    if (y < rows.rows) {
        __m128i* at = reinterpret_cast<__m128i*>(rows.dst + y * rows.dst_pitch + last);
        const std::uint64_t bytes = quad_bytes(rows.coverage + y * rows.coverage_pitch + last);
        const __m256i below = _mm256_zextsi128_si256(_mm_loadu_si128(at));
        _mm_storeu_si128(at, _mm256_castsi256_si128(blend_eight_avx512(below, bytes, k)));
    }
}

__attribute__((target("avx512f,avx512bw"))) void put_glyphs_avx512(const GlyphRows* glyphs, std::size_t count,
                                                                  std::uint32_t pixel) {
    // The 128-bit quarter q of the spread holds words 2q and 2q + 1 (-1: a zero high byte).
    alignas(64) static constexpr char kSpread[64] = {
        0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
        2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
        4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1,  //
        6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1};
    const Avx2Constants k2 = avx2_constants(pixel);
    Avx512Constants k;
    k.spread = _mm512_load_si512(kSpread);
    k.source = _mm512_cvtepu8_epi16(k2.solid);
    k.full = _mm512_set1_epi16(255);
    k.rounding = _mm512_set1_epi16(kRounding);
    k.reciprocal = _mm512_set1_epi16(kReciprocal);
    for (std::size_t i = 0; i < count; ++i) {
        if (glyphs[i].monochrome) {
            put_rows_avx2<true>(glyphs[i], k2);
        } else {
            blend_rows_avx512(glyphs[i], k);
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
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", put_glyphs_avx2});
    if (__builtin_cpu_supports("avx512bw")) kernels.push_back({"avx512bw", put_glyphs_avx512});
#endif
    return kernels;
}

void put_glyph_rows(const GlyphRows* glyphs, std::size_t count, std::uint32_t pixel) {
    static const GlyphKernel::Put best = glyph_kernels().back().put;
    best(glyphs, count, pixel);
}

}  // namespace kelvo::gdi::text
