#include "platform/gdi/raster/mix.h"

namespace kelvo::gdi {

namespace {

// What the two scratch canvases hold before a figure is drawn on them.
constexpr std::uint32_t kFirstFill = 0xFF000000u;
constexpr std::uint32_t kSecondFill = 0xFE000000u;

Canvas scratch_canvas(std::vector<std::uint32_t>& pixels, int width, int height) {
    Canvas canvas;
    canvas.row0 = pixels.data();
    canvas.stride = width;
    canvas.width = width;
    canvas.height = height;
    canvas.clip_right = width;
    canvas.clip_bottom = height;
    return canvas;
}

}  // namespace

MixScratch::MixScratch(const ClipBounds& area)
    : area_(area),
      first_pixels_(static_cast<std::size_t>(area.right - area.left) * static_cast<std::size_t>(area.bottom - area.top),
                    kFirstFill),
      second_pixels_(first_pixels_.size(), kSecondFill),
      first_(scratch_canvas(first_pixels_, area.right - area.left, area.bottom - area.top)),
      second_(scratch_canvas(second_pixels_, area.right - area.left, area.bottom - area.top)) {}

void MixScratch::mix_into(const Canvas& canvas, int rop2) const {
    const int width = area_.right - area_.left;
    for (int y = area_.top; y < area_.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(width);
        const std::uint32_t* first = first_pixels_.data() + row;
        const std::uint32_t* second = second_pixels_.data() + row;
        std::uint32_t* target = canvas_row(canvas, y) + area_.left;
        for (int x = 0; x < width; ++x) {
            if (first[x] == kFirstFill && second[x] == kSecondFill) continue;
            // A figure stores the same value in both: where the first shows
            // its fill, the figure stored that very value.
            const std::uint32_t drawn = first[x] != kFirstFill ? first[x] : second[x];
            target[x] = mix_pixel(rop2, drawn, target[x]);
        }
    }
}

}  // namespace kelvo::gdi
