/*
 * The row kernels of the ternary raster operations: see ternary_rop.h.
 *
 * A kernel is the table's function written as nested selections, P over S
 * over D, resolved at compile time (of_* below). The same expression runs on
 * four-word vectors for the body of a row and on single words for its tail.
 * Limits: vectors use the compiler's vector extension (GCC, Clang).
 * Depends on ternary_rop.h.
 */
#include "platform/gdi/raster/ternary_rop.h"

#include <array>
#include <cstring>
#include <utility>

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;
using Quad = std::uint32_t __attribute__((vector_size(16)));

template <class V>
constexpr V all_zeros() {
    return V{};
}

template <class V>
constexpr V all_ones() {
    return ~V{};
}

// A function of D alone: bit 0 of T is its value where d is 0, bit 1 where d is 1.
template <unsigned T, class V>
inline V of_d(V d) {
    if constexpr (T == 0) return all_zeros<V>();
    else if constexpr (T == 1) return ~d;
    else if constexpr (T == 2) return d;
    else return all_ones<V>();
}

// A function of two operands, split on the first (x): the low half of T
// applies where x is 0 and the high half (of `half` bits) where x is 1.
// `rest` evaluates a half on the remaining operands.
template <unsigned T, unsigned half, class V, class Rest>
inline V select_on(V x, Rest rest) {
    constexpr unsigned mask = (1u << half) - 1u;
    constexpr unsigned low = T & mask;
    constexpr unsigned high = T >> half;
    if constexpr (low == high) return rest(std::integral_constant<unsigned, low>{});
    else if constexpr (high == (low ^ mask)) return x ^ rest(std::integral_constant<unsigned, low>{});
    else if constexpr (low == 0) return x & rest(std::integral_constant<unsigned, high>{});
    else if constexpr (high == 0) return ~x & rest(std::integral_constant<unsigned, low>{});
    else if constexpr (low == mask) return ~x | rest(std::integral_constant<unsigned, high>{});
    else if constexpr (high == mask) return x | rest(std::integral_constant<unsigned, low>{});
    else {
        return (x & rest(std::integral_constant<unsigned, high>{})) |
               (~x & rest(std::integral_constant<unsigned, low>{}));
    }
}

template <unsigned T, class V>
inline V of_sd(V s, V d) {
    return select_on<T, 2>(s, [&](auto half) { return of_d<decltype(half)::value>(d); });
}

template <unsigned T, class V>
inline V of_psd(V p, V s, V d) {
    return select_on<T, 4>(p, [&](auto half) { return of_sd<decltype(half)::value>(s, d); });
}

template <class V>
inline V load(const Word* from) {
    V value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <unsigned T>
void rop_row_of(Word* out, const Word* destination, const Word* source, const Word* pattern, std::size_t count) {
    constexpr auto table = static_cast<std::uint8_t>(T);
    constexpr bool uses_p = rop_uses(table, kPatternTable);
    constexpr bool uses_s = rop_uses(table, kSourceTable);
    constexpr bool uses_d = rop_uses(table, kDestinationTable);
    const auto at = [&](auto zero, std::size_t i) {
        using V = decltype(zero);
        const V p = uses_p ? load<V>(pattern + i) : zero;
        const V s = uses_s ? load<V>(source + i) : zero;
        const V d = uses_d ? load<V>(destination + i) : zero;
        return of_psd<T>(p, s, d);
    };
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Quad first = at(Quad{}, i);
        const Quad second = at(Quad{}, i + 4);
        std::memcpy(out + i, &first, sizeof first);
        std::memcpy(out + i + 4, &second, sizeof second);
    }
    for (; i < count; ++i) {
        const Word value = at(Word{}, i);
        out[i] = value;
    }
}

template <std::size_t... tables>
constexpr std::array<RopRow, sizeof...(tables)> all_kernels(std::index_sequence<tables...>) {
    return {&rop_row_of<static_cast<unsigned>(tables)>...};
}

constexpr std::array<RopRow, 256> kKernels = all_kernels(std::make_index_sequence<256>{});

}  // namespace

RopRow rop_row(std::uint8_t table) { return kKernels[table]; }

}  // namespace kelvo::gdi
