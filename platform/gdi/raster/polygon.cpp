/*
 * fill_polygons: the fast polygon filler, a scan converter.
 *
 * The edges that reach the clip's rows (and do not lie wholly right of its
 * columns) go into an edge table ordered by the first visible row they cross.
 * Rows are visited from the clip's top down, jumping over rows that no edge
 * crosses; each row adds the edges that start on it to the active list, sorts
 * the active edges by the column where they cross, counts the winding number
 * across and paints the runs where the rule holds, then retires the edges
 * that end on it and steps the rest down one row.
 *
 * An edge keeps its crossing exactly: q = ceil((Y - y0) * dx / dy) in
 * subpixels with the slack q * dy - (Y - y0) * dx in [0, dy). A step of one
 * row adds 256 * dx = a * dy + b, so q grows by a or a + 1 as the slack
 * allows: integer additions only, no division and no floating point. The
 * crossing's column is ceil((x0 + q) / 256), which is the ceiling of the
 * exact crossing (ceilings nest). Columns are held within the clip's
 * [left, right], which changes no pixel's count inside the clip and keeps the
 * runs' ends in int.
 *
 * The work is bounded by the clip's rows: an edge that starts above the clip
 * is placed on the clip's top row with one 128-bit product, not walked there.
 * Runs go to one SpanPainter (what fill_span paints with), set up once per
 * call, so every paint, tile and mask works as for the other figures.
 * Memory is one record per edge. Sorting the active list is an insertion sort
 * while the order barely changes between rows (the usual case), a full sort
 * when it does: by counting columns, or by sorting keys when the edges are
 * few beside the clip's width. Edges wholly left of the clip are not walked
 * at all: they add their direction to the winding of each row they cross.
 *
 * Limits: see polygon.h. Depends on polygon_edges.h, clip_bounds.h,
 * span_painter.h and wide_math.h.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/polygon.h"
#include "platform/gdi/raster/polygon_edges.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_painter.h"
#include "platform/gdi/raster/wide_math.h"

namespace kelvo::gdi {
namespace {

constexpr std::int64_t kRowStep = std::int64_t{1} << kSubpixelBits;

// An edge of the table, and once active, its crossing with the current row.
struct ScanEdge {
    std::int64_t first_row = 0;  // visible rows first_row..last_row
    std::int64_t last_row = 0;
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t dx = 0;
    std::int64_t dy = 0;  // > 0
    std::int64_t q = 0;   // ceil((Y - y0) * dx / dy) at the current row
    std::int64_t slack = 0;
    std::int64_t step_q = 0;  // 256 * dx = step_q * dy + step_slack, 0 <= step_slack < dy
    std::int64_t step_slack = 0;
    int column = 0;  // the crossing's column, held within the clip's columns
    int direction = 1;
};

// The floor and ceiling of n / d for d > 0.
Int128 floor_div(Int128 n, Int128 d) {
    const Int128 q = n / d;
    return q * d != n && n < 0 ? q - 1 : q;
}

Int128 ceil_div(Int128 n, Int128 d) {
    const Int128 q = n / d;
    return q * d != n && n > 0 ? q + 1 : q;
}

// A converter's buffers, kept by each thread from one fill to the next: the
// first touches of fresh memory (page faults) cost a large fill more than
// its scan conversion does. Past kKeptBytes they are given back.
struct ScanBuffers {
    std::vector<ScanEdge> table;
    std::vector<ScanEdge> active;
    std::vector<std::int64_t> left_winding;
    std::vector<std::size_t> column_starts;
    std::vector<std::uint64_t> keys;
    std::vector<ScanEdge> gathered;
};
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

template <class T>
void give_back_if_large(std::vector<T>& buffer) {
    if (buffer.capacity() * sizeof(T) > kKeptBytes) std::vector<T>().swap(buffer);
}

class ScanConverter {
public:
    // Throws std::bad_alloc.
    ScanConverter(const ClipBounds& clip, FillRule rule, ScanBuffers& buffers)
        : clip_(clip),
          rule_(rule),
          buffers_(buffers),
          table_(buffers.table),
          active_(buffers.active),
          left_winding_(buffers.left_winding),
          column_starts_(buffers.column_starts),
          keys_(buffers.keys),
          gathered_(buffers.gathered) {
        table_.clear();
        active_.clear();
        left_winding_.assign(static_cast<std::size_t>(clip.bottom - clip.top) + 1, 0);
    }

    ~ScanConverter() {
        give_back_if_large(buffers_.table);
        give_back_if_large(buffers_.active);
        give_back_if_large(buffers_.left_winding);
        give_back_if_large(buffers_.column_starts);
        give_back_if_large(buffers_.keys);
        give_back_if_large(buffers_.gathered);
    }

    ScanConverter(const ScanConverter&) = delete;
    ScanConverter& operator=(const ScanConverter&) = delete;

    void add(const DownEdge& edge) {
        ScanEdge scan;
        scan.first_row = std::max<std::int64_t>(pixel_at_or_after(edge.y0), clip_.top);
        scan.last_row = std::min<std::int64_t>(pixel_at_or_after(edge.y1) - 1, clip_.bottom - 1);
        const std::int64_t leftmost = std::min(edge.x0, edge.x1);
        if (scan.first_row > scan.last_row || pixel_at_or_after(leftmost) >= clip_.right) {
            return;  // never on a visible row, or right of every visible pixel
        }
        if (pixel_at_or_after(std::max(edge.x0, edge.x1)) <= clip_.left) {
            // Left of every visible pixel, it only adds its direction on its rows.
            left_winding_[static_cast<std::size_t>(scan.first_row - clip_.top)] += edge.direction;
            left_winding_[static_cast<std::size_t>(scan.last_row + 1 - clip_.top)] -= edge.direction;
            any_left_ = true;
            return;
        }
        scan.x0 = edge.x0;
        scan.y0 = edge.y0;
        scan.dx = edge.x1 - edge.x0;
        scan.dy = edge.y1 - edge.y0;
        scan.direction = edge.direction;
        // NOTE: |dx| <= 2^53, so 256 * dx fits 64 bits, and so does the quotient.
        const std::int64_t advance = scan.dx * kRowStep;
        scan.step_q = static_cast<std::int64_t>(floor_div(advance, scan.dy));
        scan.step_slack = advance - scan.step_q * scan.dy;
        table_.push_back(scan);
    }

    void fill(const SpanPainter& painter) {
        std::sort(table_.begin(), table_.end(),
                  [](const ScanEdge& a, const ScanEdge& b) { return a.first_row < b.first_row; });
        for (std::size_t row = 1; row < left_winding_.size(); ++row) {
            left_winding_[row] += left_winding_[row - 1];
        }
        std::size_t next = 0;
        for (std::int64_t y = clip_.top; y < clip_.bottom; ++y) {
            if (active_.empty() && !any_left_) {
                if (next == table_.size()) break;
                y = std::max(y, table_[next].first_row);  // no edge in between: nothing to paint
            }
            for (; next < table_.size() && table_[next].first_row <= y; ++next) {
                active_.push_back(table_[next]);
                place(active_.back(), y);
            }
            sort_active();
            paint_row(painter, static_cast<int>(y));
            step_active(y);
        }
    }

private:
    // Sets the edge's crossing for row y from scratch.
    void place(ScanEdge& edge, std::int64_t y) const {
        const Int128 t = static_cast<Int128>(y * kRowStep - edge.y0) * edge.dx;
        const Int128 q = ceil_div(t, edge.dy);
        edge.q = static_cast<std::int64_t>(q);
        edge.slack = static_cast<std::int64_t>(q * edge.dy - t);
        edge.column = column_of(edge);
    }

    int column_of(const ScanEdge& edge) const {
        const std::int64_t column = pixel_at_or_after(edge.x0 + edge.q);
        return static_cast<int>(std::clamp<std::int64_t>(column, clip_.left, clip_.right));
    }

    void sort_active() {
        // Insertion sort, given up for a full sort once the order has changed a lot.
        std::size_t budget = active_.size() + 16;
        for (std::size_t i = 1; i < active_.size(); ++i) {
            std::size_t at = i;
            while (at > 0 && active_[at].column < active_[at - 1].column) {
                std::swap(active_[at], active_[at - 1]);
                --at;
                if (--budget == 0) {
                    sort_fully();
                    return;
                }
            }
        }
    }

    // The full sort. Columns lie within the clip's [left, right], so when the
    // edges are many beside the clip's width a counting sort by column takes
    // one pass; otherwise keys of column and place are sorted. Either way the
    // records are then gathered in order, moved once each.
    void sort_fully() {
        const auto width = static_cast<std::size_t>(clip_.right - clip_.left) + 1;
        gathered_.resize(active_.size());
        if (active_.size() * 8 >= width) {
            column_starts_.assign(width + 1, 0);
            for (const ScanEdge& edge : active_) ++column_starts_[static_cast<std::size_t>(edge.column - clip_.left) + 1];
            for (std::size_t column = 1; column <= width; ++column) column_starts_[column] += column_starts_[column - 1];
            for (const ScanEdge& edge : active_) {
                gathered_[column_starts_[static_cast<std::size_t>(edge.column - clip_.left)]++] = edge;
            }
        } else {
            // NOTE: fewer edges than an eighth of an int's width here, so the place fits 32 bits.
            keys_.clear();
            for (std::size_t i = 0; i < active_.size(); ++i) {
                keys_.push_back(static_cast<std::uint64_t>(active_[i].column - clip_.left) << 32 | i);
            }
            std::sort(keys_.begin(), keys_.end());
            for (std::size_t i = 0; i < keys_.size(); ++i) {
                gathered_[i] = active_[static_cast<std::size_t>(keys_[i] & 0xFFFFFFFFu)];
            }
        }
        active_.swap(gathered_);
    }

    bool inside(std::int64_t winding) const {
        return rule_ == FillRule::alternate ? (winding & 1) != 0 : winding != 0;
    }

    void paint_row(const SpanPainter& painter, int y) const {
        std::int64_t winding = left_winding_[static_cast<std::size_t>(y - clip_.top)];
        int run_start = clip_.left;
        for (std::size_t i = 0; i < active_.size();) {
            const int column = active_[i].column;
            const bool was_inside = inside(winding);
            for (; i < active_.size() && active_[i].column == column; ++i) {
                winding += active_[i].direction;
            }
            const bool now_inside = inside(winding);
            if (!was_inside && now_inside) {
                run_start = column;
            } else if (was_inside && !now_inside && run_start < column) {
                painter.paint(y, {run_start, column - 1});
            }
        }
        // Edges wholly right of the clip were left out: a run may reach its right side.
        if (inside(winding) && run_start < clip_.right) {
            painter.paint(y, {run_start, clip_.right - 1});
        }
    }

    // Retires the edges that end on row y and moves the others to the next row.
    void step_active(std::int64_t y) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < active_.size(); ++i) {
            ScanEdge& edge = active_[i];
            if (edge.last_row <= y) {
                continue;
            }
            edge.q += edge.step_q;
            edge.slack -= edge.step_slack;
            if (edge.slack < 0) {
                edge.q += 1;
                edge.slack += edge.dy;
            }
            edge.column = column_of(edge);
            // NOTE: copied only when an edge before it has retired; copying
            // onto itself right after the column's store stalls the load.
            if (kept != i) active_[kept] = edge;
            ++kept;
        }
        active_.resize(kept);
    }

    ClipBounds clip_;
    FillRule rule_;
    ScanBuffers& buffers_;
    std::vector<ScanEdge>& table_;
    std::vector<ScanEdge>& active_;
    // Edges left of the clip, as the change in winding they make from each
    // row to the next; once fill starts, the winding on each row.
    std::vector<std::int64_t>& left_winding_;
    bool any_left_ = false;
    // sort_fully's scratch.
    std::vector<std::size_t>& column_starts_;
    std::vector<std::uint64_t>& keys_;
    std::vector<ScanEdge>& gathered_;
};

}  // namespace

void fill_polygons(const Canvas& canvas, const FixedPoint* points, const int* counts, int polygon_count,
                   FillRule rule, const Paint& paint) {
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/true);
    if (!painter.active() || painter.clip().empty()) {
        return;
    }
    thread_local ScanBuffers buffers;
    ScanConverter converter(painter.clip(), rule, buffers);
    for_each_edge(points, counts, polygon_count, [&](const DownEdge& edge) { converter.add(edge); });
    converter.fill(painter);
}

}  // namespace kelvo::gdi
