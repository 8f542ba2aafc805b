/*
 * BitBlt: SRCCOPY between any two DCs, and BLACKNESS / WHITENESS fills.
 *
 * Coordinates go through each DC's world transform: the destination rectangle
 * through the destination's, the source origin and size through the
 * source's. When the two device rectangles have the same size the pixels are
 * copied one for one (whole rows with memmove between 32-bit surfaces);
 * otherwise each destination pixel takes the source pixel under its centre
 * (nearest neighbour), mirrored where one transform flips an axis. The copy
 * is clipped to what the source can read and the destination can write.
 * Overlapping source and destination in one surface copy as if through a
 * temporary (rows and columns walked in the safe order, or the source
 * snapshotted when stretching). Onto the screen, a copy changes only the
 * rows that differ; a large one from a bitmap may be shown by the screen
 * straight from the bitmap's pixels (Drawable::show_from_bitmap), otherwise
 * it goes in two halves, each shown once it is copied.
 * Formats: 32 -> 32 as is; 1 -> 32 turns 0 bits into the destination DC's
 * text colour and 1 bits into its background colour; 32 -> 1 gives 1 where a
 * pixel equals the source DC's background colour and 0 elsewhere; 1 -> 1 as
 * is. A zero or negative width or height copies nothing and succeeds.
 * Limits: other raster operations are ERROR_NOT_SUPPORTED; a corner beyond
 * the device range (transform.h) is ERROR_INVALID_PARAMETER.
 * Depends on: gdi_objects.h, transform.h, pixel_format.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_format.h"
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

// For destination coordinates lo..hi-1 on one axis, the source coordinate
// under each pixel's centre, or -1 where that falls outside [source_lo, source_hi).
std::vector<int> sample_axis(int d0, int d1, int s0, int s1, int lo, int hi, int source_lo, int source_hi) {
    std::vector<int> samples(static_cast<std::size_t>(hi - lo));
    const double scale = static_cast<double>(s1 - s0) / static_cast<double>(d1 - d0);
    for (int d = lo; d < hi; ++d) {
        const double s = std::floor(s0 + (d + 0.5 - d0) * scale);
        samples[static_cast<std::size_t>(d - lo)] = s >= source_lo && s < source_hi ? static_cast<int>(s) : -1;
    }
    return samples;
}

// A private copy of a surface's pixels, for stretching within one surface.
struct Snapshot {
    std::vector<std::uint32_t> words;
    PixelRows rows;

    explicit Snapshot(const PixelRows& source) {
        const std::size_t row_bytes = source.bits_per_pixel == 32
                                          ? static_cast<std::size_t>(source.width) * 4
                                          : (static_cast<std::size_t>(source.width) + 7) / 8;
        const std::size_t row_words = (row_bytes + 3) / 4;
        words.resize(row_words * static_cast<std::size_t>(source.height));
        auto* first = reinterpret_cast<std::uint8_t*>(words.data());
        rows = {source.bits_per_pixel, first, static_cast<std::ptrdiff_t>(row_words * 4), source.width,
                source.height};
        for (int y = 0; y < source.height; ++y) std::memcpy(rows.row(y), source.row(y), row_bytes);
    }
};

// Nearest-neighbour copy from source span s0..s1 to destination span d0..d1; returns the area written.
RECT stretch(const Target& to, POINT d0, POINT d1, const Target& from, POINT s0, POINT s1, const Conversion& c) {
    const RECT area = intersect(normalized(d0, d1), to.writable);
    if (is_empty(area)) return {};
    const std::vector<int> columns =
        sample_axis(d0.x, d1.x, s0.x, s1.x, area.left, area.right, from.readable.left, from.readable.right);
    const std::vector<int> rows =
        sample_axis(d0.y, d1.y, s0.y, s1.y, area.top, area.bottom, from.readable.top, from.readable.bottom);
    std::unique_ptr<Snapshot> snapshot;
    if (from.rows.top == to.rows.top) snapshot = std::make_unique<Snapshot>(from.rows);
    const PixelRows& source = snapshot ? snapshot->rows : from.rows;
    for (int y = area.top; y < area.bottom; ++y) {
        const int source_y = rows[static_cast<std::size_t>(y - area.top)];
        if (source_y < 0) continue;
        for (int x = area.left; x < area.right; ++x) {
            const int source_x = columns[static_cast<std::size_t>(x - area.left)];
            if (source_x >= 0) transfer(to.rows, x, y, source, source_x, source_y, c);
        }
    }
    return area;
}

// Copies device span d0..d1 of the destination from span s0..s1 of the
// source (whose bitmap is `source_bitmap`, null for a display DC); returns
// the area written that has not been reported to the destination's drawable yet.
RECT copy_pixels(const Target& to, POINT d0, POINT d1, const Target& from, Bitmap* source_bitmap, POINT s0, POINT s1,
                 const Conversion& c) {
    if (d0.x == d1.x || d0.y == d1.y || s0.x == s1.x || s0.y == s1.y) return {};
    const bool one_for_one = d1.x - d0.x == s1.x - s0.x && d1.y - d0.y == s1.y - s0.y && d1.x > d0.x && d1.y > d0.y;
    if (!one_for_one) return stretch(to, d0, d1, from, s0, s1, c);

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

RECT fill(const Target& to, POINT d0, POINT d1, bool white) {
    const RECT area = intersect(normalized(d0, d1), to.writable);
    if (is_empty(area)) return {};
    for (int y = area.top; y < area.bottom; ++y) {
        if (to.rows.bits_per_pixel == 32) {
            auto* row = reinterpret_cast<std::uint32_t*>(to.rows.row(y));
            std::fill(row + area.left, row + area.right, white ? kWhitePixel : 0u);
        } else {
            for (int x = area.left; x < area.right; ++x) to.rows.put_bit(x, y, white ? 1 : 0);
        }
    }
    return area;
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> to_dc = find_dc(dest);
    if (!to_dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (rop != SRCCOPY && rop != BLACKNESS && rop != WHITENESS) return fail(ERROR_NOT_SUPPORTED, FALSE);
    std::shared_ptr<DeviceContext> from_dc;
    if (rop == SRCCOPY) {
        from_dc = find_dc(source);
        if (!from_dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    }
    if (width <= 0 || height <= 0) return TRUE;

    POINT d0;
    POINT d1;
    if (!to_device(to_dc->transform, x, y, d0) ||
        !to_device(to_dc->transform, static_cast<double>(x) + width, static_cast<double>(y) + height, d1)) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    const Target to = target_of(*to_dc);
    RECT written{};
    if (rop == SRCCOPY) {
        POINT s0;
        POINT s1;
        if (!to_device(from_dc->transform, source_x, source_y, s0) ||
            !to_device(from_dc->transform, static_cast<double>(source_x) + width,
                       static_cast<double>(source_y) + height, s1)) {
            return fail(ERROR_INVALID_PARAMETER, FALSE);
        }
        const Conversion conversion{pixel_of(to_dc->text_color), pixel_of(to_dc->bk_color),
                                    pixel_of(from_dc->bk_color)};
        try {
            written = copy_pixels(to, d0, d1, target_of(*from_dc), from_dc->bitmap.get(), s0, s1, conversion);
        } catch (const std::bad_alloc&) {
            return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
        }
    } else {
        written = fill(to, d0, d1, rop == WHITENESS);
    }
    if (to.notify && !is_empty(written)) to.notify->damaged(written);
    return TRUE;
}

}  // extern "C"
