/*
 * A caller's DIB as a BITMAPINFO describes it, and its rows converted to and
 * from the stand-in's 32-bit pixel words.
 *
 * Formats: BI_RGB at 1, 4, 8 bits (a colour table of biClrUsed entries, all
 * 2^bits of them when 0 or more), 16 bits (5 bits each of red, green and
 * blue, from the top), 24 and 32 bits; BI_BITFIELDS at 16 and 32 bits with
 * three masks of contiguous bits that do not overlap (they follow a
 * BITMAPINFOHEADER; a V4 or V5 header holds them at the same place). Only
 * DIB_RGB_COLORS tables: DIB_PAL_COLORS is ERROR_NOT_SUPPORTED.
 *
 * Reading: a colour of fewer than 8 bits is widened by repeating its bits
 * (5 bits abcde become abcdeabc), so that full scale stays full scale; an
 * index beyond the table reads as black; a 32-bit BI_RGB pixel keeps the
 * byte above its colour, every other format reads it as 0.
 * Writing: a paletted row takes the table entry nearest to each pixel
 * (squared distance over red, green and blue; of equals, the first); a
 * narrower colour keeps the top bits of each byte.
 * Depends on: dib_header.h, pixel_format.h.
 */
#ifndef KELVO_PLATFORM_GDI_DIB_FORMAT_H
#define KELVO_PLATFORM_GDI_DIB_FORMAT_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/dib_header.h"
#include "wingdi.h"

namespace kelvo::gdi {

struct DibFormat {
    DibLayout layout;
    std::array<std::uint32_t, 256> table{};  // the colour table as pixel words (up to 8 bits)
    std::size_t table_size = 0;
    // Red, green and blue of a 16-bit or 32-bit pixel: mask, lowest bit, number of bits.
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
    };
    std::array<Channel, 3> channels{};  // red, green, blue
};

// Reads and checks the format of `info`; returns ERROR_SUCCESS or the error code.
DWORD read_dib_format(const BITMAPINFO& info, UINT usage, DibFormat& format);

// The standard colour table written for a paletted DIB a bitmap is read into
// (black and white at 1 bit, the sixteen VGA colours at 4, the halftone
// palette of 256 at 8), into `format`.
void use_default_table(DibFormat& format);

// Pixels x..x+count-1 of a DIB row as pixel words.
void decode_dib_row(const DibFormat& format, const std::uint8_t* row, int x, std::size_t count, std::uint32_t* out);

// Writes `count` pixel words as the first pixels of a DIB row.
void encode_dib_row(const DibFormat& format, const std::uint32_t* pixels, std::size_t count, std::uint8_t* row);

}  // namespace kelvo::gdi

#endif
