/*
 * blend_constant_row, blend_premultiplied_row: see blend_row.h.
 *
 * The bytes are worked on as 16-bit lanes: a product of two bytes, or a sum
 * of two such products that add up to at most 255 * 255, fits a lane. With
 * SSE2 (and AVX2 where the processor has it, chosen at run time) a lane per
 * byte, four or eight pixels a step; the words left over, or every word
 * elsewhere, two bytes of a 32-bit word at once (blue and red in one lane,
 * green and alpha in the other). Every path computes the same integers.
 * Division by 255, rounded: with t = x + 128, (t + (t >> 8)) >> 8 is exact
 * for every x from 0 to 255 * 255.
 * Depends on: blend_row.h.
 */
#include "platform/gdi/raster/blend_row.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVO_BLEND_ROW_AVX2 1
#endif

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;
constexpr Word kLanes = 0x00FF00FFu;

// Each 16-bit lane of a word (at most 255 * 255) divided by 255, rounded.
inline Word divide_lanes(Word x) {
    const Word t = x + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Lanes above 255 (at most 510) become 255.
inline Word saturate_lanes(Word x) { return (x | (((x >> 8) & 0x00010001u) * 0xFFu)) & kLanes; }

void constant_words(Word* destination, const Word* source, std::size_t count, Word alpha) {
    const Word rest = 255u - alpha;
    for (std::size_t i = 0; i < count; ++i) {
        const Word s = source[i], d = destination[i];
        const Word blue_red = divide_lanes((s & kLanes) * alpha + (d & kLanes) * rest);
        const Word green_alpha = divide_lanes(((s >> 8) & kLanes) * alpha + ((d >> 8) & kLanes) * rest);
        destination[i] = blue_red | (green_alpha << 8);
    }
}

void premultiplied_words(Word* destination, const Word* source, std::size_t count, Word constant_alpha) {
    for (std::size_t i = 0; i < count; ++i) {
        const Word s = source[i], d = destination[i];
        Word source_blue_red = s & kLanes;
        Word source_green_alpha = (s >> 8) & kLanes;
        if (constant_alpha != 255) {
            source_blue_red = divide_lanes(source_blue_red * constant_alpha);
            source_green_alpha = divide_lanes(source_green_alpha * constant_alpha);
        }
        const Word rest = 255u - (source_green_alpha >> 16);
        const Word blue_red = source_blue_red + divide_lanes((d & kLanes) * rest);
        const Word green_alpha = source_green_alpha + divide_lanes(((d >> 8) & kLanes) * rest);
        destination[i] = saturate_lanes(blue_red) | (saturate_lanes(green_alpha) << 8);
    }
}

#if defined(__SSE2__)

inline __m128i divide_255(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Blends the words four at a time; returns how many it blended.
std::size_t constant_sse2(Word* destination, const Word* source, std::size_t count, Word alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - alpha));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i low = divide_255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), a),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest)));
        const __m128i high = divide_255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), a),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_packus_epi16(low, high));
    }
    return i;
}

// Two pixels' bytes as lanes, blended: the source scaled by `scale` unless it is 255, then its alpha
// lane (each pixel's fourth) taken to weigh the destination. Sums of up to 510 saturate when packed.
inline __m128i premultiplied_lanes(__m128i s, __m128i d, __m128i scale, bool scaled) {
    if (scaled) s = divide_255(_mm_mullo_epi16(s, scale));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, divide_255(_mm_mullo_epi16(d, rest)));
}

std::size_t premultiplied_sse2(Word* destination, const Word* source, std::size_t count, Word constant_alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(static_cast<short>(constant_alpha));
    const bool scaled = constant_alpha != 255;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i low = premultiplied_lanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), scale, scaled);
        const __m128i high = premultiplied_lanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), scale, scaled);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_packus_epi16(low, high));
    }
    return i;
}

#endif

#if defined(KELVO_BLEND_ROW_AVX2)

// The AVX2 forms of the SSE2 steps above; unpacking and packing both work
// within each 128-bit half, so the words come back in order.
__attribute__((target("avx2"), always_inline)) inline __m256i divide_255_avx2(__m256i x) {
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) std::size_t constant_avx2(Word* destination, const Word* source, std::size_t count,
                                                          Word alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i rest = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
        const __m256i low = divide_255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), a),
                                                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), rest)));
        const __m256i high = divide_255_avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), a),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), rest)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

__attribute__((target("avx2"), always_inline)) inline __m256i premultiplied_lanes_avx2(__m256i s, __m256i d,
                                                                                        __m256i scale, bool scaled) {
    if (scaled) s = divide_255_avx2(_mm256_mullo_epi16(s, scale));
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return _mm256_add_epi16(s, divide_255_avx2(_mm256_mullo_epi16(d, rest)));
}

__attribute__((target("avx2"))) std::size_t premultiplied_avx2(Word* destination, const Word* source,
                                                               std::size_t count, Word constant_alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i scale = _mm256_set1_epi16(static_cast<short>(constant_alpha));
    const bool scaled = constant_alpha != 255;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
        const __m256i low =
            premultiplied_lanes_avx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), scale, scaled);
        const __m256i high =
            premultiplied_lanes_avx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), scale, scaled);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

bool has_avx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

#endif

// The words the vector kernels blend (a multiple of their step); the word kernels do the rest.
std::size_t constant_vectors([[maybe_unused]] Word* destination, [[maybe_unused]] const Word* source,
                             [[maybe_unused]] std::size_t count, [[maybe_unused]] Word alpha) {
#if defined(KELVO_BLEND_ROW_AVX2)
    if (has_avx2()) return constant_avx2(destination, source, count, alpha);
#endif
#if defined(__SSE2__)
    return constant_sse2(destination, source, count, alpha);
#else
    return 0;
#endif
}

std::size_t premultiplied_vectors([[maybe_unused]] Word* destination, [[maybe_unused]] const Word* source,
                                  [[maybe_unused]] std::size_t count, [[maybe_unused]] Word constant_alpha) {
#if defined(KELVO_BLEND_ROW_AVX2)
    if (has_avx2()) return premultiplied_avx2(destination, source, count, constant_alpha);
#endif
#if defined(__SSE2__)
    return premultiplied_sse2(destination, source, count, constant_alpha);
#else
    return 0;
#endif
}

}  // namespace

void blend_constant_row(Word* destination, const Word* source, std::size_t count, std::uint8_t alpha) {
    const std::size_t done = constant_vectors(destination, source, count, alpha);
    constant_words(destination + done, source + done, count - done, alpha);
}

void blend_premultiplied_row(Word* destination, const Word* source, std::size_t count, std::uint8_t constant_alpha) {
    const std::size_t done = premultiplied_vectors(destination, source, count, constant_alpha);
    premultiplied_words(destination + done, source + done, count - done, constant_alpha);
}

}  // namespace kelvo::gdi
