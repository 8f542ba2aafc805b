/*
 * The fast flood fill: a scan-line walk. Each seed grows into the whole run of
 * region pixels on its row; the rows above and below are then searched along
 * that run for runs not yet taken, one seed each. Taken pixels are kept in a
 * bit per clip pixel, set a word at a time; the search tests a pixel's colour
 * once and its bit once per run. The runs are painted once the region is
 * complete.
 */
#include <algorithm>
#include <vector>

#include "platform/gdi/raster/flood_fill.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;

class RegionWalk {
public:
    RegionWalk(const Canvas& canvas, const ClipBounds& clip, std::uint32_t color, FloodRule rule)
        : canvas_(canvas),
          clip_(clip),
          color_(color & kColorBits),
          same_(rule == FloodRule::same_color),
          width_(clip.right - clip.left),
          taken_((static_cast<std::size_t>(width_) * static_cast<std::size_t>(clip.bottom - clip.top) + 63) / 64) {}

    bool belongs(int x, int y) const { return belongs(canvas_row(canvas_, y)[x]); }

    // Walks the region from (x, y), which belongs to it, and returns its runs.
    std::vector<FloodRun> walk(int x, int y) {
        std::vector<FloodRun> runs;
        std::vector<std::pair<int, int>> seeds{{x, y}};
        while (!seeds.empty()) {
            const auto [sx, sy] = seeds.back();
            seeds.pop_back();
            if (taken(sx, sy)) continue;
            const std::uint32_t* row = canvas_row(canvas_, sy);
            int x0 = sx;
            while (x0 > clip_.left && belongs(row[x0 - 1])) --x0;
            const int x1 = first_outside(row, sx, clip_.right) - 1;
            take(sy, x0, x1);
            runs.push_back({sy, x0, x1});
            for (const int ny : {sy - 1, sy + 1}) {
                if (ny >= clip_.top && ny < clip_.bottom) seed_runs_along(ny, x0, x1, seeds);
            }
        }
        return runs;
    }

private:
    bool belongs(std::uint32_t pixel) const { return ((pixel & kColorBits) == color_) == same_; }

    // The first column from x on, short of `limit`, whose pixel is not of the
    // region; `limit` when none. Whole rows are the common case, so the
    // pixels are tested eight at a time, in a loop the compiler vectorises.
    int first_outside(const std::uint32_t* row, int x, int limit) const {
        while (limit - x >= 8) {
            unsigned outside = 0;
            for (int i = 0; i < 8; ++i) outside |= belongs(row[x + i]) ? 0u : 1u;
            if (outside != 0) break;
            x += 8;
        }
        while (x < limit && belongs(row[x])) ++x;
        return x;
    }

    // Seeds each run of region pixels of row y that meets columns x0..x1 and
    // is not yet taken. A run is taken whole or not at all (runs reach as far
    // as the region does along their row), so one pixel of it tells, and the
    // rest of it is passed over with nothing but the colour test.
    void seed_runs_along(int y, int x0, int x1, std::vector<std::pair<int, int>>& seeds) const {
        const std::uint32_t* row = canvas_row(canvas_, y);
        for (int x = x0; x <= x1; ++x) {
            if (!belongs(row[x])) continue;
            if (!taken(x, y)) seeds.emplace_back(x, y);
            x = first_outside(row, x + 1, x1 + 1);
        }
    }

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - clip_.top) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x - clip_.left);
    }
    bool taken(int x, int y) const {
        const std::size_t i = index(x, y);
        return (taken_[i / 64] >> (i % 64) & 1u) != 0;
    }
    // Marks columns x0..x1 of row y taken, a word of bits at a time.
    void take(int y, int x0, int x1) {
        const std::size_t first = index(x0, y);
        const std::size_t last = index(x1, y);
        const std::uint64_t all = ~std::uint64_t{0};
        const std::uint64_t head = all << (first % 64);
        const std::uint64_t tail = all >> (63 - last % 64);
        if (first / 64 == last / 64) {
            taken_[first / 64] |= head & tail;
            return;
        }
        taken_[first / 64] |= head;
        std::fill(taken_.begin() + static_cast<std::ptrdiff_t>(first / 64 + 1),
                  taken_.begin() + static_cast<std::ptrdiff_t>(last / 64), all);
        taken_[last / 64] |= tail;
    }

    const Canvas& canvas_;
    const ClipBounds clip_;
    const std::uint32_t color_;
    const bool same_;
    const int width_;
    std::vector<std::uint64_t> taken_;
};

}  // namespace

std::vector<FloodRun> find_flood_region(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return {};
    RegionWalk region(canvas, clip, color, rule);
    if (!region.belongs(x, y)) return {};
    return region.walk(x, y);
}

ClipBounds bounds_of(const std::vector<FloodRun>& runs) {
    if (runs.empty()) return {};
    ClipBounds bounds{runs[0].x0, runs[0].y, runs[0].x1 + 1, runs[0].y + 1};
    for (const FloodRun& run : runs) {
        bounds = {std::min(bounds.left, run.x0), std::min(bounds.top, run.y), std::max(bounds.right, run.x1 + 1),
                  std::max(bounds.bottom, run.y + 1)};
    }
    return bounds;
}

void paint_runs(const Canvas& canvas, const std::vector<FloodRun>& runs, const Paint& paint, int dx, int dy) {
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/runs.size() > 16);
    if (!painter.active()) return;
    for (const FloodRun& run : runs) {
        const int y = run.y + dy;
        if (y < painter.clip().top || y >= painter.clip().bottom) continue;
        const ClippedRun clipped = clip_run(painter.clip(), run.x0 + dx, run.x1 + dx);
        if (!clipped.empty()) painter.paint(y, clipped);
    }
}

ClipBounds flood_fill(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule, const Paint& paint) {
    const std::vector<FloodRun> runs = find_flood_region(canvas, x, y, color, rule);
    paint_runs(canvas, runs, paint);
    return bounds_of(runs);
}

}  // namespace kelvo::gdi
