/*
 * Checking a BITMAPINFOHEADER against what the stand-in handles, for
 * CreateDIBSection, GetDIBits and packed-DIB brushes alike.
 *
 * Handled: header sizes of BITMAPINFOHEADER and its V4 and V5 extensions,
 * with the formats the caller takes (DibFormats): BI_RGB at 32 bits; or at
 * 32 and 1; or BI_RGB at every bit count the platform knows (1, 4, 8, 16,
 * 24, 32) and BI_BITFIELDS at 16 and 32. Known formats the caller does not
 * take are ERROR_NOT_SUPPORTED; malformed headers, sizes that are zero or
 * negative (other than the height's sign) and grids of more than 2^28
 * pixels are ERROR_INVALID_PARAMETER.
 * Depends on: wingdi.h, winbase.h.
 */
#ifndef KELVO_PLATFORM_GDI_DIB_HEADER_H
#define KELVO_PLATFORM_GDI_DIB_HEADER_H

#include <cstddef>

#include "wingdi.h"

namespace kelvo::gdi {

// The most pixels a bitmap or DIB may have: keeps every size computation far
// from overflow and refuses sizes no drawing could use.
inline constexpr std::size_t kMaxPixels = std::size_t{1} << 28;

// What a checked header describes.
struct DibLayout {
    int width = 0;
    int height = 0;  // positive; the row order is in bottom_up
    bool bottom_up = false;
    int bits_per_pixel = 32;
    DWORD compression = BI_RGB;
    std::size_t row_bytes = 0;  // rows are padded to 32 bits
    std::size_t image_bytes = 0;
};

enum class DibFormats { thirty_two, thirty_two_or_one, every };

// Checks `header`; returns ERROR_SUCCESS and fills `layout`, or the error code.
DWORD check_dib_header(const BITMAPINFOHEADER& header, DibFormats formats, DibLayout& layout);

}  // namespace kelvo::gdi

#endif
