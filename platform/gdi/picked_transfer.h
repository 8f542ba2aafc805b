/*
 * The shared body of TransparentBlt and AlphaBlend: a source block stretched
 * by picking one source pixel for each destination pixel (as StretchBlt's
 * COLORONCOLOR picks them: the last of a row's group, the first of a
 * column's), and each destination row combined with its row of picked
 * source pixels by the caller's row function.
 *
 * Both spans run from their first corner, included, to their second, not
 * included (raster/stretch_axis.h); the destination is clipped to what may
 * be written, the source to what may be read. The row function sees pixels
 * as 32-bit words: a 1-bit surface's pixels as black (0) and white
 * (0x00FFFFFF) words, and what it leaves in a 1-bit destination's words goes
 * back as the nearer of black and white. A transfer within one surface reads
 * a copy of it.
 * Limits: call with the GDI lock held.
 * Depends on: gdi_objects.h, picked_rows.h, transform.h, raster/stretch_axis.h,
 * kernel/last_error.h.
 */
#ifndef KELVO_PLATFORM_GDI_PICKED_TRANSFER_H
#define KELVO_PLATFORM_GDI_PICKED_TRANSFER_H

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace kelvo::gdi {

struct PickedTransfer {
    Target to;
    POINT to_first{0, 0};   // device corner, included
    POINT to_second{0, 0};  // device corner, not included
    Target from;
    POINT from_first{0, 0};
    POINT from_second{0, 0};
};

enum class PickedStart { draw, nothing_to_draw, failed };

// How TransparentBlt and AlphaBlend begin: both DCs found (else
// ERROR_INVALID_HANDLE); the caller's own parameters valid and no size
// negative (else ERROR_INVALID_PARAMETER); a zero size is nothing to draw.
// Then fills the device corners and targets of a transfer of the logical
// rectangle at (x, y) of the destination DC from the one at (source_x,
// source_y) of the source DC, each through its DC's transform (a corner
// beyond the device range is ERROR_INVALID_PARAMETER). A failure sets the last error.
PickedStart open_picked(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                        int source_width, int source_height, bool parameters_valid, PickedTransfer& transfer);

// Combines `count` destination pixels, in place, with as many source pixels.
class RowCombiner {
public:
    virtual void combine(std::uint32_t* destination, const std::uint32_t* source, std::size_t count) const = 0;

protected:
    ~RowCombiner() = default;
};

// Transfers the block and tells the destination's watcher the area written.
// Returns TRUE, or FALSE with ERROR_NOT_ENOUGH_MEMORY as the last error.
BOOL draw_picked(const PickedTransfer& transfer, const RowCombiner& combiner);

}  // namespace kelvo::gdi

#endif
