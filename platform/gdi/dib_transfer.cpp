/*
 * StretchDIBits and SetDIBitsToDevice: a caller's DIB in memory drawn onto a
 * DC, through the block transfer (block_transfer.h) that BitBlt and
 * StretchBlt use, so StretchDIBits takes every raster operation and the
 * destination DC's stretching mode.
 *
 * Rows. StretchDIBits' source rectangle counts its y from the image's bottom
 * row up, whichever order the DIB keeps its rows in (the rectangle's top edge
 * is height - y - source_height rows below the image's top). SetDIBitsToDevice
 * counts in scan lines, the rows in the order the DIB stores them: its buffer
 * holds scan lines start..start+lines-1 (lines beyond the image dropped) and
 * the source rectangle is scan lines y..y+height-1, drawn with the image's
 * top up, so its top device row shows scan line y+height-1 of a bottom-up
 * DIB and scan line y of a top-down one. Only the scan lines the buffer
 * holds are drawn. The destination corner goes through the DC's transform;
 * SetDIBitsToDevice's width and height are device pixels.
 *
 * Formats: those of dib_format.h. A 32-bit BI_RGB DIB is read in place; any
 * other has the rows and columns the transfer reads converted first.
 *
 * Return values: the image's height in scan lines (StretchDIBits, also when
 * a size is zero) or the number of scan lines the buffer holds
 * (SetDIBitsToDevice); 0 when the source lies wholly outside the image
 * (nothing drawn, no error). Failures return 0: an invalid DC
 * (ERROR_INVALID_HANDLE); no header or no bits, or a header dib_format.h
 * refuses (its error).
 * Limits: the bits must hold every row the header describes (the caller's
 * promise, as on the platform).
 * Depends on: block_transfer.h, dib_format.h, figure_style.h, gdi_objects.h,
 * transform.h, pixel_format.h, raster/ternary_rop.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/gdi/block_transfer.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/ternary_rop.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

using Word = std::uint32_t;

// The scan lines of a DIB that a buffer holds, as a transfer's source in image
// coordinates (x right, y down from the image's top row).
class DibSource {
public:
    DibSource(const DibFormat& format, const void* bits, int first_scan, int scan_count)
        : format_(format), bits_(static_cast<const std::uint8_t*>(bits)), first_scan_(first_scan) {
        const DibLayout& layout = format.layout;
        // The image rows held, top to bottom.
        top_ = layout.bottom_up ? layout.height - first_scan - scan_count : first_scan;
        bottom_ = top_ + scan_count;
    }

    // A Target over columns and rows `area` (image coordinates, within what
    // the buffer holds), shifted so that `area`'s corner is (0, 0).
    Target target(const RECT& area) {
        const DibLayout& layout = format_.layout;
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        Target target;
        target.readable = {0, 0, width, height};
        target.writable = target.readable;
        const auto stride = static_cast<std::ptrdiff_t>(layout.row_bytes);
        const std::uint8_t* top_row = row(area.top);
        if (layout.bits_per_pixel == 32 && layout.compression == BI_RGB) {
            // NOTE: the transfer only reads its source.
            auto* first = const_cast<std::uint8_t*>(top_row) + static_cast<std::ptrdiff_t>(area.left) * 4;
            target.rows = {32, first, layout.bottom_up ? -stride : stride, width, height};
            return target;
        }
        // NOTE: left uninitialised: every word is written before the transfer reads it.
        converted_.reset(new Word[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
        for (int y = 0; y < height; ++y) {
            decode_dib_row(format_, row(area.top + y), area.left, static_cast<std::size_t>(width),
                           converted_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
        }
        target.rows = {32, reinterpret_cast<std::uint8_t*>(converted_.get()), static_cast<std::ptrdiff_t>(width) * 4,
                       width, height};
        return target;
    }

    // The image rows the buffer holds, top to bottom, half-open.
    int top() const { return top_; }
    int bottom() const { return bottom_; }

private:
    const std::uint8_t* row(int image_row) const {
        const DibLayout& layout = format_.layout;
        const int scan = layout.bottom_up ? layout.height - 1 - image_row : image_row;
        return bits_ + static_cast<std::size_t>(scan - first_scan_) * layout.row_bytes;
    }

    const DibFormat& format_;
    const std::uint8_t* bits_;
    int first_scan_;
    int top_ = 0;
    int bottom_ = 0;
    std::unique_ptr<Word[]> converted_;
};

// Source corners further out than this are refused: the stretch works in the device range.
constexpr std::int64_t kFarthest = std::int64_t{1} << 27;

// Draws the source block between image corners `first` (included) and
// `second` (not included) onto the transfer's destination block (64-bit:
// corners computed from the caller's ints may lie anywhere). Returns 1 when
// drawn, 0 when the source block misses what the buffer holds, or the
// error code as a negative number.
int draw_dib(const DeviceContext& dc, BlockTransfer& transfer, DibSource& source, int image_width,
             std::int64_t first_x, std::int64_t first_y, std::int64_t second_x, std::int64_t second_y) {
    const std::int64_t left = std::max<std::int64_t>(std::min(first_x, second_x), 0);
    const std::int64_t right = std::min<std::int64_t>(std::max(first_x, second_x), image_width);
    const std::int64_t top = std::max<std::int64_t>(std::min(first_y, second_y), source.top());
    const std::int64_t bottom = std::min<std::int64_t>(std::max(first_y, second_y), source.bottom());
    if (left >= right || top >= bottom) return 0;
    const std::int64_t shifted[4] = {first_x - left, first_y - top, second_x - left, second_y - top};
    for (const std::int64_t value : shifted) {
        if (value < -kFarthest || value > kFarthest) return -static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    const Target from = source.target({static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                                       static_cast<LONG>(bottom)});
    transfer.from = &from;
    transfer.from_first = {static_cast<LONG>(shifted[0]), static_cast<LONG>(shifted[1])};
    transfer.from_second = {static_cast<LONG>(shifted[2]), static_cast<LONG>(shifted[3])};
    transfer.to = target_of(dc);
    transfer.stretch_mode = dc.stretch_mode;
    transfer.zero_bit_pixel = pixel_of(dc.text_color);
    transfer.one_bit_pixel = pixel_of(dc.bk_color);
    transfer.source_bk_pixel = pixel_of(dc.bk_color);
    PaintStorage storage;
    if (rop_uses(transfer.table, kPatternTable)) transfer.pattern = paint_of(dc, storage);
    const RECT written = transfer_block(transfer);
    if (transfer.to.notify && written.left < written.right) transfer.to.notify->damaged(written);
    return 1;
}

// The checks both calls begin with; ERROR_SUCCESS or the error code.
DWORD check_call(const std::shared_ptr<DeviceContext>& dc, const void* bits, const BITMAPINFO* info, UINT usage,
                 DibFormat& format) {
    if (!dc) return ERROR_INVALID_HANDLE;
    if (!bits || !info) return ERROR_INVALID_PARAMETER;
    return read_dib_format(*info, usage, format);
}

}  // namespace

extern "C" {

int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y, int source_width,
                         int source_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> to_dc = find_dc(dc);
    auto format = std::make_unique<DibFormat>();
    if (DWORD error = check_call(to_dc, bits, info, usage, *format)) return fail(error, 0);
    const int image_height = format->layout.height;
    if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return image_height;
    BlockTransfer transfer;
    if (!to_device(to_dc->transform, x, y, transfer.to_first) ||
        !to_device(to_dc->transform, static_cast<double>(x) + width, static_cast<double>(y) + height,
                   transfer.to_second)) {
        return fail(ERROR_INVALID_PARAMETER, 0);
    }
    transfer.table = rop_table(rop);
    // The rectangle's y runs up from the bottom row: its edges lie height - y rows below the top.
    const std::int64_t top_edge = std::int64_t{image_height} - source_y - source_height;
    const std::int64_t bottom_edge = std::int64_t{image_height} - source_y;
    try {
        DibSource source(*format, bits, 0, image_height);
        const int drawn = draw_dib(*to_dc, transfer, source, format->layout.width, source_x, top_edge,
                                   std::int64_t{source_x} + source_width, bottom_edge);
        if (drawn < 0) return fail(static_cast<DWORD>(-drawn), 0);
        return drawn ? image_height : 0;
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
}

int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int source_x, int source_y,
                             UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> to_dc = find_dc(dc);
    auto format = std::make_unique<DibFormat>();
    if (DWORD error = check_call(to_dc, bits, info, usage, *format)) return fail(error, 0);
    const DibLayout& layout = format->layout;
    if (start >= static_cast<UINT>(layout.height)) return 0;
    const int held = static_cast<int>(std::min<std::uint64_t>(lines, static_cast<std::uint64_t>(layout.height) - start));
    if (held == 0 || width == 0 || height == 0) return held;
    if (width > static_cast<DWORD>(kFarthest) || height > static_cast<DWORD>(kFarthest)) {
        return fail(ERROR_INVALID_PARAMETER, 0);
    }
    BlockTransfer transfer;
    if (!to_device(to_dc->transform, x, y, transfer.to_first)) return fail(ERROR_INVALID_PARAMETER, 0);
    transfer.to_second = {transfer.to_first.x + static_cast<LONG>(width), transfer.to_first.y + static_cast<LONG>(height)};
    transfer.table = rop_table(SRCCOPY);
    // Scan lines source_y..source_y+height-1 as image rows, top first.
    const std::int64_t last_scan = std::int64_t{source_y} + height - 1;
    const std::int64_t top_row = layout.bottom_up ? layout.height - 1 - last_scan : source_y;
    try {
        DibSource source(*format, bits, static_cast<int>(start), held);
        const int drawn = draw_dib(*to_dc, transfer, source, layout.width, source_x, top_row,
                                   std::int64_t{source_x} + width, top_row + height);
        if (drawn < 0) return fail(static_cast<DWORD>(-drawn), 0);
        return held;
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
}

}  // extern "C"
