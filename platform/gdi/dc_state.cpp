/*
 * The settings a DC carries between drawing calls: graphics mode, arc
 * direction, background mode and colour, text colour, polygon fill mode,
 * stretching mode, brush origin, current position, world transform, miter
 * limit, clipping, text alignment and character extra.
 *
 * Limits: world transforms scale and offset only (eM12 or eM21 not zero:
 * FALSE, ERROR_NOT_SUPPORTED); a scale of zero or a value that is not a
 * finite number is refused (FALSE, ERROR_INVALID_PARAMETER). The mode returns
 * to GM_COMPATIBLE only under the identity transform, as on the platform.
 * Clip regions are not supported: SelectClipRgn only removes clipping
 * (region NULL; it returns SIMPLEREGION, what the platform returns since the
 * visible area is then the whole surface); any region gives ERROR with
 * ERROR_NOT_SUPPORTED. SetTextAlign keeps the TA_ bits it knows (TA_MASK)
 * and drops the rest; a bad DC gives GDI_ERROR there and 0x80000000 from the
 * character-extra calls, the platform's failure values.
 * Depends on: gdi_objects.h, transform.h, kernel/last_error.h.
 */
#include <cmath>
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

bool all_finite(const XFORM& t) {
    return std::isfinite(t.eM11) && std::isfinite(t.eM12) && std::isfinite(t.eM21) && std::isfinite(t.eM22) &&
           std::isfinite(t.eDx) && std::isfinite(t.eDy);
}

}  // namespace

extern "C" {

int WINAPI SetGraphicsMode(HDC handle, int mode) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return fail(ERROR_INVALID_PARAMETER, 0);
    if (mode == GM_COMPATIBLE && !is_identity(dc->transform)) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->graphics_mode;
    dc->graphics_mode = mode;
    return previous;
}

int WINAPI GetGraphicsMode(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->graphics_mode;
}

int WINAPI SetBkMode(HDC handle, int mode) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (mode != TRANSPARENT && mode != OPAQUE) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->bk_mode;
    dc->bk_mode = mode;
    return previous;
}

int WINAPI SetROP2(HDC handle, int mode) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (mode < R2_BLACK || mode > R2_WHITE) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->rop2;
    dc->rop2 = mode;
    return previous;
}

int WINAPI SetStretchBltMode(HDC handle, int mode) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (mode < BLACKONWHITE || mode > HALFTONE) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->stretch_mode;
    dc->stretch_mode = mode;
    return previous;
}

int WINAPI GetStretchBltMode(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->stretch_mode;
}

// NOTE: the origin is in device pixels, untouched by the world transform.
BOOL WINAPI SetBrushOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (previous) *previous = dc->brush_origin;
    dc->brush_origin = {x, y};
    return TRUE;
}

BOOL WINAPI GetBrushOrgEx(HDC handle, LPPOINT origin) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!origin) return fail(ERROR_INVALID_PARAMETER, FALSE);
    *origin = dc->brush_origin;
    return TRUE;
}

int WINAPI SetArcDirection(HDC handle, int direction) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->arc_direction;
    dc->arc_direction = direction;
    return previous;
}

int WINAPI GetArcDirection(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->arc_direction;
}

int WINAPI GetROP2(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->rop2;
}

// NOTE: the platform documents no range; it keeps whatever it is given, and
// a limit below 1 simply bevels every join.
BOOL WINAPI SetMiterLimit(HDC handle, FLOAT limit, FLOAT* previous) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (previous) *previous = dc->miter_limit;
    dc->miter_limit = limit;
    return TRUE;
}

BOOL WINAPI GetMiterLimit(HDC handle, FLOAT* limit) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (limit) *limit = dc->miter_limit;
    return TRUE;
}

// NOTE: the platform documents no last error for a bad mode; it sets ERROR_INVALID_PARAMETER.
int WINAPI SetPolyFillMode(HDC handle, int mode) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    if (mode != ALTERNATE && mode != WINDING) return fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = dc->poly_fill_mode;
    dc->poly_fill_mode = mode;
    return previous;
}

int WINAPI GetPolyFillMode(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->poly_fill_mode;
}

int WINAPI GetBkMode(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    return dc->bk_mode;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    const COLORREF previous = dc->bk_color;
    dc->bk_color = color;
    return previous;
}

COLORREF WINAPI GetBkColor(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    return dc->bk_color;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    const COLORREF previous = dc->text_color;
    dc->text_color = color;
    return previous;
}

COLORREF WINAPI GetTextColor(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, COLORREF{CLR_INVALID});
    return dc->text_color;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT point) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!point) return fail(ERROR_INVALID_PARAMETER, FALSE);
    *point = dc->position;
    return TRUE;
}

BOOL WINAPI SetWorldTransform(HDC handle, const XFORM* transform) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!transform || dc->graphics_mode != GM_ADVANCED) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!all_finite(*transform)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (transform->eM12 != 0.0f || transform->eM21 != 0.0f) return fail(ERROR_NOT_SUPPORTED, FALSE);
    if (transform->eM11 == 0.0f || transform->eM22 == 0.0f) return fail(ERROR_INVALID_PARAMETER, FALSE);
    dc->transform = *transform;
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC handle, LPXFORM transform) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!transform) return fail(ERROR_INVALID_PARAMETER, FALSE);
    *transform = dc->transform;
    return TRUE;
}

int WINAPI SelectClipRgn(HDC handle, HRGN region) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, ERROR);
    if (region) return fail(ERROR_NOT_SUPPORTED, ERROR);
    // No clip region is ever kept, so there is nothing to remove.
    return SIMPLEREGION;
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, UINT{GDI_ERROR});
    const UINT previous = dc->text_align;
    dc->text_align = align & TA_MASK;
    return previous;
}

UINT WINAPI GetTextAlign(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, UINT{GDI_ERROR});
    return dc->text_align;
}

int WINAPI SetTextCharacterExtra(HDC handle, int extra) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, static_cast<int>(0x80000000u));
    const int previous = dc->text_character_extra;
    dc->text_character_extra = extra;
    return previous;
}

int WINAPI GetTextCharacterExtra(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, static_cast<int>(0x80000000u));
    return dc->text_character_extra;
}

}  // extern "C"
