/*
 * PatBlt: a rectangle given by its corner and size combined with the DC's
 * brush under any ternary raster operation that uses no source.
 *
 * The area runs from (x, y) to (x + width, y + height), the first corner
 * included and the second not, as area_fill.h describes for the platform's
 * rectangles, so a negative width ends just past x, x included. The sum is
 * taken in 64 bits and corners far outside the device range are held at its
 * edge (transform.h): neither can overflow. Only bits 16-23 of the operation
 * code count.
 * Limits: an operation that uses a source is refused (FALSE,
 * ERROR_INVALID_PARAMETER). Depends on: block_transfer.h, figure_style.h,
 * gdi_objects.h, transform.h, raster/ternary_rop.h, kernel/last_error.h.
 */
#include <memory>
#include <new>

#include "platform/gdi/block_transfer.h"
#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/ternary_rop.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

extern "C" {

BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    const std::uint8_t table = rop_table(rop);
    if (rop_uses(table, kSourceTable)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    BlockTransfer transfer;
    transfer.to = target_of(*dc);
    transfer.table = table;
    transfer.to_first = to_device_clamped(dc->transform, x, y);
    transfer.to_second = to_device_clamped(dc->transform, static_cast<double>(x) + width, static_cast<double>(y) + height);
    RECT written{};
    try {
        PaintStorage storage;
        if (rop_uses(table, kPatternTable)) transfer.pattern = paint_of(*dc, storage);
        written = transfer_block(transfer);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    if (transfer.to.notify && written.left < written.right && written.top < written.bottom) {
        transfer.to.notify->damaged(written);
    }
    return TRUE;
}

}  // extern "C"
