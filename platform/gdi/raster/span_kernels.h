/*
 * The innermost loops of span filling: set, copy or blend a run of pixel
 * words. Every filled figure spends most of its time here.
 *
 * The loops use SSE2 (part of the x86-64 baseline, so no -march flag is
 * needed) and fall back to plain loops elsewhere. Runs may start at any
 * word; nothing here touches the destination outside [dst, dst + count).
 * Depends on nothing else.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_SPAN_KERNELS_H
#define KELVO_PLATFORM_GDI_RASTER_SPAN_KERNELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvo::gdi {

// Sets count (at least 1) words at dst to pixel.
inline void set_words(std::uint32_t* dst, std::size_t count, std::uint32_t pixel) {
    // Runs of 1 to 4 words take a few stores that may overlap instead of a loop
    // of unpredictable length: outlines are mostly such runs.
    if (count <= 2) {
        dst[0] = pixel;
        dst[count - 1] = pixel;
        return;
    }
    if (count <= 4) {
        dst[0] = pixel;
        dst[1] = pixel;
        dst[count - 2] = pixel;
        dst[count - 1] = pixel;
        return;
    }
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi32(static_cast<int>(pixel));
    // An unaligned store at each end; aligned stores, four at a time, between.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), value);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count - 4), value);
    // NOTE: a pixel word is 4-aligned, so the next 16-byte boundary is at most
    // three words in, all of them covered by the first store.
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) / 4 % 4;
    std::size_t i = head;
    for (; i + 16 <= count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), value);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 4), value);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 8), value);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 12), value);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), value);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        dst[i] = pixel;
    }
#endif
}

// Sets count words at dst to pixel, for runs long enough (a whole surface)
// that the kind of store matters more than the loop around it.
inline void set_many_words(std::uint32_t* dst, std::size_t count, std::uint32_t pixel) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // NOTE: the string store writes whole cache lines without reading them
    // first, as memset does for large blocks; vector stores read each line
    // before writing it, which costs a good third more on a large fill.
    asm volatile("rep stosl" : "+D"(dst), "+c"(count) : "a"(pixel) : "memory");
#else
    if (count > 0) {
        set_words(dst, count, pixel);
    }
#endif
}

// Copies count words from src to dst (the two do not overlap).
inline void copy_words(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
    std::memcpy(dst, src, count * sizeof(std::uint32_t));
}

// Copies the words of src whose mask byte is non-zero; dst keeps the others.
inline void blend_words(std::uint32_t* dst, const std::uint32_t* src, const std::uint8_t* mask, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        std::int32_t mask_bytes;
        std::memcpy(&mask_bytes, mask + i, sizeof mask_bytes);
        __m128i lanes = _mm_cvtsi32_si128(mask_bytes);
        lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(lanes, zero), zero);
        const __m128i keep = _mm_cmpeq_epi32(lanes, zero);
        const __m128i old_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i new_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i merged = _mm_or_si128(_mm_and_si128(keep, old_words), _mm_andnot_si128(keep, new_words));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), merged);
    }
#endif
    for (; i < count; ++i) {
        if (mask[i] != 0) {
            dst[i] = src[i];
        }
    }
}

// dst = (dst & ~cover) | drawn, word by word: `drawn` is the tile already cut
// to its mask and `cover` the mask widened to all-ones or all-zero words, both
// prepared once per figure so that four pixels cost three loads, two logic
// operations and a store.
inline void blend_prepared_words(std::uint32_t* dst, const std::uint32_t* drawn, const std::uint32_t* cover,
                                 std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i old_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i new_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drawn + i));
        const __m128i covered = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + i));
        const __m128i merged = _mm_or_si128(_mm_andnot_si128(covered, old_words), new_words);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), merged);
    }
#endif
    for (; i < count; ++i) {
        dst[i] = (dst[i] & ~cover[i]) | drawn[i];
    }
}

// Patterns whose period divides this many words fit in four registers.
inline constexpr std::size_t kRegisterPeriod = 16;

// Sets count (at least 4) words at dst from a pattern whose period divides 16:
// pattern[i] is the word for dst[i], laid out for i up to 18. The pattern is
// held in registers, so this runs at the speed of set_words.
inline void set_periodic_words(std::uint32_t* dst, std::size_t count, const std::uint32_t* pattern) {
#if defined(__SSE2__)
    const auto load = [pattern](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + at));
    };
    // An unaligned store at each end (the pattern makes overlaps agree);
    // aligned stores of the four registers between.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), load(0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count - 4), load((count - 4) % kRegisterPeriod));
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) / 4 % 4;
    const __m128i part[4] = {load(head), load(head + 4), load(head + 8), load(head + 12)};
    std::size_t i = head;
    for (; i + 16 <= count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), part[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 4), part[1]);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 8), part[2]);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 12), part[3]);
    }
    for (std::size_t next = 0; i + 4 <= count; i += 4, ++next) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), part[next]);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        dst[i] = pattern[i % kRegisterPeriod];
    }
#endif
}

// dst = (dst & ~cover) | drawn over count (at least 4) words, with `drawn`
// and `cover` laid out as the pattern of set_periodic_words.
inline void blend_periodic_words(std::uint32_t* dst, std::size_t count, const std::uint32_t* drawn,
                                 const std::uint32_t* cover) {
#if defined(__SSE2__)
    const auto load = [](const std::uint32_t* words, std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + at));
    };
    // NOTE: blending twice gives what blending once does, so the unaligned
    // blends at the ends may overlap the aligned ones between.
    const auto blend = [dst](std::size_t at, __m128i new_words, __m128i covered, bool aligned) {
        __m128i* where = reinterpret_cast<__m128i*>(dst + at);
        const __m128i old_words = aligned ? _mm_load_si128(where) : _mm_loadu_si128(where);
        const __m128i merged = _mm_or_si128(_mm_andnot_si128(covered, old_words), new_words);
        if (aligned) {
            _mm_store_si128(where, merged);
        } else {
            _mm_storeu_si128(where, merged);
        }
    };
    const std::size_t tail = count - 4;
    blend(0, load(drawn, 0), load(cover, 0), false);
    blend(tail, load(drawn, tail % kRegisterPeriod), load(cover, tail % kRegisterPeriod), false);
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) / 4 % 4;
    const __m128i drawn_part[4] = {load(drawn, head), load(drawn, head + 4), load(drawn, head + 8),
                                   load(drawn, head + 12)};
    const __m128i cover_part[4] = {load(cover, head), load(cover, head + 4), load(cover, head + 8),
                                   load(cover, head + 12)};
    std::size_t i = head;
    for (; i + 16 <= count; i += 16) {
        blend(i, drawn_part[0], cover_part[0], true);
        blend(i + 4, drawn_part[1], cover_part[1], true);
        blend(i + 8, drawn_part[2], cover_part[2], true);
        blend(i + 12, drawn_part[3], cover_part[3], true);
    }
    for (std::size_t next = 0; i + 4 <= count; i += 4, ++next) {
        blend(i, drawn_part[next], cover_part[next], true);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        dst[i] = (dst[i] & ~cover[i % kRegisterPeriod]) | drawn[i % kRegisterPeriod];
    }
#endif
}

// One word of `below` moved towards `pixel` by coverage/255, byte by byte,
// rounded to nearest: (below * (255 - coverage) + pixel * coverage + 127) / 255.
inline std::uint32_t blend_coverage_word(std::uint32_t below, std::uint32_t pixel, unsigned coverage) {
    const std::uint32_t keep = 255 - coverage;
    // Two bytes at a time, each in a 16-bit lane: at most 255 * 255 + 127, so no lane carries into the next.
    std::uint32_t even = (below & 0x00FF00FFu) * keep + (pixel & 0x00FF00FFu) * coverage + 0x007F007Fu;
    std::uint32_t odd = ((below >> 8) & 0x00FF00FFu) * keep + ((pixel >> 8) & 0x00FF00FFu) * coverage + 0x007F007Fu;
    // x / 255 is (x + 1 + (x >> 8)) >> 8 for every x below 65535.
    even = ((even + 0x00010001u + ((even >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    odd = ((odd + 0x00010001u + ((odd >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return even | (odd << 8);
}

// Blends `pixel` into count words at dst by the coverage bytes (0 leaves a
// word alone, 255 replaces it), as blend_coverage_word does word by word.
inline void blend_coverage_words(std::uint32_t* dst, const std::uint8_t* coverage, std::size_t count,
                                 std::uint32_t pixel) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i rounding = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pixel)), zero);
    // Lanes of 8 bytes (two words) widened to 16 bits, each byte blended with its word's coverage.
    const auto blend_pair = [&](__m128i below, __m128i cover) {
        const __m128i mixed = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(below, _mm_sub_epi16(full, cover)), _mm_mullo_epi16(source, cover)),
            rounding);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(mixed, one), _mm_srli_epi16(mixed, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        std::uint32_t bytes;
        std::memcpy(&bytes, coverage + i, sizeof bytes);
        if (bytes == 0) continue;
        if (bytes == 0xFFFFFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_set1_epi32(static_cast<int>(pixel)));
            continue;
        }
        // Each word's coverage in both 16-bit halves of its lane.
        __m128i cover = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero);
        cover = _mm_unpacklo_epi16(cover, cover);
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i words_covered = _mm_cmpeq_epi32(cover, _mm_set1_epi32(0x00FF00FF));
        const __m128i words_bare = _mm_cmpeq_epi32(cover, zero);
        if (_mm_movemask_epi8(_mm_or_si128(words_covered, words_bare)) == 0xFFFF) {
            // Nothing but 0 and 255, as monochrome text has: a select.
            const __m128i drawn = _mm_and_si128(words_covered, _mm_set1_epi32(static_cast<int>(pixel)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(drawn, _mm_andnot_si128(words_covered, below)));
            continue;
        }
        // ... and over its word's four bytes, as 16-bit lanes.
        const __m128i cover_low = _mm_unpacklo_epi32(cover, cover);
        const __m128i cover_high = _mm_unpackhi_epi32(cover, cover);
        const __m128i low = blend_pair(_mm_unpacklo_epi8(below, zero), cover_low);
        const __m128i high = blend_pair(_mm_unpackhi_epi8(below, zero), cover_high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        if (coverage[i] == 255) {
            dst[i] = pixel;
        } else if (coverage[i] != 0) {
            dst[i] = blend_coverage_word(dst[i], pixel, coverage[i]);
        }
    }
}

}  // namespace kelvo::gdi

#endif
