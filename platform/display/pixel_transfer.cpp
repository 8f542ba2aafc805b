/*
 * Checks, clipping, the colour test and the row copy of present() and
 * read_pixels() (see pixel_transfer.h).
 * Depends on: pixel_transfer.h, kernel/last_error.h.
 */
#include "platform/display/pixel_transfer.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/last_error.h"

namespace kelvo::display {

// Intersects three rectangles in client coordinates: the requested area, the client area and the
// source shifted by the offset. The result is mapped back to a source point at the end.
std::optional<PixelCopy> clip_present(const PixelView& source, Point source_origin, const Rect& client_area,
                                      Size client_size) {
    // A negative stride is accepted, with each row below the one before it in memory, as long as
    // its magnitude covers the width.
    const bool source_ok = source.pixels && source.width > 0 && source.height > 0 &&
                           (source.stride >= source.width || -source.stride >= source.width);
    // Only inverted rectangles are refused; an empty one passes and ends as an empty copy.
    if (!source_ok || client_area.right < client_area.left || client_area.bottom < client_area.top) {
        return platform::fail(ERROR_INVALID_PARAMETER, std::nullopt);
    }
    // Source pixel = client pixel + offset.
    const std::int64_t offset_x = std::int64_t{source_origin.x} - client_area.left;
    const std::int64_t offset_y = std::int64_t{source_origin.y} - client_area.top;
    // A negative source origin moves the left edge inwards: with origin x -5 and area left 20 the
    // offset is -25, so left becomes 25 and the copy starts at source x 0.
    const std::int64_t left = std::max<std::int64_t>({client_area.left, 0, -offset_x});
    const std::int64_t top = std::max<std::int64_t>({client_area.top, 0, -offset_y});
    const std::int64_t right = std::min<std::int64_t>({client_area.right, client_size.width, source.width - offset_x});
    const std::int64_t bottom =
        std::min<std::int64_t>({client_area.bottom, client_size.height, source.height - offset_y});
    PixelCopy copy;
    // Nothing to copy is not an error: the optional holds a value, so callers must also test for
    // an empty destination.
    if (left >= right || top >= bottom) return copy;
    // Every value is now within the client area or the source, so it fits an int.
    copy.destination = Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                            static_cast<int>(bottom)};
    copy.source = Point{static_cast<int>(left + offset_x), static_cast<int>(top + offset_y)};
    return copy;
}

bool check_read_request(const Rect& client_area, Size client_size, const std::uint32_t* out,
                        std::ptrdiff_t out_stride) {
    // Unlike a present, a read is never clipped, and an empty area is refused.
    const bool inside = client_area.left >= 0 && client_area.top >= 0 && client_area.left < client_area.right &&
                        client_area.top < client_area.bottom && client_area.right <= client_size.width &&
                        client_area.bottom <= client_size.height;
    // The signed comparison also refuses negative output strides.
    if (!inside || !out || out_stride < client_area.width()) return platform::fail(ERROR_INVALID_PARAMETER, false);
    return true;
}

// Does no bounds checks, so the block must already lie within the source. An empty block counts as
// matching.
bool block_is_colour(const PixelView& source, Point from, Size size, std::uint32_t colour) {
    const std::uint32_t* row = source.pixels + from.y * source.stride + from.x;
    for (int y = 0; y < size.height; ++y, row += source.stride) {
        // NOTE: no early exit inside a row, so the loop vectorises; a row is a few microseconds at most.
        std::uint32_t differs = 0;
        // Gathers every differing bit of the row; the mask below then drops the top byte, so
        // 0xFFFF0000 matches colour 0x00FF0000.
        for (int x = 0; x < size.width; ++x) differs |= row[x] ^ colour;
        if (differs & 0x00FFFFFF) return false;
    }
    return true;
}

void copy_block(const PixelView& source, Point from, Size size, std::uint32_t* destination,
                std::ptrdiff_t destination_stride) {
    // The width must not be negative, since the cast would turn it into a huge byte count.
    const std::size_t row_bytes = static_cast<std::size_t>(size.width) * sizeof(std::uint32_t);
    const std::uint32_t* row = source.pixels + from.y * source.stride + from.x;
    for (int y = 0; y < size.height; ++y) {
        // memcpy requires that the source and destination rows do not overlap.
        std::memcpy(destination, row, row_bytes);
        row += source.stride;
        destination += destination_stride;
    }
}

}  // namespace kelvo::display
