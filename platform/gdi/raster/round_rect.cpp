/*
 * draw_round_rect: a box with rounded corners, as the platform draws it.
 *
 * The corners are the quarters of one ellipse region (ellipse_rows.h) of the
 * corner box, corner_width x corner_height pixels, held within the box: its
 * left half at the box's left edge, its right half at the right edge, its
 * top half at the top and its bottom half at the bottom, with the straight
 * stretches between. So row y of the figure runs from left + e to right - e,
 * where e is where the corner ellipse's row enters it: the ellipse row y - top
 * for the upper half of the corner, its mirror for the lower half, and its
 * widest row in between. A corner ellipse row that is empty leaves the
 * figure's row empty. Corners of at most two pixels either way are square:
 * the figure is then exactly draw_rectangle's, pen or no pen.
 *
 * As for the ellipse, a 1-pixel pen draws the figure's 4-connected border and
 * the paint covers the rest; without a pen the paint covers it all.
 * A pen wider than one pixel is drawn one pixel wide for now.
 * NOTE: the platform's wide outline is that of the shared polygon outline,
 * which this stand-in does not have yet.
 *
 * Only rows within the clip (and one beyond each side, for the border) are
 * looked at, and the corner's rows are asked for over that range only.
 *
 * Limits: an inverted box draws nothing; corner sizes below 1 count as 1.
 * Depends on ellipse_rows.h, span_painter.h, span_kernels.h, draw_rectangle.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/raster/ellipse_rows.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

// The columns of one row of the figure, edges included; empty when first > last.
struct RowExtent {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

// The figure's rows, worked out from the corner ellipse.
class RoundedRows {
public:
    RoundedRows(const Box& box, std::int64_t corner_width, std::int64_t corner_height, std::int64_t first_row,
                std::int64_t last_row)
        : left_(box.left), top_(box.top), right_(box.right), bottom_(box.bottom),
          corner_width_(corner_width), corner_height_(corner_height),
          upper_end_(box.top + (corner_height - 1) / 2), lower_start_(box.bottom - (corner_height - 1) / 2),
          corner_(0, 0, corner_width - 1, corner_height - 1, lowest_k(first_row, last_row),
                  highest_k(first_row, last_row)) {}

    RowExtent row(std::int64_t y) const {
        if (y < top_ || y > bottom_) {
            return {};
        }
        const std::int64_t h = corner_.half_width(k_of(y));
        if (h < 0) {
            return {};
        }
        // NOTE: h has the parity of corner_width - 1, so the shift divides exactly.
        const std::int64_t entry = (corner_width_ - 1 - h) >> 1;
        return {left_ + entry, right_ - entry};
    }

private:
    // |Y| of the corner ellipse's row that row y takes its extent from.
    std::int64_t k_of(std::int64_t y) const {
        std::int64_t e = (corner_height_ - 1) / 2;  // the widest row
        if (y <= upper_end_) {
            e = y - top_;
        } else if (y >= lower_start_) {
            e = corner_height_ - 1 - (bottom_ - y);
        }
        return std::llabs(2 * e - (corner_height_ - 1));
    }

    // The |Y| range rows first..last ask about (both within the box). Along
    // the rows |Y| falls through the upper corners, stays at its least between
    // them and rises again through the lower ones.
    std::int64_t lowest_k(std::int64_t first, std::int64_t last) const {
        if (first <= lower_start_ && last >= upper_end_) {
            return (corner_height_ - 1) & 1;
        }
        return std::min(k_of(first), k_of(last));
    }
    std::int64_t highest_k(std::int64_t first, std::int64_t last) const { return std::max(k_of(first), k_of(last)); }

    std::int64_t left_;
    std::int64_t top_;
    std::int64_t right_;
    std::int64_t bottom_;
    std::int64_t corner_width_;
    std::int64_t corner_height_;
    std::int64_t upper_end_;    // the last row of the upper corners
    std::int64_t lower_start_;  // the first row of the lower corners
    EllipseRows corner_;
};

// Sets the columns first..last of a row to pixel, within the clip.
void set_run(std::uint32_t* row, const ClipBounds& clip, std::int64_t first, std::int64_t last, std::uint32_t pixel) {
    const ClippedRun run = clip_run(clip, first, last);
    if (!run.empty()) {
        set_words(row + run.x0, static_cast<std::size_t>(run.x1 - run.x0) + 1, pixel);
    }
}

}  // namespace

void draw_round_rect(const Canvas& canvas, const Box& box, int corner_width, int corner_height, const Stroke& stroke,
                     const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || box.left > box.right || box.top > box.bottom) {
        return;
    }
    const SpanPainter fill(canvas, paint, /*repeat_tiles=*/true);
    if (!fill.active() && !stroke.visible) {
        return;
    }
    const std::int64_t width = static_cast<std::int64_t>(box.right) - box.left + 1;
    const std::int64_t height = static_cast<std::int64_t>(box.bottom) - box.top + 1;
    const std::int64_t corner_w = std::clamp<std::int64_t>(corner_width, 1, width);
    const std::int64_t corner_h = std::clamp<std::int64_t>(corner_height, 1, height);
    if (corner_w <= 2 || corner_h <= 2) {
        // Square corners: the figure is the platform's rectangle, whose
        // paint without a pen stops short of the right and bottom edges.
        draw_rectangle(canvas, box, stroke, paint);
        return;
    }
    const std::int64_t first_row = std::max<std::int64_t>(box.top, clip.top);
    const std::int64_t last_row = std::min<std::int64_t>(box.bottom, clip.bottom - 1);
    if (first_row > last_row) {
        return;
    }
    const RoundedRows rows(box, corner_w, corner_h, std::max<std::int64_t>(first_row - 1, box.top),
                           std::min<std::int64_t>(last_row + 1, box.bottom));
    RowExtent above = rows.row(first_row - 1);
    RowExtent here = rows.row(first_row);
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        const RowExtent below = rows.row(y + 1);
        if (here.first <= here.last) {
            std::int64_t inner_first = here.first;
            std::int64_t inner_last = here.last;
            if (stroke.visible) {
                // The interior: pixels whose four neighbours are all in the figure.
                inner_first = std::max({here.first + 1, above.first, below.first});
                inner_last = std::min({here.last - 1, above.last, below.last});
                if (above.first > above.last || below.first > below.last) {
                    inner_first = here.last + 1;
                    inner_last = here.last;
                }
            }
            if (fill.active() && inner_first <= inner_last) {
                const ClippedRun run = clip_run(clip, inner_first, inner_last);
                if (!run.empty()) {
                    fill.paint(static_cast<int>(y), run);
                }
            }
            if (stroke.visible) {
                std::uint32_t* row = canvas_row(canvas, static_cast<int>(y));
                if (inner_first > inner_last) {
                    set_run(row, clip, here.first, here.last, stroke.pixel);
                } else {
                    set_run(row, clip, here.first, inner_first - 1, stroke.pixel);
                    set_run(row, clip, inner_last + 1, here.last, stroke.pixel);
                }
            }
        }
        above = here;
        here = below;
    }
}

}  // namespace kelvo::gdi
