/*
 * Ternary raster operations: how a pattern pixel (P), a source pixel (S) and
 * the destination pixel (D) combine, bit by bit, into the new destination.
 *
 * An operation is its truth table, one byte: bit (4p + 2s + d) is the result
 * for pattern bit p, source bit s and destination bit d, so that the table of
 * P alone is 0xF0, of S alone 0xCC and of D alone 0xAA (the platform's raster
 * operation codes carry this byte in bits 16-23). Every bit of a 32-bit word
 * goes through the table, the byte above the colour too.
 *
 * Each of the 256 tables has a row kernel of its own, generated from the table
 * at compile time: the table is split on P, then S, then D, and each split
 * that the table does not need (a half equal to the other, or its complement,
 * or a constant) folds away, so that SRCCOPY is a copy, SRCINVERT one XOR,
 * MERGECOPY one AND and so on, and only tables that need all three pay for a
 * full selection. Kernels work on four words at a time (vectors of the
 * compiler's, SSE2 on x86-64) and do not read an operand the table leaves
 * out, which may then be null.
 *
 * Depends on nothing else.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_TERNARY_ROP_H
#define KELVO_PLATFORM_GDI_RASTER_TERNARY_ROP_H

#include <cstddef>
#include <cstdint>

namespace kelvo::gdi {

inline constexpr std::uint8_t kPatternTable = 0xF0;
inline constexpr std::uint8_t kSourceTable = 0xCC;
inline constexpr std::uint8_t kDestinationTable = 0xAA;

// The truth table a raster operation code carries; the other bits of the code play no part.
inline constexpr std::uint8_t rop_table(std::uint32_t code) { return static_cast<std::uint8_t>(code >> 16); }

// Whether the result depends on the operand whose own table is given (kPatternTable, ...).
inline constexpr bool rop_uses(std::uint8_t table, std::uint8_t operand) {
    // NOTE: the operand's table marks the entries where it is 1; shifting them
    // onto the entries where it is 0 pairs each entry with its twin.
    const int shift = operand == kPatternTable ? 4 : operand == kSourceTable ? 2 : 1;
    const unsigned ones = table & operand;
    const unsigned zeros = table & static_cast<unsigned>(~operand) & 0xFFu;
    return (ones >> shift) != zeros;
}

// One word through the table, bit by bit: the plain form, for single pixels and tests.
inline constexpr std::uint32_t rop_word(std::uint8_t table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t result = 0;
    for (unsigned entry = 0; entry < 8; ++entry) {
        if (!((table >> entry) & 1u)) continue;
        const std::uint32_t pm = (entry & 4u) ? p : ~p;
        const std::uint32_t sm = (entry & 2u) ? s : ~s;
        const std::uint32_t dm = (entry & 1u) ? d : ~d;
        result |= pm & sm & dm;
    }
    return result;
}

// out[i] = table(pattern[i], source[i], destination[i]) for i < count. `out`
// may be `destination` itself; operands the table does not use may be null.
using RopRow = void (*)(std::uint32_t* out, const std::uint32_t* destination, const std::uint32_t* source,
                        const std::uint32_t* pattern, std::size_t count);

// The row kernel of a table.
RopRow rop_row(std::uint8_t table);

}  // namespace kelvo::gdi

#endif
