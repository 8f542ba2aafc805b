/*
 * TransparentBlt: a block of the source copied onto the destination, except
 * the source pixels of the transparent colour, which leave the destination
 * as it is.
 *
 * The transparent colour is compared with the source pixel as the source
 * stores it: with a 32-bit source, the whole pixel word (a pixel whose byte
 * above the colour is not 0 is never transparent); with a 1-bit source,
 * black with 0 bits and white with 1 bits, any other colour with none. What
 * is copied is the pixel's colour (the byte above it 0); a 1-bit source's
 * pixels are black and white, whatever the DCs' colours. Sizes that differ
 * stretch the source by picking pixels, as StretchBlt's COLORONCOLOR does,
 * whatever the destination DC's stretching mode (as the platform documents),
 * and the transparent colour is then compared with the picked pixels.
 *
 * Failures (FALSE): an invalid DC (ERROR_INVALID_HANDLE); a negative width or
 * height (ERROR_INVALID_PARAMETER), since the call has no mirroring. A zero
 * size copies nothing and succeeds; a source block reaching past the
 * source's edge is clipped to it.
 * Depends on: picked_transfer.h, gdi_objects.h, pixel_format.h.
 */
#include <cstdint>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/picked_transfer.h"
#include "platform/gdi/pixel_format.h"
#include "winbase.h"

using namespace kelvo::gdi;

namespace {

// No stored pixel word of a surface equals this one: a key that matches nothing.
constexpr std::uint32_t kNoPixel = 0xFFFFFFFFu;

class CopyUnlessKey final : public RowCombiner {
public:
    explicit CopyUnlessKey(std::uint32_t key) : key_(key) {}

    void combine(std::uint32_t* destination, const std::uint32_t* source, std::size_t count) const override {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t pixel = source[i];
            destination[i] = pixel == key_ ? destination[i] : pixel & kColorMask;
        }
    }

private:
    std::uint32_t key_;
};

// The transparent colour as a source of `bits_per_pixel` stores it (1-bit pixels as black and white words).
std::uint32_t key_of(UINT transparent, int bits_per_pixel) {
    const std::uint32_t pixel = pixel_of(transparent);
    if (bits_per_pixel == 1) return pixel == 0 || pixel == kWhitePixel ? pixel : kNoPixel;
    return pixel;
}

}  // namespace

extern "C" {

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                           int source_width, int source_height, UINT transparent) {
    GdiLock lock;
    PickedTransfer transfer;
    switch (open_picked(dest, x, y, width, height, source, source_x, source_y, source_width, source_height, true,
                        transfer)) {
        case PickedStart::failed: return FALSE;
        case PickedStart::nothing_to_draw: return TRUE;
        case PickedStart::draw: break;
    }
    const CopyUnlessKey combiner(key_of(transparent, transfer.from.rows.bits_per_pixel));
    return draw_picked(transfer, combiner);
}

}  // extern "C"
