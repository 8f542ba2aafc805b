/*
 * CreatePen. A width of 0 or 1 makes a cosmetic pen, one pixel wide whatever
 * the world transform; a wider pen is geometric and its width scales with the
 * transform when it draws.
 * Limits: the dashed styles (PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT) draw
 * solid lines, and PS_INSIDEFRAME draws as PS_SOLID. Styles that only
 * ExtCreatePen takes, extra style bits, negative widths and widths beyond
 * kMaxPenWidth are refused (NULL, ERROR_INVALID_PARAMETER).
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Far wider than any surface; keeps scaled widths well inside int.
constexpr int kMaxPenWidth = 1 << 16;

}  // namespace

extern "C" {

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    GdiLock lock;
    const bool known_style = style >= PS_SOLID && style <= PS_INSIDEFRAME;
    if (!known_style || width < 0 || width > kMaxPenWidth) {
        return fail(ERROR_INVALID_PARAMETER, static_cast<HPEN>(nullptr));
    }
    auto pen = std::make_shared<Pen>();
    pen->logical = {static_cast<UINT>(style), {width, 0}, color};
    if (!add_object(pen)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HPEN>(nullptr));
    return static_cast<HPEN>(pen->handle);
}

}  // extern "C"
