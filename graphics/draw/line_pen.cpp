#include "graphics/draw/line_pen.h"

#include <algorithm>

namespace {

// NOTE: the platform takes at most 16 dash and gap lengths.
constexpr DWORD kMostDashes = 16;

bool dashes_usable(const LineStyle& style) {
    if (!style.dashes || style.dash_count == 0 || style.dash_count > kMostDashes) return false;
    const DWORD* first = style.dashes.get();
    return std::any_of(first, first + style.dash_count, [](DWORD length) { return length != 0; });
}

}  // namespace

HPEN create_line_pen(const LineStyle& style, COLORREF color) {
    const DWORD kind = style.style & PS_STYLE_MASK;
    if (kind > PS_ALTERNATE) return nullptr;
    const bool user_dashes = kind == PS_USERSTYLE;
    if (user_dashes && !dashes_usable(style)) return nullptr;
    const DWORD dash_count = user_dashes ? style.dash_count : 0;
    const DWORD* dashes = user_dashes ? style.dashes.get() : nullptr;
    LOGBRUSH brush{BS_SOLID, color, 0};
    // NOTE: alternate pixels exist for cosmetic pens only, and an inside
    // frame for geometric ones only.
    const bool cosmetic = kind == PS_ALTERNATE || (style.thickness <= 1 && kind != PS_INSIDEFRAME);
    // NOTE: one-pixel lines of the predefined styles take a pen made by
    // CreatePen, whose gaps every implementation of the platform paints in the
    // opaque background mode; some leave the gaps of an extended pen alone.
    if (cosmetic && !user_dashes && kind != PS_ALTERNATE) return CreatePen(static_cast<int>(kind), 1, color);
    if (cosmetic) return ExtCreatePen(PS_COSMETIC | kind, 1, &brush, dash_count, dashes);
    const DWORD shape = style.style & (PS_ENDCAP_MASK | PS_JOIN_MASK);
    return ExtCreatePen(PS_GEOMETRIC | kind | shape, static_cast<DWORD>(std::max(style.thickness, 1)), &brush,
                        dash_count, dashes);
}
