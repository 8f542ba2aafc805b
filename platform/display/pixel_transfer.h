/*
 * The checks and clipping that present() and read_pixels() share in every
 * backend, the row copy they do, and a test of a block's colour.
 *
 * Arithmetic is done in 64 bits, so rectangles and origins anywhere in the
 * int range are clipped rather than overflowing.
 * Depends on: display.h, kernel/last_error.h.
 */
#ifndef KELVO_PLATFORM_DISPLAY_PIXEL_TRANSFER_H
#define KELVO_PLATFORM_DISPLAY_PIXEL_TRANSFER_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/display/display.h"

namespace kelvo::display {

// What is left of a present request after clipping: client pixels
// `destination` come from the source starting at `source`.
struct PixelCopy {
    Rect destination;
    Point source;
};

// Checks a present request and clips it to a client area of `client_size` and
// to the source. Empty optional (ERROR_INVALID_PARAMETER) for a malformed
// request; a copy with an empty destination when nothing is left to copy.
std::optional<PixelCopy> clip_present(const PixelView& source, Point source_origin, const Rect& client_area,
                                      Size client_size);

// Checks a read_pixels request: a non-empty area within the client area and an
// output that can hold it. False (ERROR_INVALID_PARAMETER) otherwise.
bool check_read_request(const Rect& client_area, Size client_size, const std::uint32_t* out,
                        std::ptrdiff_t out_stride);

// Whether every pixel of the `size` block of `source` at `from` is `colour`
// (0x00RRGGBB; the top byte of the pixels is not looked at).
bool block_is_colour(const PixelView& source, Point from, Size size, std::uint32_t colour);

// Copies a `size` block of pixels from `source` at `from` to `destination`,
// whose rows are `destination_stride` pixels apart.
void copy_block(const PixelView& source, Point from, Size size, std::uint32_t* destination,
                std::ptrdiff_t destination_stride);

}  // namespace kelvo::display

#endif
