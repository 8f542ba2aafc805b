// AlphaBlend's row kernels against the formulas they promise, worked out a
// byte at a time: rows of every length up to a few vector steps, starting
// off a vector boundary, so that the vector loops and the word loop that
// finishes a row are both held to the same result, for constant alphas at
// and near the ends of the range and sources that are not premultiplied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster/blend_row.h"

namespace kelvo::gdi {
namespace {

// x / 255 rounded to the nearest integer (never a half: 255 is odd).
std::uint32_t divide_rounded(std::uint32_t x) { return (2 * x + 255) / 510; }

std::uint32_t byte_of(std::uint32_t word, int i) { return (word >> (8 * i)) & 0xFFu; }

std::uint32_t constant_reference(std::uint32_t s, std::uint32_t d, std::uint32_t alpha) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        out |= divide_rounded(byte_of(s, i) * alpha + byte_of(d, i) * (255 - alpha)) << (8 * i);
    }
    return out;
}

std::uint32_t premultiplied_reference(std::uint32_t s, std::uint32_t d, std::uint32_t constant_alpha) {
    std::uint32_t scaled[4];
    for (int i = 0; i < 4; ++i) scaled[i] = divide_rounded(byte_of(s, i) * constant_alpha);
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t sum = scaled[i] + divide_rounded(byte_of(d, i) * (255 - scaled[3]));
        out |= std::min(sum, 255u) << (8 * i);
    }
    return out;
}

std::vector<std::uint32_t> words(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint32_t> out(count);
    for (std::uint32_t& word : out) word = seed = seed * 1664525u + 1013904223u;
    return out;
}

TEST(BlendRow, EveryLengthAndOffsetMatchesTheFormulaByteByByte) {
    constexpr std::size_t kLongest = 27;
    const std::vector<std::uint32_t> source = words(kLongest + 1, 7);
    const std::vector<std::uint32_t> before = words(kLongest + 1, 99);
    for (const std::uint32_t alpha : {0u, 1u, 127u, 128u, 254u, 255u}) {
        for (std::size_t offset = 0; offset < 2; ++offset) {
            for (std::size_t count = 0; count + offset <= kLongest; ++count) {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", offset " << offset << ", count " << count);
                std::vector<std::uint32_t> constant = before;
                std::vector<std::uint32_t> premultiplied = before;
                blend_constant_row(constant.data() + offset, source.data() + offset, count,
                                   static_cast<std::uint8_t>(alpha));
                blend_premultiplied_row(premultiplied.data() + offset, source.data() + offset, count,
                                        static_cast<std::uint8_t>(alpha));
                for (std::size_t i = 0; i < before.size(); ++i) {
                    const bool inside = i >= offset && i < offset + count;
                    ASSERT_EQ(constant[i], inside ? constant_reference(source[i], before[i], alpha) : before[i]) << i;
                    ASSERT_EQ(premultiplied[i],
                              inside ? premultiplied_reference(source[i], before[i], alpha) : before[i])
                        << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kelvo::gdi
