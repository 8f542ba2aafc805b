/*
 * The shared body of BitBlt, StretchBlt and PatBlt: a block of destination
 * pixels combined with a source block (stretched as the stretching mode
 * says) and the brush's pattern under a ternary raster operation.
 *
 * Spans run from their first corner, included, towards their second, not
 * included (see raster/stretch_axis.h): a negative width ends just past its
 * corner, and spans of opposite directions mirror the image.
 *
 * Formats. On a 32-bit destination the operation sees whole pixel words (the
 * byte above the colour too); a 1-bit source gives the destination DC's text
 * colour for 0 bits and its background colour for 1 bits. On a 1-bit
 * destination every operand is one bit: a 32-bit source pixel is 1 where its
 * colour (the byte above it not counted) is the source DC's background colour,
 * a pattern pixel is the nearer of black and white.
 *
 * Stretching modes, for a source larger than the destination on an axis:
 * BLACKONWHITE keeps the AND of the pixels that meet in one, WHITEONBLACK
 * their OR, COLORONCOLOR one of them (the last a row walks over, the first
 * of a column's), and HALFTONE the average of the source area each
 * destination pixel covers, colour by colour, weighed by how much of each
 * source pixel lies in it (a box filter, also when enlarging; the byte above
 * the colour is 0). Enlarging repeats pixels in every other mode. HALFTONE on a
 * 1-bit destination works as COLORONCOLOR: two colours have no shades.
 *
 * Overlapping blocks of one surface transfer as if through a copy of the
 * source. A pattern of no brush (BS_NULL) leaves operations that use it
 * undone; in the gaps of a hatch in TRANSPARENT mode the destination stays.
 *
 * Limits: call with the GDI lock held; throws std::bad_alloc.
 * Depends on: gdi_objects.h, raster/raster.h, raster/ternary_rop.h,
 * raster/stretch_axis.h.
 */
#ifndef KELVO_PLATFORM_GDI_BLOCK_TRANSFER_H
#define KELVO_PLATFORM_GDI_BLOCK_TRANSFER_H

#include <cstdint>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster.h"
#include "wingdi.h"

namespace kelvo::gdi {

struct BlockTransfer {
    Target to;
    POINT to_first{0, 0};   // device corner, included
    POINT to_second{0, 0};  // device corner, not included
    // The source; null when the operation uses none.
    const Target* from = nullptr;
    POINT from_first{0, 0};
    POINT from_second{0, 0};
    std::uint8_t table = 0;  // the operation's truth table (raster/ternary_rop.h)
    int stretch_mode = BLACKONWHITE;
    Paint pattern;
    std::uint32_t zero_bit_pixel = 0;   // destination DC's text colour
    std::uint32_t one_bit_pixel = 0;    // destination DC's background colour
    std::uint32_t source_bk_pixel = 0;  // source DC's background colour
};

// Transfers the block; returns the device area written (half-open), empty when none.
RECT transfer_block(const BlockTransfer& transfer);

}  // namespace kelvo::gdi

#endif
