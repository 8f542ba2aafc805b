/*
 * Reading a packed DIB (a BITMAPINFOHEADER, its colour table, then the pixel
 * rows, all in one block) into a brush pattern.
 *
 * Every size in the header is checked against the block's size before a byte
 * past the header is read. Handled: 32-bit BI_RGB, bottom-up and top-down,
 * with an optional colour table of up to 256 entries (ignored at 32 bits).
 * Limits: other formats are refused as dib_header.h describes.
 * Depends on: gdi_objects.h, dib_header.h.
 */
#ifndef KELVO_PLATFORM_GDI_PACKED_DIB_H
#define KELVO_PLATFORM_GDI_PACKED_DIB_H

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace kelvo::gdi {

// Copies the packed DIB of `size` bytes at `data` into `pattern`, top row
// first. Returns ERROR_SUCCESS or the error code; `pattern` is only written on success.
DWORD read_packed_dib(const std::uint8_t* data, std::size_t size, Pattern& pattern);

}  // namespace kelvo::gdi

#endif
