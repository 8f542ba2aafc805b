/*
 * check_dib_header: see dib_header.h.
 * Depends on: dib_header.h, pixel_format.h.
 */
#include "platform/gdi/dib_header.h"

#include <climits>
#include <cstdlib>

#include "platform/gdi/pixel_format.h"
#include "winbase.h"

namespace kelvo::gdi {
namespace {

// Validates a bitmap header and turns it into a layout the drawing code can index by. The tests
// run from malformed fields, through the caller's accepted formats, to the size limit, and the
// first failure decides the error code. The layout is written only after all of them pass, so a
// refused header leaves it untouched.
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kV4HeaderSize = 108;
constexpr DWORD kV5HeaderSize = 124;

bool is_known_bit_count(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

bool is_taken(const BITMAPINFOHEADER& header, DibFormats formats) {
    const WORD bits = header.biBitCount;
    switch (formats) {
        case DibFormats::thirty_two: return bits == 32 && header.biCompression == BI_RGB;
        case DibFormats::thirty_two_or_one: return (bits == 32 || bits == 1) && header.biCompression == BI_RGB;
        case DibFormats::every:
            return header.biCompression == BI_RGB || (header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32));
    }
    return false;
}

}  // namespace

DWORD check_dib_header(const BITMAPINFOHEADER& header, DibFormats formats, DibLayout& layout) {
    if (header.biSize != kInfoHeaderSize && header.biSize != kV4HeaderSize && header.biSize != kV5HeaderSize) {
        return ERROR_INVALID_PARAMETER;
    }
    if (header.biPlanes != 1 || !is_known_bit_count(header.biBitCount)) return ERROR_INVALID_PARAMETER;
    // INT_MIN has no positive counterpart in int, so std::abs below could not represent its
    // height.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT_MIN) return ERROR_INVALID_PARAMETER;
    // Runs after the malformed checks, so 24-bit BI_BITFIELDS, a known depth, yields
    // ERROR_NOT_SUPPORTED even under DibFormats::every.
    if (!is_taken(header, formats)) return ERROR_NOT_SUPPORTED;

    const auto width = static_cast<std::size_t>(header.biWidth);
    const auto height = static_cast<std::size_t>(std::abs(header.biHeight));
    // Each side is bounded before multiplying, so with a 64-bit size_t the product stays within
    // 2^56 and cannot wrap.
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) return ERROR_INVALID_PARAMETER;

    layout.width = header.biWidth;
    layout.height = static_cast<int>(height);
    layout.bottom_up = header.biHeight > 0;
    layout.bits_per_pixel = header.biBitCount;
    layout.compression = header.biCompression;
    // A 3 by -2 header at 24 bits has 9 bytes of pixels per row, padded to 12, so image_bytes is
    // 24 and bottom_up is false.
    layout.row_bytes = dword_aligned_row_bytes(width, header.biBitCount);
    layout.image_bytes = layout.row_bytes * height;
    return ERROR_SUCCESS;
}

}  // namespace kelvo::gdi
