/*
 * BitBlt and StretchBlt: a block of the destination combined with a block of
 * the source, and the destination DC's brush, under any of the 256 ternary
 * raster operations (block_transfer.h does the work).
 *
 * Coordinates go through each DC's world transform: the destination rectangle
 * through the destination's, the source's through the source's. When the two
 * device rectangles differ in size, the source is stretched as the
 * destination DC's stretching mode says (BitBlt too, under a transform that
 * scales); a width or height of the other sign mirrors it. Only bits 16-23 of
 * the operation code count (its truth table): the platform ignores the rest.
 * An operation that uses no source takes no source DC (it may be null).
 *
 * The plain copy (SRCCOPY, one pixel for one, not mirrored) has paths of its
 * own: whole rows with memmove between 32-bit surfaces; onto the screen, only
 * the rows that differ, a large copy from a bitmap perhaps shown by the screen
 * straight from the bitmap's pixels (Drawable::show_from_bitmap), otherwise in
 * two halves, each shown once it is copied. Overlapping source and destination
 * in one surface copy as if through a temporary.
 *
 * A zero width or height, of either rectangle, transfers nothing and succeeds.
 * Limits: a corner beyond the device range (transform.h) is
 * ERROR_INVALID_PARAMETER.
 * Depends on: block_transfer.h, figure_style.h, gdi_objects.h, transform.h,
 * pixel_format.h, raster/ternary_rop.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/block_transfer.h"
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

// The colours that decide how a pixel changes format between source and destination.
struct Conversion {
    std::uint32_t zero_bit_pixel = 0;  // destination DC's text colour
    std::uint32_t one_bit_pixel = 0;   // destination DC's background colour
    std::uint32_t source_bk_pixel = 0; // source DC's background colour
};

bool is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Copies to the screen of at least this many pixels are shown in two parts.
constexpr long long kBandedCopyFrom = 1 << 17;

RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT normalized(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void transfer(const PixelRows& to, int x, int y, const PixelRows& from, int from_x, int from_y, const Conversion& c) {
    if (to.bits_per_pixel == 32) {
        if (from.bits_per_pixel == 32) {
            to.put(x, y, reinterpret_cast<const std::uint32_t*>(from.row(from_y))[from_x]);
        } else {
            to.put(x, y, from.get_bit(from_x, from_y) ? c.one_bit_pixel : c.zero_bit_pixel);
        }
    } else if (from.bits_per_pixel == 1) {
        to.put_bit(x, y, from.get_bit(from_x, from_y));
    } else {
        to.put_bit(x, y, from.get(from_x, from_y) == c.source_bk_pixel ? 1 : 0);
    }
}

// Copies destination rectangle `r` from the source pixels offset by (dx, dy),
// walking rows and columns so that a shared surface reads each pixel before overwriting it.
void copy_rect(const PixelRows& to, const RECT& r, const PixelRows& from, int dx, int dy, const Conversion& c) {
    const bool bottom_first = dy < 0;
    const int first_row = bottom_first ? r.bottom - 1 : r.top;
    const int row_step = bottom_first ? -1 : 1;
    const int rows = r.bottom - r.top;
    if (to.bits_per_pixel == 32 && from.bits_per_pixel == 32) {
        const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * sizeof(std::uint32_t);
        if (to.stride == from.stride && static_cast<std::size_t>(std::abs(to.stride)) == bytes) {
            // Whole rows of two surfaces laid out alike form one block each:
            // one memmove saves the start-up cost of a copy per row.
            const int lowest = to.stride > 0 ? r.top : r.bottom - 1;
            std::memmove(to.row(lowest) + static_cast<std::ptrdiff_t>(r.left) * 4,
                         from.row(lowest + dy) + static_cast<std::ptrdiff_t>(r.left + dx) * 4,
                         bytes * static_cast<std::size_t>(rows));
            return;
        }
        for (int i = 0, y = first_row; i < rows; ++i, y += row_step) {
            std::memmove(to.row(y) + static_cast<std::ptrdiff_t>(r.left) * 4,
                         from.row(y + dy) + static_cast<std::ptrdiff_t>(r.left + dx) * 4, bytes);
        }
        return;
    }
    const bool right_first = dx < 0;
    for (int i = 0, y = first_row; i < rows; ++i, y += row_step) {
        if (right_first) {
            for (int x = r.right - 1; x >= r.left; --x) transfer(to, x, y, from, x + dx, y + dy, c);
        } else {
            for (int x = r.left; x < r.right; ++x) transfer(to, x, y, from, x + dx, y + dy, c);
        }
    }
}

// The rows of `r` from the first that differs to the last that differs
// between two 32-bit surfaces, empty when all are alike. copy_changed_rows
// copies them (the surfaces must not overlap) and returns them. For the screen:
// rows that stay as they are need not be pushed again (a repaint of what a
// window already shows, a frame that did not change). The rows in between
// are copied in one block whether they differ or not, as fast as a plain copy.
RECT changed_rows(const PixelRows& to, const RECT& r, const PixelRows& from, int dx, int dy) {
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * sizeof(std::uint32_t);
    const auto differs = [&](int y) {
        return std::memcmp(to.row(y) + static_cast<std::ptrdiff_t>(r.left) * 4,
                           from.row(y + dy) + static_cast<std::ptrdiff_t>(r.left + dx) * 4, bytes) != 0;
    };
    int top = r.top;
    while (top < r.bottom && !differs(top)) ++top;
    if (top == r.bottom) return {};
    int bottom = r.bottom;
    while (!differs(bottom - 1)) --bottom;
    return RECT{r.left, top, r.right, bottom};
}

RECT copy_changed_rows(const PixelRows& to, const RECT& r, const PixelRows& from, int dx, int dy) {
    const RECT changed = changed_rows(to, r, from, dx, dy);
    if (!is_empty(changed)) copy_rect(to, changed, from, dx, dy, Conversion{});
    return changed;
}

// Copies a 1-bit source into 32-bit rows; returns the bounds of the pixels it
// changed, empty when none (as copy_changed_rows, for the screen).
RECT copy_bits_changed(const PixelRows& to, const RECT& r, const PixelRows& from, int dx, int dy,
                       const Conversion& c) {
    RECT changed{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(to.row(y));
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t pixel = from.get_bit(x + dx, y + dy) ? c.one_bit_pixel : c.zero_bit_pixel;
            if (row[x] == pixel) continue;
            row[x] = pixel;
            changed = RECT{std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                           std::max(changed.bottom, y + 1)};
        }
    }
    return is_empty(changed) ? RECT{} : changed;
}

// Copies device area d0..d1 of the destination (d0 its top left corner)
// from the same-sized area at s0 of the source (whose bitmap is
// `source_bitmap`, null for a display DC); returns the area written that has
// not been reported to the destination's drawable yet.
RECT copy_pixels(const Target& to, POINT d0, POINT d1, const Target& from, Bitmap* source_bitmap, POINT s0,
                 const Conversion& c) {
    // NOTE: no overflow: device coordinates lie within +-2^27.
    const int dx = s0.x - d0.x;
    const int dy = s0.y - d0.y;
    const RECT source_area{from.readable.left - dx, from.readable.top - dy, from.readable.right - dx,
                           from.readable.bottom - dy};
    RECT area = intersect(intersect(normalized(d0, d1), to.writable), source_area);
    if (is_empty(area)) return {};
    if (to.notify && to.rows.bits_per_pixel == 32 && from.rows.bits_per_pixel == 32 &&
        from.rows.top != to.rows.top) {
        // To the screen from another surface: a large copy goes in two bands,
        // and the display takes the first in while this thread copies the
        // second (two bands did best; each push has a cost of its own). Both
        // are finished parts: a frame copied whole is shown whole at once,
        // not half of it now and half with the next gathered push.
        const long long pixels = static_cast<long long>(area.right - area.left) * (area.bottom - area.top);
        if (pixels < kBandedCopyFrom) return copy_changed_rows(to.rows, area, from.rows, dx, dy);
        if (source_bitmap) {
            // The display may take the rows straight from the bitmap while they are copied here.
            const RECT changed = changed_rows(to.rows, area, from.rows, dx, dy);
            if (is_empty(changed)) return {};
            if (to.notify->show_from_bitmap(*source_bitmap, changed, dx, dy)) {
                copy_rect(to.rows, changed, from.rows, dx, dy, Conversion{});
                to.notify->wait_until_shown();
                return {};
            }
            // The rows alike at either end are known now: the bands need not compare them again.
            area = changed;
        }
        RECT band = area;
        band.bottom = area.top + (area.bottom - area.top) / 2;
        for (int part = 0; part < 2; ++part) {
            const RECT changed = copy_changed_rows(to.rows, band, from.rows, dx, dy);
            if (!is_empty(changed)) to.notify->finished_part(changed);
            band = RECT{area.left, band.bottom, area.right, area.bottom};
        }
        return {};
    }
    if (to.notify && to.rows.bits_per_pixel == 32 && from.rows.bits_per_pixel == 1) {
        return copy_bits_changed(to.rows, area, from.rows, dx, dy, c);
    }
    copy_rect(to.rows, area, from.rows, dx, dy, c);
    return area;
}

// Whether a copy of device area d0..d1 from the area at s0..s1 goes one
// pixel for one, top left to bottom right: the copy the screen's own paths serve.
bool plain_copy(std::uint8_t table, POINT d0, POINT d1, POINT s0, POINT s1) {
    return table == rop_table(SRCCOPY) && d1.x > d0.x && d1.y > d0.y && d1.x - d0.x == s1.x - s0.x &&
           d1.y - d0.y == s1.y - s0.y;
}

// BitBlt and StretchBlt: logical rectangles through each DC's transform, then the block transfer.
BOOL blit(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, int source_width,
          int source_height, DWORD rop) {
    std::shared_ptr<DeviceContext> to_dc = find_dc(dest);
    if (!to_dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const std::uint8_t table = rop_table(rop);
    const bool uses_source = rop_uses(table, kSourceTable);
    std::shared_ptr<DeviceContext> from_dc;
    if (uses_source) {
        from_dc = find_dc(source);
        if (!from_dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    }
    if (width == 0 || height == 0) return TRUE;
    if (uses_source && (source_width == 0 || source_height == 0)) return TRUE;

    BlockTransfer transfer;
    if (!to_device(to_dc->transform, x, y, transfer.to_first) ||
        !to_device(to_dc->transform, static_cast<double>(x) + width, static_cast<double>(y) + height,
                   transfer.to_second)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    Target from;
    if (uses_source) {
        if (!to_device(from_dc->transform, source_x, source_y, transfer.from_first) ||
            !to_device(from_dc->transform, static_cast<double>(source_x) + source_width,
                       static_cast<double>(source_y) + source_height, transfer.from_second)) {
            return fail(ERROR_INVALID_PARAMETER, FALSE);
        }
        from = target_of(*from_dc);
        transfer.from = &from;
        transfer.source_bk_pixel = pixel_of(from_dc->bk_color);
    }
    transfer.to = target_of(*to_dc);
    transfer.table = table;
    transfer.stretch_mode = to_dc->stretch_mode;
    transfer.zero_bit_pixel = pixel_of(to_dc->text_color);
    transfer.one_bit_pixel = pixel_of(to_dc->bk_color);
    RECT written{};
    try {
        if (uses_source && plain_copy(table, transfer.to_first, transfer.to_second, transfer.from_first,
                                      transfer.from_second)) {
            const Conversion conversion{transfer.zero_bit_pixel, transfer.one_bit_pixel, transfer.source_bk_pixel};
            written = copy_pixels(transfer.to, transfer.to_first, transfer.to_second, from, from_dc->bitmap.get(),
                                  transfer.from_first, conversion);
        } else {
            PaintStorage storage;
            if (rop_uses(table, kPatternTable)) transfer.pattern = paint_of(*to_dc, storage);
            written = transfer_block(transfer);
        }
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (transfer.to.notify && !is_empty(written)) transfer.to.notify->damaged(written);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
    GdiLock lock;
    return blit(dest, x, y, width, height, source, source_x, source_y, width, height, rop);
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                       int source_width, int source_height, DWORD rop) {
    GdiLock lock;
    return blit(dest, x, y, width, height, source, source_x, source_y, source_width, source_height, rop);
}

}  // extern "C"
