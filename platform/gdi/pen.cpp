/*
 * CreatePen and ExtCreatePen.
 *
 * CreatePen: a width of 0 or 1 makes a cosmetic pen, one pixel wide whatever
 * the world transform; a wider pen is geometric and its width scales with the
 * transform when it draws. A dashed style on a wider pen draws solid, as the
 * platform documents, and PS_INSIDEFRAME draws as PS_SOLID. Styles that only
 * ExtCreatePen takes, extra style bits, negative widths and widths beyond
 * kMaxPenWidth are refused (NULL, ERROR_INVALID_PARAMETER).
 *
 * ExtCreatePen follows the documented combinations; each one broken is
 * refused (NULL, ERROR_INVALID_PARAMETER): a cosmetic pen must be 1 wide,
 * with a solid brush, and takes no end cap, join or PS_INSIDEFRAME meaning
 * (its cap and join bits are kept but mean nothing); PS_ALTERNATE is cosmetic
 * only; PS_USERSTYLE needs 1 to 16 entries, not all zero for a geometric pen,
 * and no other style takes entries. A geometric pen's negative width counts
 * as its magnitude. A pen whose brush is BS_NULL draws nothing.
 * Limits: geometric pens take solid, hatched and null brushes only; the others
 * are refused. How they draw: stroke_path.h.
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <cstdint>
#include <memory>
#include <new>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Far wider than any surface; keeps scaled widths well inside int.
constexpr int kMaxPenWidth = 1 << 16;
constexpr DWORD kMaxStyleEntries = 16;

HPEN refuse() { return fail(ERROR_INVALID_PARAMETER, static_cast<HPEN>(nullptr)); }

HPEN enter(const std::shared_ptr<Pen>& pen) {
    if (!add_object(pen)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HPEN>(nullptr));
    return static_cast<HPEN>(pen->handle);
}

// NOTE: the width is a DWORD, but a geometric pen takes a negative int as its magnitude.
std::int64_t width_magnitude(DWORD width) {
    const std::int64_t signed_width = static_cast<std::int32_t>(width);
    return signed_width < 0 ? -signed_width : signed_width;
}

bool valid_combination(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD count, const DWORD* entries) {
    const DWORD type = style & PS_TYPE_MASK;
    const DWORD line = style & PS_STYLE_MASK;
    const DWORD known_bits = PS_TYPE_MASK | PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK;
    if ((style & ~known_bits) != 0 || line > PS_ALTERNATE) return false;
    if ((style & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT || (style & PS_JOIN_MASK) > PS_JOIN_MITER) return false;
    if (type == PS_COSMETIC) {
        if (width != 1 || brush.lbStyle != BS_SOLID || line == PS_INSIDEFRAME) return false;
    } else if (type == PS_GEOMETRIC) {
        if (line == PS_ALTERNATE) return false;
        const bool drawable_brush = brush.lbStyle == BS_SOLID || brush.lbStyle == BS_HATCHED || brush.lbStyle == BS_NULL;
        if (!drawable_brush) return false;
        if (width_magnitude(width) > kMaxPenWidth) return false;
    } else {
        return false;
    }
    if (line != PS_USERSTYLE) return count == 0;
    if (count == 0 || count > kMaxStyleEntries || !entries) return false;
    if (type == PS_GEOMETRIC) {
        bool any_length = false;
        for (DWORD i = 0; i < count; ++i) any_length = any_length || entries[i] != 0;
        if (!any_length) return false;
    }
    return true;
}

}  // namespace

extern "C" {

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    GdiLock lock;
    const bool known_style = style >= PS_SOLID && style <= PS_INSIDEFRAME;
    if (!known_style || width < 0 || width > kMaxPenWidth) return refuse();
    auto pen = std::make_shared<Pen>();
    pen->logical = {static_cast<UINT>(style), {width, 0}, color};
    return enter(pen);
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count,
                         const DWORD* style_entries) {
    GdiLock lock;
    if (!brush || !valid_combination(style, width, *brush, style_count, style_entries)) return refuse();
    std::shared_ptr<Pen> pen;
    try {
        pen = std::make_shared<Pen>();
        pen->style_entries.assign(style_entries, style_entries + style_count);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HPEN>(nullptr));
    }
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const auto magnitude = static_cast<DWORD>(geometric ? width_magnitude(width) : 1);
    pen->extended = true;
    pen->extended_style = style;
    pen->extended_width = magnitude;
    pen->brush = *brush;
    if (brush->lbStyle != BS_SOLID) pen->brush.lbHatch = brush->lbStyle == BS_HATCHED ? brush->lbHatch : 0;
    const UINT drawn_style = brush->lbStyle == BS_NULL ? PS_NULL : static_cast<UINT>(style & PS_STYLE_MASK);
    pen->logical = {drawn_style, {static_cast<LONG>(magnitude), 0}, brush->lbColor};
    return enter(pen);
}

}  // extern "C"
