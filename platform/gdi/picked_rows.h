/*
 * Pieces shared by the transfers that stretch by picking one source pixel
 * for each destination pixel (StretchBlt's COLORONCOLOR, TransparentBlt,
 * AlphaBlend, the DIB transfers): a private copy of a surface, for a
 * transfer within one surface, and the layout of a destination row from its
 * source row.
 * Limits: throws std::bad_alloc.
 * Depends on: pixel_format.h, raster/stretch_axis.h.
 */
#ifndef KELVO_PLATFORM_GDI_PICKED_ROWS_H
#define KELVO_PLATFORM_GDI_PICKED_ROWS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/stretch_axis.h"

namespace kelvo::gdi {

// A private copy of a surface's pixels, for stretching within one surface.
struct SurfaceCopy {
    std::vector<std::uint8_t> bytes;
    PixelRows rows;

    explicit SurfaceCopy(const PixelRows& source);
};

// The source columns a destination row of samples reads, as one run.
AxisRange columns_read(const AxisSamples& columns);

// How a row of samples is laid out from its source row: runs of one source
// pixel repeated, and stretches of neighbouring source pixels each doubled
// (an enlargement by two), which go four pixels at a time.
class RowLayout {
public:
    RowLayout(const AxisSamples& columns, int read_low);

    // Lays the row out from `pixels` (the source row from read_low on).
    void expand(std::uint32_t* out, const std::uint32_t* pixels) const;
    // Whether the row is its source row as it is (one pixel for one, in order).
    bool one_for_one() const { return one_for_one_; }

private:
    // One source pixel `length` times, or `length` source pixels from `offset` each twice.
    struct Run {
        std::uint32_t offset;
        std::uint32_t length;
        bool doubled;
    };
    std::size_t count_;
    bool one_for_one_ = true;
    std::vector<Run> runs_;
};

}  // namespace kelvo::gdi

#endif
