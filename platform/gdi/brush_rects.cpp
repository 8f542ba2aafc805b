/*
 * FillRect, FrameRect and InvertRect: a rectangle filled or framed with a
 * brush, or inverted, in the DC's logical coordinates.
 *
 * The rectangle covers left..right and top..bottom less its right column and
 * bottom row, in either graphics mode; a reversed one covers what area_fill.h
 * describes (FillRect, InvertRect), or nothing (FrameRect, as documented;
 * it then fails, as measured on the platform, with ERROR_INVALID_PARAMETER).
 * The brush's pattern starts at the device origin, and a hatch leaves its
 * gaps alone in TRANSPARENT background mode, as for figures.
 * Limits: the brush must be a brush handle; the platform's other form, a
 * system colour index plus one, is not supported (no system colours here):
 * like any other value that names no brush it is refused (0,
 * ERROR_INVALID_HANDLE). A null rectangle is refused (0,
 * ERROR_INVALID_PARAMETER). Depends on: area_fill.h, gdi_objects.h,
 * kernel/last_error.h.
 */
#include "platform/gdi/area_fill.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"
#include "winuser.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

AreaCorners corners_of(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Checks what every call here needs; the failure value when something is missing, otherwise -1.
int refusal(HDC dc, const RECT* rect) {
    if (!find_dc(dc)) return fail(ERROR_INVALID_HANDLE, 0);
    if (rect == nullptr) return fail(ERROR_INVALID_PARAMETER, 0);
    return -1;
}

}  // namespace

extern "C" {

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiLock lock;
    if (const int failed = refusal(dc, rect); failed >= 0) return failed;
    if (brush == nullptr) return fail(ERROR_INVALID_HANDLE, 0);
    return change_area(dc, corners_of(*rect), AreaOperation::cover, brush);
}

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiLock lock;
    if (const int failed = refusal(dc, rect); failed >= 0) return failed;
    if (brush == nullptr) return fail(ERROR_INVALID_HANDLE, 0);
    if (!find_object<Brush>(brush, ObjectKind::brush)) return fail(ERROR_INVALID_HANDLE, 0);
    if (rect->right <= rect->left || rect->bottom <= rect->top) return fail(ERROR_INVALID_PARAMETER, 0);
    return change_area(dc, corners_of(*rect), AreaOperation::frame, brush);
}

BOOL WINAPI InvertRect(HDC dc, const RECT* rect) {
    GdiLock lock;
    if (const int failed = refusal(dc, rect); failed >= 0) return failed;
    return change_area(dc, corners_of(*rect), AreaOperation::invert, nullptr);
}

}  // extern "C"
