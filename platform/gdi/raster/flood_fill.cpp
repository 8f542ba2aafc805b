/*
 * The fast flood fill: a scan-line walk. Each seed grows into the whole run of
 * region pixels on its row; the rows above and below are then searched along
 * that run for runs not yet taken, one seed each. Taken pixels are kept in a
 * bit per clip pixel; the runs are painted once the region is complete.
 */
#include <vector>

#include "platform/gdi/raster/flood_fill.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

namespace {

constexpr std::uint32_t kColorBits = 0x00FFFFFF;

struct Run {
    int y;
    int x0;
    int x1;
};

class RegionWalk {
public:
    RegionWalk(const Canvas& canvas, const ClipBounds& clip, std::uint32_t color, FloodRule rule)
        : canvas_(canvas),
          clip_(clip),
          color_(color & kColorBits),
          same_(rule == FloodRule::same_color),
          width_(clip.right - clip.left),
          taken_((static_cast<std::size_t>(width_) * static_cast<std::size_t>(clip.bottom - clip.top) + 63) / 64) {}

    bool belongs(int x, int y) const {
        return ((canvas_row(canvas_, y)[x] & kColorBits) == color_) == same_;
    }

    // Pixels of the region not yet taken: region pixels are never painted before the walk ends.
    bool open(int x, int y) const { return !taken(x, y) && belongs(x, y); }

    // Walks the region from (x, y), which is open, and returns its runs.
    std::vector<Run> walk(int x, int y) {
        std::vector<Run> runs;
        std::vector<std::pair<int, int>> seeds{{x, y}};
        while (!seeds.empty()) {
            const auto [sx, sy] = seeds.back();
            seeds.pop_back();
            if (taken(sx, sy)) continue;
            int x0 = sx;
            int x1 = sx;
            while (x0 > clip_.left && belongs(x0 - 1, sy)) --x0;
            while (x1 + 1 < clip_.right && belongs(x1 + 1, sy)) ++x1;
            take(sy, x0, x1);
            runs.push_back({sy, x0, x1});
            for (const int ny : {sy - 1, sy + 1}) {
                if (ny < clip_.top || ny >= clip_.bottom) continue;
                bool in_run = false;
                for (int nx = x0; nx <= x1; ++nx) {
                    const bool now_open = open(nx, ny);
                    if (now_open && !in_run) seeds.emplace_back(nx, ny);
                    in_run = now_open;
                }
            }
        }
        return runs;
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - clip_.top) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x - clip_.left);
    }
    bool taken(int x, int y) const {
        const std::size_t i = index(x, y);
        return (taken_[i / 64] >> (i % 64) & 1u) != 0;
    }
    void take(int y, int x0, int x1) {
        for (std::size_t i = index(x0, y), end = index(x1, y); i <= end; ++i) taken_[i / 64] |= std::uint64_t{1} << (i % 64);
    }

    const Canvas& canvas_;
    const ClipBounds clip_;
    const std::uint32_t color_;
    const bool same_;
    const int width_;
    std::vector<std::uint64_t> taken_;
};

}  // namespace

ClipBounds flood_fill(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule, const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return {};
    RegionWalk region(canvas, clip, color, rule);
    if (!region.belongs(x, y)) return {};
    const std::vector<Run> runs = region.walk(x, y);

    ClipBounds covered{x, y, x + 1, y + 1};
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/runs.size() > 16);
    for (const Run& run : runs) {
        covered = {std::min(covered.left, run.x0), std::min(covered.top, run.y), std::max(covered.right, run.x1 + 1),
                   std::max(covered.bottom, run.y + 1)};
        if (painter.active()) painter.paint(run.y, {run.x0, run.x1});
    }
    return covered;
}

}  // namespace kelvo::gdi
