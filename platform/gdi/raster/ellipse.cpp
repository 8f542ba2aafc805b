/*
 * draw_ellipse: the fast rasterizer of ellipses.
 *
 * The region of a box is the one ellipse_rows.h describes. The pen is centred
 * on the curve: a pen of width w grows the box by g = (w - 1) / 2 for the
 * outer region O and shrinks it by s = w - 1 - g for the inner region N
 * (empty once it inverts). The fill is the interior of N, its pixels whose
 * four neighbours all lie in N; the outline is the rest of O. With a 1-pixel
 * pen O and N are the same region and the outline is its 4-connected border:
 * closed, one pixel thick. Without a pen the paint covers the whole region
 * (a box at most two pixels across: the box less its right column and bottom
 * row). A box of one pixel draws nothing.
 *
 * Both regions share the box centre, so in the doubled coordinates of
 * ellipse_rows.h row y has Y = 2y - (t + b), each row is a centred run of X
 * values, and rows with the same |Y| mirror each other. The interior run of a
 * row is N's row cut down by one pixel at each end and to the next row out
 * (the next row in is never narrower). Rows are visited in mirrored pairs
 * outwards from the centre, and only rows inside the clip rectangle are
 * visited, so a huge ellipse over a small canvas costs no more than its
 * visible rows.
 *
 * The outline is drawn by rows only where it is steep: there each row holds
 * a run of about one pixel per side. Past the point where it turns flatter
 * than 45 degrees the rows would hold long runs of unpredictable length, so
 * the rest of the outline is drawn by columns instead, from the same regions
 * read by columns, where each column again holds about one pixel per side.
 * Pixels the two passes share are simply drawn twice with the same word. The
 * column pass visits only the visible columns.
 *
 * Limits: an inverted box (left > right or top > bottom) draws nothing; a pen
 * width below 1 counts as 1. Depends on ellipse_rows.h, span_painter.h and
 * span_kernels.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/gdi/raster/ellipse_rows.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_kernels.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

// Everything the passes need, resolved once per call.
struct EllipseJob {
    ClipBounds clip;
    const SpanPainter* fill = nullptr;  // null: interior left alone
    bool pen_visible = false;
    std::uint32_t pen_pixel = 0;
    std::uint32_t* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    std::int64_t centre_x2 = 0;  // l + r
    std::int64_t centre_y2 = 0;  // t + b
    std::int64_t first_row = 0;  // rows to visit, within the clip
    std::int64_t last_row = 0;
};

// Half-widths are worked out this many rows (or columns) ahead of drawing, so
// that both loops stay small enough for the compiler to keep in registers.
constexpr int kBatch = 32;

// The |Y| (or |X|) range of the lines first..last around a doubled centre.
struct MirrorRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

MirrorRange mirror_range(std::int64_t first, std::int64_t last, std::int64_t centre2) {
    const std::int64_t from = 2 * first - centre2;
    const std::int64_t to = 2 * last - centre2;
    MirrorRange range;
    range.high = std::max(std::abs(from), std::abs(to));
    range.low = from <= 0 && to >= 0 ? centre2 & 1 : std::min(std::abs(from), std::abs(to));
    return range;
}

// The interior half-width of a line from N's half-widths at it and at the
// next line out. A pixel of N is inside when its line continues on both sides
// of it and both neighbouring lines reach past it; of those two the one
// further out is never the wider (the other is the next line in, or, for the
// two middle lines of an even extent, the line's own mirror image).
inline std::int64_t core_width(std::int64_t inner_here, std::int64_t inner_next) {
    return std::min(inner_here - 2, inner_next);
}

// The pen's part of one line (a row or a column) and of its mirror image, in
// pixel offsets along the line: two runs of `length` starting at `before` and
// `after`, or, with no interior, one run of `length` from `before`.
struct PenRuns {
    bool split = false;  // two runs around an interior
    bool any = false;
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::int64_t length = 0;
};

// The pen's runs of a line with O's half-extent `outer` and the interior's
// `core` (doubled, around the doubled centre `centre2`; negative: none).
// NOTE: centre2 and both half-extents have the same parity, so the shifts
// divide exactly, negative or not.
inline PenRuns pen_runs(std::int64_t centre2, std::int64_t outer, std::int64_t core) {
    PenRuns runs;
    runs.before = (centre2 - outer) >> 1;
    if (core >= 0) {
        runs.split = runs.any = true;
        runs.after = ((centre2 + core) >> 1) + 1;
        runs.length = (outer - core) >> 1;
    } else if (outer >= 0) {
        runs.any = true;
        runs.length = outer + 1;
    }
    return runs;
}

// Sets `length` pixels from `first` along a line (a row: step 1, or a column:
// step = stride), clipped to [low, high] when the figure may cross the clip.
template <bool kClip>
inline void pen_run(std::uint32_t* line, std::ptrdiff_t step, std::int64_t first, std::int64_t length,
                    std::int64_t low, std::int64_t high, std::uint32_t pixel) {
    std::int64_t last = first + length - 1;
    if constexpr (kClip) {
        first = std::max(first, low);
        last = std::min(last, high);
        if (first > last) {
            return;
        }
    }
    if (step == 1) {
        set_words(line + first, static_cast<std::size_t>(last - first) + 1, pixel);
        return;
    }
    for (std::int64_t at = first; at <= last; ++at) {
        line[at * step] = pixel;
    }
}

// Draws the pen's runs on one line.
template <bool kClip>
inline void draw_pen_runs(const PenRuns& runs, std::uint32_t* line, std::ptrdiff_t step, std::int64_t low,
                          std::int64_t high, std::uint32_t pixel) {
    if (!runs.any) {
        return;
    }
    if (!kClip && runs.split && runs.length == 1) {
        // Where the outline is steep along the lines each run is one pixel.
        line[runs.before * step] = pixel;
        line[runs.after * step] = pixel;
        return;
    }
    pen_run<kClip>(line, step, runs.before, runs.length, low, high, pixel);
    if (runs.split) {
        pen_run<kClip>(line, step, runs.after, runs.length, low, high, pixel);
    }
}

// Draws the fill and the steep part of the outline by rows, two mirror images
// at a time, outwards from the centre. Returns the doubled |X| up to which the
// columns must draw the rest of the outline, or -1 when the rows drew it all.
template <bool kFill, bool kPen, bool kClip>
std::int64_t draw_rows(const EllipseJob& job, const EllipseRows& outer, const EllipseRows& inner, bool one_region) {
    const MirrorRange range = mirror_range(job.first_row, job.last_row, job.centre_y2);
    const bool separate_outer = kPen && !one_region;
    RowWalker inner_walk(inner, range.low);
    RowWalker outer_walk(outer, separate_outer ? range.low : range.high + 2);
    // widths[i] is the half-width at k = batch_k + 2i, with one more line at
    // the end: a row's interior and the outline's slope look one row out.
    std::int64_t inner_widths[kBatch + 1];
    std::int64_t outer_widths[kBatch + 1];
    inner_widths[0] = inner_walk.half_width();
    outer_widths[0] = outer_walk.half_width();
    // Copies, so that the loop keeps them in registers while it stores pixels.
    const std::int64_t centre_x2 = job.centre_x2;
    const std::int64_t centre_y2 = job.centre_y2;
    std::uint32_t* const row0 = job.row0;
    const std::ptrdiff_t stride = job.stride;
    const std::uint32_t pen_pixel = job.pen_pixel;
    const std::int64_t low = job.clip.left;
    const std::int64_t high = job.clip.right - 1;
    // The rows above the centre are visible up to this k, those below up to the next.
    const std::int64_t upper_reach = centre_y2 - 2 * job.first_row;
    const std::int64_t lower_reach = 2 * job.last_row - centre_y2;
    std::int64_t columns_from = -1;  // once known: the outline is left to the columns

    for (std::int64_t batch_k = range.low; batch_k <= range.high; batch_k += 2 * kBatch) {
        const int rows = static_cast<int>(std::min<std::int64_t>(kBatch, (range.high - batch_k) / 2 + 1));
        for (int i = 1; i <= rows; ++i) {
            inner_walk.advance();
            inner_widths[i] = inner_walk.half_width();
        }
        if (separate_outer) {
            for (int i = 1; i <= rows; ++i) {
                outer_walk.advance();
                outer_widths[i] = outer_walk.half_width();
            }
        }
        const std::int64_t* outer_line = separate_outer ? outer_widths : inner_widths;
        for (int i = 0; i < rows; ++i) {
            const std::int64_t k = batch_k + 2 * i;
            const std::int64_t core =
                kPen ? core_width(inner_widths[i], inner_widths[i + 1]) : inner_widths[i];
            const bool with_pen = kPen && columns_from < 0;
            // Where the next row out is more than one pixel narrower the outline
            // turns flat: from there on it is drawn by columns.
            if (with_pen && outer_line[i] - outer_line[i + 1] > 2) {
                columns_from = std::max<std::int64_t>(outer_line[i + 1], 0);
            }
            ClippedRun fill_run;
            if (kFill && core >= 0) {
                fill_run = clip_run(job.clip, (centre_x2 - core) >> 1, (centre_x2 + core) >> 1);
            }
            const PenRuns pen = with_pen ? pen_runs(centre_x2, outer_line[i], core) : PenRuns{};
            // Draws row y, one of the two with |Y| = k.
            const auto draw_row = [&](std::int64_t y) {
                if (kFill && !fill_run.empty()) {
                    job.fill->paint(static_cast<int>(y), fill_run);
                }
                if (kPen) {
                    draw_pen_runs<kClip>(pen, row0 + static_cast<std::ptrdiff_t>(y) * stride, 1, low, high, pen_pixel);
                }
            };
            // NOTE: centre_y2 - k is even, so the shifts divide exactly.
            if (k <= upper_reach) {
                draw_row((centre_y2 - k) >> 1);
            }
            if (k != 0 && k <= lower_reach) {
                draw_row((centre_y2 + k) >> 1);
            }
            if (!kFill && columns_from >= 0) {
                return columns_from;  // nothing left for the rows to draw
            }
        }
        inner_widths[0] = inner_widths[rows];
        outer_widths[0] = outer_widths[rows];
    }
    return columns_from;
}

// Draws the outline's columns whose doubled |X| is at most `reach`, two
// mirror images at a time.
template <bool kClip>
void draw_columns(const EllipseJob& job, const EllipseRows& outer, const EllipseRows& inner, bool one_region,
                  std::int64_t reach) {
    MirrorRange range = mirror_range(job.clip.left, job.clip.right - 1, job.centre_x2);
    range.high = std::min(range.high, reach);
    if (range.low > range.high) {
        return;
    }
    RowWalker inner_walk(inner, range.low, RowWalker::Lines::columns);
    RowWalker outer_walk(outer, one_region ? range.high + 2 : range.low, RowWalker::Lines::columns);
    std::int64_t inner_heights[kBatch + 1];
    std::int64_t outer_heights[kBatch];
    inner_heights[0] = inner_walk.half_width();
    const std::int64_t centre_x2 = job.centre_x2;
    const std::int64_t centre_y2 = job.centre_y2;
    std::uint32_t* const row0 = job.row0;
    const std::ptrdiff_t stride = job.stride;
    const std::uint32_t pen_pixel = job.pen_pixel;
    const std::int64_t low = job.clip.top;
    const std::int64_t high = job.clip.bottom - 1;
    const std::int64_t left_reach = centre_x2 - 2 * job.clip.left;
    const std::int64_t right_reach = 2 * (job.clip.right - 1) - centre_x2;

    for (std::int64_t batch_j = range.low; batch_j <= range.high; batch_j += 2 * kBatch) {
        const int columns = static_cast<int>(std::min<std::int64_t>(kBatch, (range.high - batch_j) / 2 + 1));
        for (int i = 1; i <= columns; ++i) {
            inner_walk.advance();
            inner_heights[i] = inner_walk.half_width();
        }
        for (int i = 0; i < columns && !one_region; ++i) {
            outer_heights[i] = outer_walk.half_width();
            outer_walk.advance();
        }
        for (int i = 0; i < columns; ++i) {
            const std::int64_t j = batch_j + 2 * i;
            const std::int64_t core = core_width(inner_heights[i], inner_heights[i + 1]);
            const PenRuns pen = pen_runs(centre_y2, one_region ? inner_heights[i] : outer_heights[i], core);
            if (j <= left_reach) {
                draw_pen_runs<kClip>(pen, row0 + ((centre_x2 - j) >> 1), stride, low, high, pen_pixel);
            }
            if (j != 0 && j <= right_reach) {
                draw_pen_runs<kClip>(pen, row0 + ((centre_x2 + j) >> 1), stride, low, high, pen_pixel);
            }
        }
        inner_heights[0] = inner_heights[columns];
    }
}

// The lines (rows or columns) of a 1-pixel outline with no fill, wholly inside
// the clip: the plain hollow ellipse, and the case worth a loop of its own.
// Line positions and positions along a line are doubled around the centre;
// a pixel's word is at base + line * line_step + along * along_step.
struct ThinLines {
    std::uint32_t* base = nullptr;
    std::ptrdiff_t line_step = 0;
    std::ptrdiff_t along_step = 0;
    std::int64_t line_centre2 = 0;
    std::int64_t along_centre2 = 0;
    std::uint32_t pixel = 0;
};

// Draws the lines k = first, first + 2, ... (both mirror images) while k is at
// most `last`, and, with stop_when_flat, up to and including the first line
// after which the outline turns flat. Returns the half-width of the line after
// the last one drawn when it stopped on a flat turn, otherwise -1.
std::int64_t draw_thin_lines(const ThinLines& lines, const EllipseRows& region, RowWalker::Lines kind,
                             std::int64_t first, std::int64_t last, bool stop_when_flat) {
    RowWalker walk(region, first, kind);
    std::uint32_t* const base = lines.base;
    const std::ptrdiff_t line_step = lines.line_step;
    const std::ptrdiff_t along_step = lines.along_step;
    const std::int64_t along_centre2 = lines.along_centre2;
    const std::uint32_t pixel = lines.pixel;
    // NOTE: line_centre2 - first is even, so the shifts divide exactly.
    std::int64_t near_index = (lines.line_centre2 - first) >> 1;
    std::int64_t far_index = (lines.line_centre2 + first) >> 1;
    for (std::int64_t k = first; k <= last; k += 2, --near_index, ++far_index) {
        const std::int64_t here = walk.half_width();
        if (here < 0) {
            break;  // lines further out are empty too
        }
        walk.advance();
        const std::int64_t next = walk.half_width();
        std::uint32_t* near_line = base + near_index * line_step;
        std::uint32_t* far_line = base + far_index * line_step;
        if (here >= 2 && here - next <= 2) {
            // Steep here: one pixel each side, on both lines. (For k = 0 the two
            // lines are the same one, drawn twice.)
            const std::ptrdiff_t before = ((along_centre2 - here) >> 1) * along_step;
            const std::ptrdiff_t after = ((along_centre2 + here) >> 1) * along_step;
            near_line[before] = pixel;
            near_line[after] = pixel;
            far_line[before] = pixel;
            far_line[after] = pixel;
        } else {
            const PenRuns runs = pen_runs(along_centre2, here, core_width(here, next));
            draw_pen_runs<false>(runs, near_line, along_step, 0, 0, pixel);
            draw_pen_runs<false>(runs, far_line, along_step, 0, 0, pixel);
            if (stop_when_flat && here - next > 2) {
                return std::max<std::int64_t>(next, 0);
            }
        }
    }
    return -1;
}

// The 1-pixel outline with no fill, wholly inside the clip: its steep part by
// rows, the rest by columns.
void draw_thin_outline(const EllipseJob& job, const Box& box) {
    const std::int64_t height = static_cast<std::int64_t>(box.bottom) - box.top;
    const EllipseRows region(box.left, box.top, box.right, box.bottom, job.centre_y2 & 1, height);
    ThinLines rows;
    rows.base = job.row0;
    rows.line_step = job.stride;
    rows.along_step = 1;
    rows.line_centre2 = job.centre_y2;
    rows.along_centre2 = job.centre_x2;
    rows.pixel = job.pen_pixel;
    const std::int64_t reach =
        draw_thin_lines(rows, region, RowWalker::Lines::rows, job.centre_y2 & 1, height, /*stop_when_flat=*/true);
    if (reach < 0) {
        return;
    }
    ThinLines columns = rows;
    columns.line_step = 1;
    columns.along_step = job.stride;
    columns.line_centre2 = job.centre_x2;
    columns.along_centre2 = job.centre_y2;
    draw_thin_lines(columns, region, RowWalker::Lines::columns, job.centre_x2 & 1, reach, /*stop_when_flat=*/false);
}

// Runs both passes with the loops that fit the call.
template <bool kClip>
void draw_passes(const EllipseJob& job, const Box& box, std::int64_t grow, std::int64_t shrink) {
    const std::int64_t left = box.left;
    const std::int64_t top = box.top;
    const std::int64_t right = box.right;
    const std::int64_t bottom = box.bottom;
    // Both regions are asked about the visible rows only.
    const MirrorRange rows = mirror_range(job.first_row, job.last_row, job.centre_y2);
    const bool one_region = grow == 0 && shrink == 0;
    const EllipseRows outer(left - grow, top - grow, right + grow, bottom + grow, rows.low, rows.high);
    // A 1-pixel pen's two regions are one: walked once.
    const std::optional<EllipseRows> inner_own =
        one_region ? std::nullopt
                   : std::optional<EllipseRows>(std::in_place, left + shrink, top + shrink, right - shrink,
                                                bottom - shrink, rows.low, rows.high);
    const EllipseRows& inner = one_region ? outer : *inner_own;
    std::int64_t columns_reach = -1;
    if (job.fill != nullptr && job.pen_visible) {
        columns_reach = draw_rows<true, true, kClip>(job, outer, inner, one_region);
    } else if (job.pen_visible) {
        columns_reach = draw_rows<false, true, kClip>(job, outer, inner, one_region);
    } else {
        draw_rows<true, false, kClip>(job, outer, inner, one_region);
    }
    if (columns_reach >= 0) {
        draw_columns<kClip>(job, outer, inner, one_region, columns_reach);
    }
}

// The paint over a box at most two pixels across, drawn without a pen: the
// box less its right column and bottom row.
void fill_box_less_right_and_bottom(const ClipBounds& clip, const Box& box, const SpanPainter& fill) {
    const std::int64_t first_row = std::max<std::int64_t>(box.top, clip.top);
    const std::int64_t last_row = std::min<std::int64_t>(static_cast<std::int64_t>(box.bottom) - 1, clip.bottom - 1);
    const ClippedRun run = clip_run(clip, box.left, static_cast<std::int64_t>(box.right) - 1);
    if (run.empty()) {
        return;
    }
    for (std::int64_t y = first_row; y <= last_row; ++y) {
        fill.paint(static_cast<int>(y), run);
    }
}

}  // namespace

void draw_ellipse(const Canvas& canvas, const Box& box, const Stroke& stroke, const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || box.left > box.right || box.top > box.bottom) {
        return;
    }
    if (box.left == box.right && box.top == box.bottom) {
        return;
    }
    const SpanPainter fill(canvas, paint, /*repeat_tiles=*/true);
    if (!fill.active() && !stroke.visible) {
        return;
    }
    if (!stroke.visible && (static_cast<std::int64_t>(box.right) - box.left <= 1 ||
                            static_cast<std::int64_t>(box.bottom) - box.top <= 1)) {
        fill_box_less_right_and_bottom(clip, box, fill);
        return;
    }
    const std::int64_t pen_width = stroke.visible ? std::max(stroke.width, 1) : 1;
    const std::int64_t grow = (pen_width - 1) / 2;
    const std::int64_t shrink = (pen_width - 1) - grow;

    EllipseJob job;
    job.clip = clip;
    job.fill = fill.active() ? &fill : nullptr;
    job.pen_visible = stroke.visible;
    job.pen_pixel = stroke.pixel;
    job.row0 = canvas.row0;
    job.stride = canvas.stride;
    job.centre_x2 = static_cast<std::int64_t>(box.left) + box.right;
    job.centre_y2 = static_cast<std::int64_t>(box.top) + box.bottom;
    job.first_row = std::max<std::int64_t>(box.top - grow, clip.top);
    job.last_row = std::min<std::int64_t>(box.bottom + grow, clip.bottom - 1);
    if (job.first_row > job.last_row) {
        return;
    }
    // Nothing needs clipping when all of O lies within the clip rectangle.
    const bool inside = box.left - grow >= clip.left && box.right + grow < clip.right && box.top - grow >= clip.top &&
                        box.bottom + grow < clip.bottom;
    if (inside && pen_width == 1 && job.fill == nullptr) {
        draw_thin_outline(job, box);
    } else if (inside) {
        draw_passes<false>(job, box, grow, shrink);
    } else {
        draw_passes<true>(job, box, grow, shrink);
    }
}

}  // namespace kelvo::gdi
