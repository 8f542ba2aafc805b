/*
 * open_picked, draw_picked: see picked_transfer.h.
 *
 * A 32-bit source row is read in place when the destination row takes it
 * one pixel for one, otherwise laid out into a buffer once per source row
 * (rows that enlarging repeats are laid out once).
 * Depends on: picked_transfer.h, picked_rows.h, pixel_format.h,
 * raster/stretch_axis.h, transform.h, kernel/last_error.h.
 */
#include "platform/gdi/picked_transfer.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/picked_rows.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/stretch_axis.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;

// Columns x..x+count-1 of a 1-bit row as black and white words.
void unpack_bits(const PixelRows& rows, int y, int x, std::size_t count, Word* out) {
    // Each bit becomes a whole word so that 1-bit and 32-bit rows can go through the same layout
    // and combining code.
    for (std::size_t i = 0; i < count; ++i) out[i] = rows.get_bit(x + static_cast<int>(i), y) ? kWhitePixel : 0;
}

// Transfers the block; returns the device area written (half-open), empty when none.
RECT transfer_rows(const PickedTransfer& transfer, const RowCombiner& combiner) {
    const Target& from = transfer.from;
    const RECT& clip = transfer.to.writable;
    // Each axis is sampled on its own, so one set of source columns serves all rows of the block.
    const AxisSamples columns =
        sample_axis({transfer.to_first.x, transfer.to_second.x}, {transfer.from_first.x, transfer.from_second.x},
                    {clip.left, clip.right}, {from.readable.left, from.readable.right}, GroupPick::last);
    const AxisSamples rows =
        sample_axis({transfer.to_first.y, transfer.to_second.y}, {transfer.from_first.y, transfer.from_second.y},
                    {clip.top, clip.bottom}, {from.readable.top, from.readable.bottom}, GroupPick::first);
    // The zero RECT has left equal to right, which draw_picked takes as nothing written.
    if (columns.low >= columns.high || rows.low >= rows.high) return {};

    std::unique_ptr<SurfaceCopy> copy;
    // Equal top pointers mean one surface. Without the copy, a row written early in the loop could
    // be read back later as source.
    if (from.rows.top == transfer.to.rows.top) copy = std::make_unique<SurfaceCopy>(from.rows);
    const PixelRows& source = copy ? copy->rows : from.rows;
    const PixelRows& destination = transfer.to.rows;
    const auto count = static_cast<std::size_t>(columns.high - columns.low);
    // From here on source pixels are indexed relative to read.low: if columns 10 to 13 are read,
    // read is {10, 14}, read_count is 4 and column 10 is word 0.
    const AxisRange read = columns_read(columns);
    const auto read_count = static_cast<std::size_t>(read.high - read.low);
    const RowLayout layout(columns, read.low);
    const bool mono_source = source.bits_per_pixel == 1;
    const bool mono_destination = destination.bits_per_pixel == 1;

    // A buffer that its formats or layout don't need stays empty. All three are allocated before
    // the first row is written, so running out of memory here leaves the destination unchanged.
    std::vector<Word> unpacked(mono_source ? read_count : 0);
    std::vector<Word> laid_out(layout.one_for_one() ? 0 : count);
    std::vector<Word> destination_words(mono_destination ? count : 0);
    const Word* picked = nullptr;
    // Rows count from 0, so -1 matches none and the first pass loads its source row.
    int picked_from = -1;
    for (int y = rows.low; y < rows.high; ++y) {
        const int source_y = rows.from[static_cast<std::size_t>(y - rows.low)];
        // Only consecutive repeats are reused: source rows 4, 4, 5 are prepared twice. This relies
        // on the combiner leaving its const source row unaltered.
        if (source_y != picked_from) {
            const Word* pixels = unpacked.data();
            if (mono_source) {
                unpack_bits(source, source_y, read.low, read_count, unpacked.data());
            } else {
                // The words go on as stored: unlike PixelRows::get, nothing masks bits 24-31, so
                // the combiner sees whatever the source holds there.
                pixels = reinterpret_cast<const Word*>(source.row(source_y)) + read.low;
            }
            if (layout.one_for_one()) {
                picked = pixels;
            } else {
                layout.expand(laid_out.data(), pixels);
                picked = laid_out.data();
            }
            picked_from = source_y;
        }
        if (!mono_destination) {
            // A 32-bit destination is combined directly in surface memory, with no write-back
            // step.
            combiner.combine(reinterpret_cast<Word*>(destination.row(y)) + columns.low, picked, count);
            continue;
        }
        // The current bits are unpacked first because the combiner may mix with them. Afterwards a
        // word of 0x00808080 (sum 384, above 382) is stored as 1, and 0x007F7F7F (sum 381) as 0.
        unpack_bits(destination, y, columns.low, count, destination_words.data());
        combiner.combine(destination_words.data(), picked, count);
        for (std::size_t i = 0; i < count; ++i) {
            destination.put_bit(columns.low + static_cast<int>(i), y, nearest_mono_bit(destination_words[i]));
        }
    }
    return {columns.low, rows.low, columns.high, rows.high};
}

}  // namespace

PickedStart open_picked(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                        int source_width, int source_height, bool parameters_valid, PickedTransfer& transfer) {
    using kelvo::platform::fail;
    std::shared_ptr<DeviceContext> to = find_dc(dest);
    std::shared_ptr<DeviceContext> from = find_dc(source);
    if (!to || !from) return fail(ERROR_INVALID_HANDLE, PickedStart::failed);
    // This precedes the zero test, so a width of -1 with a height of 0 fails rather than counting
    // as nothing to draw.
    if (!parameters_valid || width < 0 || height < 0 || source_width < 0 || source_height < 0) {
        return fail(ERROR_INVALID_PARAMETER, PickedStart::failed);
    }
    // The transfer is left unfilled here; its contents are meant for use only after
    // PickedStart::draw.
    if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return PickedStart::nothing_to_draw;
    const auto corners = [](const XFORM& transform, int left, int top, int w, int h, POINT& first, POINT& second) {
        // The far corner is added up in double because left + w can pass the int range, as
        // 2147483647 + 1 would.
        return to_device(transform, left, top, first) &&
               to_device(transform, static_cast<double>(left) + w, static_cast<double>(top) + h, second);
    };
    if (!corners(to->transform, x, y, width, height, transfer.to_first, transfer.to_second) ||
        !corners(from->transform, source_x, source_y, source_width, source_height, transfer.from_first,
                 transfer.from_second)) {
        return fail(ERROR_INVALID_PARAMETER, PickedStart::failed);
    }
    transfer.to = target_of(*to);
    transfer.from = target_of(*from);
    return PickedStart::draw;
}

BOOL draw_picked(const PickedTransfer& transfer, const RowCombiner& combiner) {
    RECT written{};
    try {
        written = transfer_rows(transfer, combiner);
    } catch (const std::bad_alloc&) {
        return kelvo::platform::fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    // A block clipped away entirely notifies nobody but still returns TRUE. Testing the width is
    // enough, since transfer_rows returns either a zero RECT or one with both sides non-empty.
    if (transfer.to.notify && written.left < written.right) transfer.to.notify->damaged(written);
    return TRUE;
}

}  // namespace kelvo::gdi
