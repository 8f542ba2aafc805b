/*
 * The 256-bit products behind the exact ellipse test, at the edges where a
 * carry crosses from one half to the other.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {
namespace {

// Multiplies, adds and compares Uint256 values on operands where a carry leaves the low 128-bit
// half, so a lost carry shows up as a wrong high half.
constexpr Uint128 kTwoTo64 = static_cast<Uint128>(1) << 64;
constexpr Uint128 kAllOnes = ~static_cast<Uint128>(0);

// The expected product is high * 2^128 + low: 2^64 squared is 2^128, hence high 1 and low 0.
struct ProductCase {
    const char* name;
    Uint128 a;
    Uint128 b;
    Uint128 high;
    Uint128 low;
};

TEST(WideMath, ProductsCarryBetweenHalves) {
    const ProductCase cases[] = {
        {"small", 6, 7, 0, 42},
        {"2^64 squared", kTwoTo64, kTwoTo64, 1, 0},
        // (2^128 - 1)^2 = 2^256 - 2^129 + 1
        {"largest squared", kAllOnes, kAllOnes, kAllOnes - 1, 1},
        // (2^64 - 1)(2^128 - 1) = 2^192 - 2^128 - 2^64 + 1
        {"mixed", kTwoTo64 - 1, kAllOnes, kTwoTo64 - 1 - 1, kAllOnes - kTwoTo64 + 2},
    };
    for (const ProductCase& test : cases) {
        SCOPED_TRACE(test.name);
        const Uint256 product = multiply_wide(test.a, test.b);
        EXPECT_TRUE(product.high == test.high && product.low == test.low);
    }
}

TEST(WideMath, SumsCarryAndCompare) {
    const Uint256 almost{0, kAllOnes};
    const Uint256 one{0, 1};
    // (2^128 - 1) + 1 wraps the low half to 0, and the carry must make the high half 1.
    const Uint256 sum = add_wide(almost, one);
    const bool carried = sum.high == 1 && sum.low == 0;
    // almost has the larger low half but the smaller high half, so the high halves must decide
    // first; sum <= sum covers equality.
    const bool ordered = almost <= sum && !(sum <= almost) && sum <= sum;
    EXPECT_TRUE(carried && ordered);
}

}  // namespace
}  // namespace kelvo::gdi
