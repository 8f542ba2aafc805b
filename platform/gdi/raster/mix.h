/*
 * Binary raster operations (the platform's R2_ codes 1 to 16): how a pixel
 * a figure draws (P) meets the pixel it lands on (D), bit by bit.
 *
 * Figures draw with plain stores. Under any operation but R2_COPYPEN a figure
 * is drawn into scratch pixels instead, twice over two different fills: a
 * pixel the figure stores differs from the fill in at least one of the two,
 * whatever value it stores, and only those pixels are then mixed into the
 * canvas. So every figure, with every paint (masked hatches included), obeys
 * the operation without knowing of it, and the common case costs nothing.
 *
 * Limits: the scratch covers the figure's area within the clip, two words per
 * pixel.
 * Depends on raster.h, clip_bounds.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_MIX_H
#define KELVO_PLATFORM_GDI_RASTER_MIX_H

#include <cstdint>
#include <vector>

#include "platform/gdi/raster/clip_bounds.h"
#include "platform/gdi/raster/raster.h"

namespace kelvo::gdi {

inline constexpr int kCopyPen = 13;  // R2_COPYPEN
inline constexpr int kNoOperation = 11;  // R2_NOP

// `drawn` under operation `rop2` (1 to 16) onto `below`.
inline std::uint32_t mix_pixel(int rop2, std::uint32_t drawn, std::uint32_t below) {
    // NOTE: the code less one is the operation's truth table: bit (2P + D).
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    std::uint32_t result = 0;
    if (table & 1u) result |= ~drawn & ~below;
    if (table & 2u) result |= ~drawn & below;
    if (table & 4u) result |= drawn & ~below;
    if (table & 8u) result |= drawn & below;
    // NOTE: the whole word mixes, the byte above the colour included.
    return result;
}

// What a figure that stores pixel by pixel stores: `drawn` itself when copying.
inline std::uint32_t mixed(int rop2, std::uint32_t drawn, std::uint32_t below) {
    return rop2 == kCopyPen ? drawn : mix_pixel(rop2, drawn, below);
}

// The figure's area drawn twice into scratch pixels, then mixed into a canvas.
class MixScratch {
public:
    // Scratch for `area` (within the canvas' clip, not empty). Throws std::bad_alloc.
    explicit MixScratch(const ClipBounds& area);

    // The two scratch canvases; a figure drawn on them moves by (dx(), dy()).
    const Canvas& first() const { return first_; }
    const Canvas& second() const { return second_; }
    int dx() const { return -area_.left; }
    int dy() const { return -area_.top; }

    // Mixes every pixel either drawing stored into `canvas` under `rop2`.
    void mix_into(const Canvas& canvas, int rop2) const;

private:
    ClipBounds area_;
    std::vector<std::uint32_t> first_pixels_;
    std::vector<std::uint32_t> second_pixels_;
    Canvas first_;
    Canvas second_;
};

// Draws a figure under `rop2`: `draw(canvas, dx, dy)` draws it onto `canvas`
// with its device coordinates (and its paint's origin) moved by (dx, dy).
// `area` bounds what the figure may touch. Throws std::bad_alloc.
template <class Draw>
void draw_mixed(const Canvas& canvas, ClipBounds area, int rop2, Draw&& draw) {
    if (rop2 == kCopyPen) {
        draw(canvas, 0, 0);
        return;
    }
    const ClipBounds clip = usable_clip(canvas);
    area = {std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
            std::min(area.bottom, clip.bottom)};
    if (rop2 == kNoOperation || area.empty()) return;
    const MixScratch scratch(area);
    draw(scratch.first(), scratch.dx(), scratch.dy());
    draw(scratch.second(), scratch.dx(), scratch.dy());
    scratch.mix_into(canvas, rop2);
}

// The paint moved by (dx, dy), as its figure is.
inline Paint moved(Paint paint, int dx, int dy) {
    paint.origin_x += dx;
    paint.origin_y += dy;
    return paint;
}

// Draws a closed figure, a pen's outline round a brush's interior, under
// `rop2`: `draw(canvas, dx, dy, stroke, paint)` draws it moved by (dx, dy).
// NOTE: the brush covers the whole figure, the outline's pixels too, and the
// pen goes over it: under an operation other than copying, those pixels meet
// both, so the two are drawn and mixed one after the other.
template <class Draw>
void draw_figure_mixed(const Canvas& canvas, const ClipBounds& area, int rop2, const Stroke& stroke, const Paint& paint,
                       Draw&& draw) {
    const auto part = [&](const Stroke& part_stroke, const Paint& part_paint) {
        draw_mixed(canvas, area, rop2, [&](const Canvas& drawn_on, int dx, int dy) {
            draw(drawn_on, dx, dy, part_stroke, moved(part_paint, dx, dy));
        });
    };
    if (rop2 != kCopyPen && stroke.visible && paint.kind != Paint::Kind::none) {
        part(Stroke{}, paint);
        part(stroke, Paint{});
    } else {
        part(stroke, paint);
    }
}

}  // namespace kelvo::gdi

#endif
