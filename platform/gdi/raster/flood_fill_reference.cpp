/*
 * The reference flood fill: a breadth-first search over single pixels with
 * the four neighbours, then each found pixel painted alone.
 */
#include <deque>
#include <vector>

#include "platform/gdi/raster/flood_fill.h"

namespace kelvo::gdi {

// Collects the region as a list of pixels before any is painted, so the colour test reads only the
// canvas as it was. The queue drives the search, one bit per clip pixel records what was queued,
// and the final loop paints the list while growing the returned bounds from the seed's.
ClipBounds flood_fill_reference(const Canvas& canvas, int x, int y, std::uint32_t color, FloodRule rule,
                                const Paint& paint) {
    const ClipBounds clip = usable_clip(canvas);
    if (clip.empty() || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return {};
    const std::uint32_t wanted = color & 0x00FFFFFF;
    auto belongs = [&](int px, int py) {
        // Equal truth values belong: under up_to_border a matching pixel gives true == false, so
        // it stays out.
        return ((canvas_row(canvas, py)[px] & 0x00FFFFFF) == wanted) == (rule == FloodRule::same_color);
    };
    if (!belongs(x, y)) return {};
    const int width = clip.right - clip.left;
    std::vector<bool> found(static_cast<std::size_t>(width) * static_cast<std::size_t>(clip.bottom - clip.top));
    auto slot = [&](int px, int py) {
        // With left 10, top 5 and width 20, pixel (12, 6) gets 1 * 20 + 2 = 22.
        return static_cast<std::size_t>(py - clip.top) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px - clip.left);
    };
    std::vector<std::pair<int, int>> region;
    std::deque<std::pair<int, int>> queue{{x, y}};
    found[slot(x, y)] = true;
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        region.emplace_back(px, py);
        const std::pair<int, int> neighbours[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : neighbours) {
            // Must precede slot, where a negative difference would wrap to a huge index.
            if (nx < clip.left || nx >= clip.right || ny < clip.top || ny >= clip.bottom) continue;
            if (found[slot(nx, ny)] || !belongs(nx, ny)) continue;
            // Marked when queued, not when popped, so a pixel reached from two neighbours enters
            // only once.
            found[slot(nx, ny)] = true;
            queue.emplace_back(nx, ny);
        }
    }
    ClipBounds covered{x, y, x + 1, y + 1};
    for (const auto& [px, py] : region) {
        covered = {std::min(covered.left, px), std::min(covered.top, py), std::max(covered.right, px + 1),
                   std::max(covered.bottom, py + 1)};
        fill_span(canvas, py, px, px, paint);
    }
    return covered;
}

}  // namespace kelvo::gdi
