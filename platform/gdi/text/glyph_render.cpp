/*
 * Glyph loading and rasterisation with FreeType (see glyph_render.h).
 *
 * Hinting: light (vertical only) for antialiased quality, full monochrome
 * hinting for non-antialiased; none past 512 pixels to the em, where it adds
 * nothing and bytecode arithmetic may overflow. Rotation and shear are
 * applied to the hinted outline, so a rotated glyph keeps the shape of the
 * upright one.
 * Limits: non-antialiased glyphs too large to keep are thresholded from
 * antialiased spans (FreeType's direct rendering is antialiased only).
 * Depends on: glyph_render.h, FreeType.
 */
#include "platform/gdi/text/glyph_render.h"

#include <ft2build.h>
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvo::gdi::text {
namespace {

constexpr FT_F26Dot6 kMaxHintedSize = 512 * 64;
// The shear of a synthetic oblique: about 12 degrees, as the platform slants.
constexpr double kObliqueShear = 0.21;

FT_Fixed fixed(double value) { return static_cast<FT_Fixed>(std::lround(value * 65536.0)); }

FT_Int32 load_flags(const GlyphStyle& style) {
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    if (std::max(style.x_size, style.y_size) > kMaxHintedSize) return flags | FT_LOAD_NO_HINTING;
    return flags | (style.antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
}

struct SpanTarget {
    const SpanSink* sink;
    bool exact;
};

void deliver_spans(int y, int count, const FT_Span* spans, void* user) {
    const auto* target = static_cast<const SpanTarget*>(user);
    const int row = -y - 1;
    for (int i = 0; i < count; ++i) {
        std::uint8_t coverage = spans[i].coverage;
        if (!target->exact) coverage = coverage >= 128 ? 255 : 0;
        if (coverage) (*target->sink)(spans[i].x, row, spans[i].len, coverage);
    }
}

}  // namespace

bool load_outline(OpenFace& face, FT_UInt index, const GlyphStyle& style) {
    if (!use_size(face, style.x_size, style.y_size)) return false;
    if (FT_Load_Glyph(face.face, index, load_flags(style)) != 0) return false;
    FT_GlyphSlot slot = face.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline& outline = slot->outline;
    if (style.embolden) FT_Outline_Embolden(&outline, style.embolden);
    if (style.oblique) {
        FT_Matrix shear = {0x10000, fixed(kObliqueShear), 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
    if (style.escapement) {
        const double angle = style.escapement * 3.14159265358979323846 / 1800.0;
        const FT_Fixed c = fixed(std::cos(angle));
        const FT_Fixed s = fixed(std::sin(angle));
        FT_Matrix rotation = {c, -s, s, c};
        FT_Outline_Transform(&outline, &rotation);
    }
    return true;
}

// Cuts off the rows and columns along the edges where the glyph has no
// coverage: the outline's control box, which sizes the bitmap, reaches past
// its ink wherever a curve bulges less than its control points.
void trim_empty_edges(Glyph& glyph) {
    const auto at = [&glyph](int x, int y) { return glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x]; };
    int top = 0, bottom = glyph.height, left = glyph.width, right = 0;
    const auto row_empty = [&](int y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (at(x, y)) return false;
        }
        return true;
    };
    while (top < bottom && row_empty(top)) ++top;
    while (bottom > top && row_empty(bottom - 1)) --bottom;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    if (top >= bottom) {
        glyph.width = glyph.height = 0;
        glyph.coverage.clear();
        return;
    }
    if (top == 0 && bottom == glyph.height && left == 0 && right == glyph.width) return;
    std::vector<std::uint8_t> kept;
    kept.reserve(static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top));
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
        kept.insert(kept.end(), row + left, row + right);
    }
    glyph.coverage = std::move(kept);
    glyph.left += left;
    glyph.top += top;
    glyph.width = right - left;
    glyph.height = bottom - top;
}

// Notes whether the glyph has partial coverage, and pads each row with zero
// coverage to whole quads (glyph_blit.h).
void pad_rows(Glyph& glyph) {
    glyph.monochrome =
        std::all_of(glyph.coverage.begin(), glyph.coverage.end(), [](std::uint8_t c) { return c == 0 || c == 255; });
    const int stride = (glyph.width + kGlyphQuad - 1) / kGlyphQuad * kGlyphQuad;
    glyph.stride = stride;
    if (stride == glyph.width) return;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * static_cast<std::size_t>(glyph.height), 0);
    for (int y = 0; y < glyph.height; ++y) {
        std::copy_n(glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width, glyph.width,
                    padded.data() + static_cast<std::size_t>(y) * stride);
    }
    glyph.coverage = std::move(padded);
}

Glyph render_loaded(OpenFace& face, const GlyphStyle& style) {
    Glyph glyph;
    FT_Outline& outline = face.face->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const FT_Pos left = box.xMin >> 6;
    const FT_Pos bottom = box.yMin >> 6;
    const FT_Pos right = (box.xMax + 63) >> 6;
    const FT_Pos top = (box.yMax + 63) >> 6;
    const FT_Pos width = right - left;
    const FT_Pos height = top - bottom;
    if (outline.n_points == 0 || width <= 0 || height <= 0) return glyph;
    if (width > kMaxKeptGlyphBytes / height) {
        glyph.too_large = true;
        return glyph;
    }
    glyph.left = static_cast<int>(left);
    glyph.top = static_cast<int>(-top);
    glyph.width = static_cast<int>(width);
    glyph.height = static_cast<int>(height);
    glyph.coverage.assign(static_cast<std::size_t>(width * height), 0);
    FT_Outline_Translate(&outline, -left * 64, -bottom * 64);

    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.width = static_cast<unsigned>(width);
    bitmap.rows = static_cast<unsigned>(height);
    if (style.antialiased) {
        bitmap.pitch = static_cast<int>(width);
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
        bitmap.buffer = glyph.coverage.data();
        FT_Outline_Get_Bitmap(freetype_library(), &outline, &bitmap);
    } else {
        const int pitch = static_cast<int>((width + 7) / 8);
        std::vector<unsigned char> bits(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
        bitmap.pitch = pitch;
        bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
        bitmap.num_grays = 2;
        bitmap.buffer = bits.data();
        FT_Outline_Get_Bitmap(freetype_library(), &outline, &bitmap);
        for (FT_Pos y = 0; y < height; ++y) {
            for (FT_Pos x = 0; x < width; ++x) {
                if (bits[static_cast<std::size_t>(y * pitch + x / 8)] & (0x80 >> (x % 8))) {
                    glyph.coverage[static_cast<std::size_t>(y * width + x)] = 255;
                }
            }
        }
    }
    trim_empty_edges(glyph);
    pad_rows(glyph);
    return glyph;
}

void render_spans(FT_Outline& outline, const PixelBox& clip, bool exact, const SpanSink& sink) {
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    SpanTarget target{&sink, exact};
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof params);
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = deliver_spans;
    params.user = &target;
    params.clip_box = {clip.left, -clip.bottom, clip.right, -clip.top};
    FT_Outline_Render(freetype_library(), &outline, &params);
}

}  // namespace kelvo::gdi::text
