/*
 * read_packed_dib: see packed_dib.h.
 * Depends on: packed_dib.h, dib_header.h.
 */
#include "platform/gdi/packed_dib.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/gdi/dib_header.h"
#include "winbase.h"

namespace kelvo::gdi {
namespace {

// Validates a header copied out of the block, finds the pixel rows behind it and the colour table,
// and gathers them in a local pattern, top row first. The caller's pattern is replaced by a move
// as the last step, so an earlier error return leaves it untouched.
constexpr DWORD kMaxColorTableEntries = 256;

}  // namespace

DWORD read_packed_dib(const std::uint8_t* data, std::size_t size, Pattern& pattern) {
    if (!data || size < sizeof(BITMAPINFOHEADER)) return ERROR_INVALID_PARAMETER;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    DibLayout layout;
    if (DWORD error = check_dib_header(header, DibFormats::thirty_two, layout)) return error;
    if (header.biClrUsed > kMaxColorTableEntries) return ERROR_INVALID_PARAMETER;
    const std::size_t bits_offset = header.biSize + header.biClrUsed * sizeof(RGBQUAD);
    // Testing size against the offset first keeps the unsigned subtraction from wrapping. With
    // biSize 40 and two colour entries the rows start at 48, so a 16-byte image needs 64 bytes.
    if (size < bits_offset || size - bits_offset < layout.image_bytes) return ERROR_INVALID_PARAMETER;

    const auto width = static_cast<std::size_t>(layout.width);
    const auto height = static_cast<std::size_t>(layout.height);
    Pattern copy;
    copy.width = layout.width;
    copy.height = layout.height;
    try {
        copy.pixels.resize(width * height);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const std::uint8_t* bits = data + bits_offset;
    for (std::size_t y = 0; y < height; ++y) {
        // In a bottom-up image of height 3, output row 0 comes from stored row 2.
        const std::size_t stored_row = layout.bottom_up ? height - 1 - y : y;
        std::uint32_t* out = copy.pixels.data() + y * width;
        std::memcpy(out, bits + stored_row * layout.row_bytes, width * sizeof(std::uint32_t));
        for (std::size_t x = 0; x < width; ++x) out[x] &= kColorMask;
    }
    pattern = std::move(copy);
    return ERROR_SUCCESS;
}

}  // namespace kelvo::gdi
