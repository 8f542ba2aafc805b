/*
 * PatBlt: a rectangle given by its corner and size covered with the DC's
 * brush (PATCOPY), inverted by it (PATINVERT) or on its own (DSTINVERT), or
 * made black or white (BLACKNESS, WHITENESS).
 *
 * The area runs from (x, y) to (x + width, y + height) as area_fill.h
 * describes, so a negative width ends at x, x included. The sum is taken
 * in 64 bits: it cannot overflow.
 * Limits: any other raster operation is refused (FALSE,
 * ERROR_INVALID_PARAMETER). Depends on: area_fill.h, gdi_objects.h,
 * kernel/last_error.h.
 */
#include "platform/gdi/area_fill.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

bool operation_of(DWORD rop, AreaOperation& operation) {
    switch (rop) {
        case PATCOPY: operation = AreaOperation::cover; return true;
        case PATINVERT: operation = AreaOperation::invert_by; return true;
        case DSTINVERT: operation = AreaOperation::invert; return true;
        case BLACKNESS: operation = AreaOperation::black; return true;
        case WHITENESS: operation = AreaOperation::white; return true;
        default: return false;
    }
}

}  // namespace

extern "C" {

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    GdiLock lock;
    if (!find_dc(dc)) return fail(ERROR_INVALID_HANDLE, FALSE);
    AreaOperation operation = AreaOperation::cover;
    if (!operation_of(rop, operation)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    const AreaCorners corners{x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height};
    return change_area(dc, corners, operation, nullptr);
}

}  // extern "C"
