/*
 * Exact arithmetic wider than 64 bits, for the ellipse's tests: the 128-bit
 * types, and unsigned 256-bit products.
 *
 * The inequality multiplies two squares of doubled box extents. A box edge is
 * an int and a wide pen grows the box further, so an extent can reach 2^33 and
 * a product of two squares 2^132: past any built-in type. Products are kept as
 * 256-bit pairs of 128-bit halves; only multiply, add and compare are needed.
 *
 * Limits: GCC and Clang only (their 128-bit integer extension), which is what
 * the POSIX stand-in is built with. Depends on nothing else.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_WIDE_MATH_H
#define KELVO_PLATFORM_GDI_RASTER_WIDE_MATH_H

#include <cstdint>

namespace kelvo::gdi {

// NOTE: __extension__ keeps -Wpedantic quiet about the non-standard type.
__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

struct Uint256 {
    Uint128 high = 0;
    Uint128 low = 0;
};

// The full 256-bit product of two 128-bit values.
inline Uint256 multiply_wide(Uint128 a, Uint128 b) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(a);
    const std::uint64_t a1 = static_cast<std::uint64_t>(a >> 64);
    const std::uint64_t b0 = static_cast<std::uint64_t>(b);
    const std::uint64_t b1 = static_cast<std::uint64_t>(b >> 64);
    const Uint128 p00 = static_cast<Uint128>(a0) * b0;
    const Uint128 p01 = static_cast<Uint128>(a0) * b1;
    const Uint128 p10 = static_cast<Uint128>(a1) * b0;
    const Uint128 p11 = static_cast<Uint128>(a1) * b1;
    // Three terms below 2^64 each: the sum cannot overflow 128 bits.
    const Uint128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    Uint256 product;
    product.low = (middle << 64) | static_cast<std::uint64_t>(p00);
    product.high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return product;
}

// a + b, wrapping at 2^256 (callers keep their sums far below that).
inline Uint256 add_wide(const Uint256& a, const Uint256& b) {
    Uint256 sum;
    sum.low = a.low + b.low;
    sum.high = a.high + b.high + (sum.low < a.low ? 1 : 0);
    return sum;
}

inline bool operator<=(const Uint256& a, const Uint256& b) {
    return a.high != b.high ? a.high < b.high : a.low <= b.low;
}

// The square of a magnitude below 2^64, exactly.
inline Uint128 square_wide(std::uint64_t value) {
    return static_cast<Uint128>(value) * value;
}

}  // namespace kelvo::gdi

#endif
