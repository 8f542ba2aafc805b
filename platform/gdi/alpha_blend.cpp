/*
 * AlphaBlend: a block of the source blended onto the destination, with a
 * constant alpha for the whole block (SourceConstantAlpha) and, with
 * AC_SRC_ALPHA, each source pixel's own alpha (the byte above its colour),
 * the colours premultiplied by it as the platform requires. Each byte,
 * alpha too, is blended as raster/blend_row.h says.
 *
 * Sizes that differ stretch the source by picking pixels, as StretchBlt's
 * COLORONCOLOR does. A 1-bit source blends as black and white pixels of
 * alpha 0; onto a 1-bit destination the blend is made with its pixels as
 * black and white and each result becomes the nearer of the two.
 *
 * Failures (FALSE, ERROR_INVALID_PARAMETER; nothing drawn): a negative width
 * or height of either block; a source block reaching past the source's edge;
 * source and destination blocks overlapping in one surface; AC_SRC_ALPHA with
 * a source of other than 32 bits; a blend function other than AC_SRC_OVER
 * with BlendFlags 0 and an AlphaFormat of 0 or AC_SRC_ALPHA. An invalid DC is
 * ERROR_INVALID_HANDLE. A zero size blends nothing and succeeds.
 * Depends on: picked_transfer.h, raster/blend_row.h, gdi_objects.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/picked_transfer.h"
#include "platform/gdi/raster/blend_row.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

class Blend final : public RowCombiner {
public:
    explicit Blend(const BLENDFUNCTION& blend)
        : constant_alpha_(blend.SourceConstantAlpha), per_pixel_(blend.AlphaFormat == AC_SRC_ALPHA) {}

    void combine(std::uint32_t* destination, const std::uint32_t* source, std::size_t count) const override {
        if (per_pixel_) {
            blend_premultiplied_row(destination, source, count, constant_alpha_);
        } else {
            blend_constant_row(destination, source, count, constant_alpha_);
        }
    }

private:
    std::uint8_t constant_alpha_;
    bool per_pixel_;
};

RECT normalized(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

extern "C" {

BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                       int source_width, int source_height, BLENDFUNCTION blend) {
    GdiLock lock;
    const bool blend_valid = blend.BlendOp == AC_SRC_OVER && blend.BlendFlags == 0 &&
                             (blend.AlphaFormat == 0 || blend.AlphaFormat == AC_SRC_ALPHA);
    PickedTransfer transfer;
    switch (open_picked(dest, x, y, width, height, source, source_x, source_y, source_width, source_height, blend_valid,
                        transfer)) {
        case PickedStart::failed: return FALSE;
        case PickedStart::nothing_to_draw: return TRUE;
        case PickedStart::draw: break;
    }
    const RECT from_block = normalized(transfer.from_first, transfer.from_second);
    const RECT& surface = transfer.from.readable;
    if (!inside(from_block, surface)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (transfer.from.rows.top == transfer.to.rows.top &&
        overlap(from_block, normalized(transfer.to_first, transfer.to_second))) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    if (blend.AlphaFormat == AC_SRC_ALPHA && transfer.from.rows.bits_per_pixel != 32) {
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    const Blend combiner(blend);
    return draw_picked(transfer, combiner);
}

}  // extern "C"
