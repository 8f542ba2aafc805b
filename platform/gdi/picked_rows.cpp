/*
 * SurfaceCopy, columns_read and RowLayout: see picked_rows.h.
 * Depends on: picked_rows.h.
 */
#include "platform/gdi/picked_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvo::gdi {

// Snapshots a surface's rows and prepares column sampling. The copy packs rows at a stride rounded
// up to 4 bytes: a 1-bit row 10 pixels wide fills 2 bytes of 4. RowLayout turns the column samples
// into runs once, and expand replays them for a row; run offsets count from read_low, so the
// pixels given to expand must start at that column.
SurfaceCopy::SurfaceCopy(const PixelRows& source) {
    const std::size_t row_bytes = source.bits_per_pixel == 32 ? static_cast<std::size_t>(source.width) * 4
                                                              : (static_cast<std::size_t>(source.width) + 7) / 8;
    const std::size_t stride = (row_bytes + 3) / 4 * 4;
    bytes.resize(stride * static_cast<std::size_t>(source.height));
    rows = {source.bits_per_pixel, bytes.data(), static_cast<std::ptrdiff_t>(stride), source.width, source.height};
    for (int y = 0; y < source.height; ++y) std::memcpy(rows.row(y), source.row(y), row_bytes);
}

// Needs at least one column. The `to` values are inclusive, hence the 1 added: from {3, 5} and to
// {4, 6} give the half-open range 3 to 7.
AxisRange columns_read(const AxisSamples& columns) {
    return {*std::min_element(columns.from.begin(), columns.from.end()),
            *std::max_element(columns.to.begin(), columns.to.end()) + 1};
}

// Equal neighbouring offsets merge into one run, then pairs with consecutive offsets merge into a
// doubled run, whose length counts source pixels, not output pixels. No column may lie below
// read_low, as offsets are unsigned.
RowLayout::RowLayout(const AxisSamples& columns, int read_low) : count_(columns.from.size()) {
    std::vector<Run> runs;
    for (std::size_t k = 0; k < columns.from.size(); ++k) {
        const auto offset = static_cast<std::uint32_t>(columns.from[k] - read_low);
        one_for_one_ = one_for_one_ && offset == k;
        if (!runs.empty() && runs.back().offset == offset) {
            ++runs.back().length;
        } else {
            runs.push_back({offset, 1, false});
        }
    }
    for (std::size_t r = 0; r < runs.size();) {
        std::size_t doubled = 0;
        while (r + doubled < runs.size() && runs[r + doubled].length == 2 &&
               runs[r + doubled].offset == runs[r].offset + doubled) {
            ++doubled;
        }
        if (doubled >= 4) {
            // The vector loop in expand reads four pixels at a time, so only multiples of four
            // stay doubled: six pairs become one doubled run of 4 and two plain runs of 2.
            doubled -= doubled % 4;
            runs_.push_back({runs[r].offset, static_cast<std::uint32_t>(doubled), true});
            r += doubled;
        } else {
            runs_.push_back(runs[r++]);
        }
    }
}

void RowLayout::expand(std::uint32_t* out, const std::uint32_t* pixels) const {
    std::size_t at = 0;
    for (const Run& run : runs_) {
#if defined(__SSE2__)
        if (run.doubled) {
            for (std::uint32_t i = 0; i < run.length; i += 4, at += 8) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + run.offset + i));
                // Pixels a b c d become a a b b here and c c d d in the next store.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi32(four, four));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 4), _mm_unpackhi_epi32(four, four));
            }
            continue;
        }
        // A run of up to four as one store of four (the next run's store
        // writes over the rest).
        if (run.length <= 4 && at + 4 <= count_) {
            // The bound on count_ keeps the wide store inside the row: with 8 columns, a run of 2
            // at column 6 goes to the plain loop below.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                             _mm_set1_epi32(static_cast<int>(pixels[run.offset])));
            at += run.length;
            continue;
        }
#endif
        if (run.doubled) {
            for (std::uint32_t i = 0; i < run.length; ++i, at += 2) out[at] = out[at + 1] = pixels[run.offset + i];
            continue;
        }
        for (std::uint32_t i = 0; i < run.length; ++i) out[at++] = pixels[run.offset];
    }
}

}  // namespace kelvo::gdi
