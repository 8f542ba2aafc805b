/*
 * Painting a line of text (see text_painter.h): cached glyph bitmaps are
 * blended row by row; glyphs too large to cache and every box are
 * rasterised by FreeType straight into the clip, so no call allocates more
 * than the clip's worth of spans however large the text.
 * Limits: a glyph whose origin lies more than 2^22 pixels from the clip is
 * not drawn (no glyph FreeType can render reaches that far).
 * Depends on: text_painter.h, glyph_render.h, glyph_cache.h, glyph_blit.h,
 * raster/span_kernels.h, FreeType.
 */
#include "platform/gdi/text/text_painter.h"

#include "platform/gdi/raster/span_kernels.h"

#include <ft2build.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelvo::gdi::text {
namespace {

constexpr double kFarthest = 4194304.0;  // 2^22 pixels

PixelBox clip_of(const Canvas& canvas) {
    return {canvas.clip_left, canvas.clip_top, canvas.clip_right, canvas.clip_bottom};
}

std::uint32_t& pixel_at(const Canvas& canvas, int x, int y) { return canvas.row0[y * canvas.stride + x]; }

// A span sink that blends into the canvas (spans are relative to the clip's corner).
struct Blender {
    const Canvas& canvas;
    std::uint32_t pixel;
    PixelBox changed{0, 0, 0, 0};
    void operator()(int x, int y, int length, std::uint8_t coverage) {
        const int left = x + canvas.clip_left;
        const int row = y + canvas.clip_top;
        const int right = std::min(left + length, canvas.clip_right);
        if (row < canvas.clip_top || row >= canvas.clip_bottom) return;
        for (int column = std::max(left, canvas.clip_left); column < right; ++column) {
            std::uint32_t& target = pixel_at(canvas, column, row);
            target = blend_coverage_word(target, pixel, coverage);
        }
        changed = united(changed, {left, row, right, row + 1});
    }
};

PixelBox relative_clip(const Canvas& canvas) {
    return {0, 0, canvas.clip_right - canvas.clip_left, canvas.clip_bottom - canvas.clip_top};
}

FT_Pos relative_26_6(double value) {
    return static_cast<FT_Pos>(std::lround(std::clamp(value, -kFarthest, kFarthest) * 64));
}

// Glyphs waiting to be put, in order, so that a line's glyphs go to the
// kernel in one call. Put before anything else is drawn and before the
// glyph cache keeps a new glyph, which may evict one whose rows wait here.
class PendingGlyphs {
public:
    explicit PendingGlyphs(std::uint32_t pixel) : pixel_(pixel) {}
    void add(const GlyphRows& rows) {
        if (count_ == kCapacity) put();
        glyphs_[count_++] = rows;
    }
    void put() {
        if (count_ > 0) put_glyph_rows(glyphs_, count_, pixel_);
        count_ = 0;
    }

private:
    static constexpr std::size_t kCapacity = 64;
    GlyphRows glyphs_[kCapacity];
    std::size_t count_ = 0;
    std::uint32_t pixel_;
};

void blit_glyph(const Canvas& canvas, const Glyph& glyph, int origin_x, int origin_y, PendingGlyphs& pending,
                std::uint32_t pixel, PixelBox& changed) {
    const long long left = static_cast<long long>(origin_x) + glyph.left;
    const long long top = static_cast<long long>(origin_y) + glyph.top;
    const long long x0 = std::max<long long>(left, canvas.clip_left);
    const long long x1 = std::min<long long>(left + glyph.width, canvas.clip_right);
    const long long y0 = std::max<long long>(top, canvas.clip_top);
    const long long y1 = std::min<long long>(top + glyph.height, canvas.clip_bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const PixelBox drawn{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    const std::uint8_t* coverage = glyph.coverage.data() + (y0 - top) * glyph.stride;
    if (x0 == left && left + glyph.stride <= canvas.clip_right) {
        // Whole padded rows fit within the clip, as nearly every glyph's do:
        // their zero padding leaves the words past the glyph as they are.
        pending.add({&pixel_at(canvas, static_cast<int>(x0), static_cast<int>(y0)), canvas.stride, coverage,
                     static_cast<std::size_t>(glyph.stride), static_cast<std::size_t>(glyph.stride / kGlyphQuad),
                     static_cast<int>(y1 - y0), glyph.monochrome});
    } else {
        pending.put();
        for (long long y = y0; y < y1; ++y, coverage += glyph.stride) {
            blend_coverage_words(&pixel_at(canvas, static_cast<int>(x0), static_cast<int>(y)), coverage + (x0 - left),
                                 static_cast<std::size_t>(x1 - x0), pixel);
        }
    }
    changed = united(changed, drawn);
}

// Draws the glyph just loaded into the face's slot straight from its outline.
void render_large(const Canvas& canvas, OpenFace& face, bool antialiased, int origin_x, int origin_y,
                  std::uint32_t pixel, PixelBox& changed) {
    const double dx = static_cast<double>(origin_x) - canvas.clip_left;
    const double dy = static_cast<double>(origin_y) - canvas.clip_top;
    if (std::fabs(dx) > kFarthest || std::fabs(dy) > kFarthest) return;
    FT_Outline& outline = face.face->glyph->outline;
    FT_Outline_Translate(&outline, relative_26_6(dx), -relative_26_6(dy));
    Blender blender{canvas, pixel};
    render_spans(outline, relative_clip(canvas), antialiased,
                 [&blender](int x, int y, int length, std::uint8_t coverage) { blender(x, y, length, coverage); });
    changed = united(changed, blender.changed);
}

void paint_glyph(const Canvas& canvas, RealizedFont& font, const CharGlyph& character, int origin_x, int origin_y,
                 PendingGlyphs& pending, std::uint32_t pixel, PixelBox& changed) {
    // A glyph drawn before is found through the character's slot, with no key to build.
    const Glyph* glyph = glyph_in_slot(character.slot);
    if (!glyph) {
        pending.put();
        const GlyphKey key{character.face, character.index, font.style()};
        glyph = find_glyph(key, &character.slot);
        if (!glyph) {
            if (!load_outline(*character.face, character.index, font.style())) return;
            Glyph rendered = render_loaded(*character.face, font.style());
            // The outline is still in the slot: a glyph too large to keep is drawn from it now.
            if (rendered.too_large) {
                render_large(canvas, *character.face, font.style().antialiased, origin_x, origin_y, pixel, changed);
                keep_glyph(key, std::move(rendered));
                return;
            }
            glyph = keep_glyph(key, std::move(rendered), &character.slot);
        }
    }
    if (glyph->too_large) {
        pending.put();
        if (load_outline(*character.face, character.index, font.style())) {
            render_large(canvas, *character.face, font.style().antialiased, origin_x, origin_y, pixel, changed);
        }
        return;
    }
    blit_glyph(canvas, *glyph, origin_x, origin_y, pending, pixel, changed);
}

// The ink box of the glyphs a line queued whole, kept as plain bounds while
// the line is walked and made a box once at its end.
struct InkBounds {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    PixelBox box() const { return left < right ? PixelBox{left, top, right, bottom} : PixelBox{}; }
};

// Queues a cached glyph at (x, y) whose padded rows lie wholly within the
// clip, as nearly every glyph of a line's does; false, doing nothing, for
// any other, which paint_glyph then draws.
bool queue_whole_glyph(const Canvas& canvas, const CharGlyph& character, long long x, int y, PendingGlyphs& pending,
                       InkBounds& ink) {
    const Glyph* glyph = glyph_in_slot(character.slot);
    if (!glyph || glyph->too_large) return false;
    if (glyph->height == 0 || glyph->width == 0) return true;  // a space: no ink
    const long long left = x + glyph->left;
    const long long top = static_cast<long long>(y) + glyph->top;
    if (left < canvas.clip_left || left + glyph->stride > canvas.clip_right || top < canvas.clip_top ||
        top + glyph->height > canvas.clip_bottom) {
        return false;
    }
    const int column = static_cast<int>(left), row = static_cast<int>(top);
    pending.add({&pixel_at(canvas, column, row), canvas.stride, glyph->coverage.data(),
                 static_cast<std::size_t>(glyph->stride), static_cast<std::size_t>(glyph->stride / kGlyphQuad),
                 glyph->height, glyph->monochrome});
    ink.left = std::min(ink.left, column);
    ink.top = std::min(ink.top, row);
    ink.right = std::max(ink.right, column + glyph->width);
    ink.bottom = std::max(ink.bottom, row + glyph->height);
    return true;
}

int to_pixel(double value) {
    return static_cast<int>(std::clamp(std::floor(value + 0.5), -2147483648.0, 2147483647.0));
}

}  // namespace

TextAxes axes_of(int escapement) {
    if (escapement == 0) return {};
    const double angle = escapement * 3.14159265358979323846 / 1800.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {{c, -s}, {s, c}};
}

TextPoint offset(const TextPoint& from, const TextAxes& axes, double forward, double below) {
    return {from.x + forward * axes.along.x + below * axes.down.x,
            from.y + forward * axes.along.y + below * axes.down.y};
}

PixelBox fill_rotated_box(const Canvas& canvas, const TextAxes& axes, TextPoint corner, double forward, double below,
                          std::uint32_t pixel) {
    if (forward == 0 || below == 0) return {};
    const TextPoint far_corner = offset(corner, axes, forward, below);
    if (axes.along.x == 1 && axes.down.y == 1 && corner.x == std::floor(corner.x) && corner.y == std::floor(corner.y) &&
        far_corner.x == std::floor(far_corner.x) && far_corner.y == std::floor(far_corner.y)) {
        // Unturned and on whole pixels, as every box of unrotated text is: the
        // pixels it covers whole, straight into the rows.
        const double left = std::max<double>(std::min(corner.x, far_corner.x), canvas.clip_left);
        const double right = std::min<double>(std::max(corner.x, far_corner.x), canvas.clip_right);
        const double top = std::max<double>(std::min(corner.y, far_corner.y), canvas.clip_top);
        const double bottom = std::min<double>(std::max(corner.y, far_corner.y), canvas.clip_bottom);
        if (left >= right || top >= bottom) return {};
        const PixelBox box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
        for (int y = box.top; y < box.bottom; ++y) {
            set_words(&pixel_at(canvas, box.left, y), static_cast<std::size_t>(box.right - box.left), pixel);
        }
        return box;
    }
    const TextPoint corners[4] = {corner, offset(corner, axes, forward, 0), offset(corner, axes, forward, below),
                                  offset(corner, axes, 0, below)};
    FT_Vector points[4];
    char tags[4];
    for (int i = 0; i < 4; ++i) {
        points[i].x = relative_26_6(corners[i].x - canvas.clip_left);
        points[i].y = -relative_26_6(corners[i].y - canvas.clip_top);
        tags[i] = FT_CURVE_TAG_ON;
    }
    short last = 3;
    FT_Outline outline{};
    outline.n_contours = 1;
    outline.n_points = 4;
    outline.points = points;
    outline.tags = reinterpret_cast<decltype(outline.tags)>(tags);
    outline.contours = reinterpret_cast<decltype(outline.contours)>(&last);
    outline.flags = FT_OUTLINE_NONE;
    Blender blender{canvas, pixel};
    render_spans(outline, relative_clip(canvas), /*exact=*/false,
                 [&blender](int x, int y, int length, std::uint8_t coverage) { blender(x, y, length, coverage); });
    return blender.changed;
}

PixelBox paint_text(const Canvas& canvas, RealizedFont& font, const TextLine& line) {
    PixelBox changed{};
    const PixelBox clip = clip_of(canvas);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return changed;
    const FontMetrics& metrics = font.metrics();
    const TextAxes axes = axes_of(font.style().escapement);
    const std::u32string& characters = *line.characters;
    const std::vector<std::int64_t>& advances = *line.advances;
    const double total = line.total;

    if (line.opaque) {
        const TextPoint top_left = offset(line.origin, axes, 0, -metrics.ascent);
        changed =
            united(changed, fill_rotated_box(canvas, axes, top_left, total, metrics.height, line.background_pixel));
    }
    PendingGlyphs pending(line.text_pixel);
    if (font.style().escapement == 0 && line.origin.x == std::floor(line.origin.x) &&
        line.origin.y == std::floor(line.origin.y) && std::fabs(line.origin.x) < kFarthest) {
        // Unturned text from a whole pixel, as nearly all text is: the pen
        // moves in whole pixels, so it is counted in integers.
        long long pen = static_cast<long long>(line.origin.x);
        const int baseline = to_pixel(line.origin.y);
        InkBounds ink;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const CharGlyph& character = font.character(characters[i]);
            if (character.face && !queue_whole_glyph(canvas, character, pen, baseline, pending, ink)) {
                const int x = static_cast<int>(std::clamp<long long>(pen, INT_MIN, INT_MAX));
                paint_glyph(canvas, font, character, x, baseline, pending, line.text_pixel, changed);
            }
            pen += advances[i];
        }
        changed = united(changed, ink.box());
    } else {
        double pen = 0;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const CharGlyph& character = font.character(characters[i]);
            if (character.face) {
                const TextPoint at = offset(line.origin, axes, pen, 0);
                paint_glyph(canvas, font, character, to_pixel(at.x), to_pixel(at.y), pending, line.text_pixel,
                            changed);
            }
            pen += static_cast<double>(advances[i]);
        }
    }
    pending.put();
    if (metrics.underline) {
        const TextPoint start = offset(line.origin, axes, 0, metrics.underline_offset);
        changed =
            united(changed, fill_rotated_box(canvas, axes, start, total, metrics.underline_thickness, line.text_pixel));
    }
    if (metrics.strike_out) {
        const TextPoint start = offset(line.origin, axes, 0, -metrics.strike_offset);
        changed =
            united(changed, fill_rotated_box(canvas, axes, start, total, metrics.strike_thickness, line.text_pixel));
    }
    return changed;
}

}  // namespace kelvo::gdi::text
