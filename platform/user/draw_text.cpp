/*
 * DrawTextA and DrawTextW: text laid out in a rectangle (text_layout.cpp)
 * and drawn line by line with ExtTextOutW, in the DC's font, text and
 * background colours and background mode. The DC's text alignment is left
 * as it is, as the platform does: a program that asks DrawText for the
 * placement keeps TA_LEFT | TA_TOP (the default). Lines are clipped to the
 * rectangle unless DT_NOCLIP. DT_VCENTER and DT_BOTTOM place a single line
 * (DT_SINGLELINE) only. The & prefix underlines its character with a line
 * of the text colour one pixel below the baseline.
 * Returns the text's height, or with DT_VCENTER or DT_BOTTOM the distance
 * from the rectangle's top to the text's bottom; an empty text still counts
 * one line. A negative length means up to the terminating zero.
 * Unsupported: DT_MODIFYSTRING (the string is never changed), DT_TABSTOP's
 * tab-stop count (stops stay 8 average characters apart), DT_PATH_ELLIPSIS
 * and DT_WORD_ELLIPSIS (taken as DT_END_ELLIPSIS).
 * Depends on: text_layout.h, gdi's text calls, kernel/last_error.h.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/text_layout.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"

using kelvo::platform::fail;

namespace kelvo::user {
namespace {

// Coordinates are worked out wide and clamped: a rectangle may span the
// whole int range, and a text be taller than it.
int clamped(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

int lines_height(std::size_t lines, int line_height) {
    return clamped(static_cast<long long>(std::min<std::size_t>(std::max<std::size_t>(lines, 1), INT_MAX)) * line_height);
}

void underline(HDC dc, int left, int top, int width, const RECT* clip) {
    RECT line{left, top, clamped(static_cast<long long>(left) + width), clamped(static_cast<long long>(top) + 1)};
    if (clip) {
        line = {std::max(line.left, clip->left), std::max(line.top, clip->top), std::min(line.right, clip->right),
                std::min(line.bottom, clip->bottom)};
        if (line.left >= line.right || line.top >= line.bottom) return;
    }
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    if (!brush) return;
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

int draw_text(HDC dc, const char16_t* text, std::size_t length, RECT& rect, UINT format) {
    TEXTMETRICW metrics;
    if (!GetTextMetricsW(dc, &metrics)) return 0;  // the last error says why
    const int line_height =
        static_cast<int>(metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0));
    if (format & (DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) format |= DT_END_ELLIPSIS;

    TextLayoutRequest request;
    request.format = format;
    request.box_width = clamped(static_cast<long long>(rect.right) - rect.left);
    request.tab_width = 8 * static_cast<int>(metrics.tmAveCharWidth);
    if ((format & DT_END_ELLIPSIS) && (format & DT_WORDBREAK) && !(format & DT_CALCRECT) && line_height > 0) {
        // The last line that starts inside the rectangle ends the text.
        const long long room = static_cast<long long>(rect.bottom) - rect.top;  // may pass the int range
        request.max_lines = room <= 0 ? 1 : static_cast<std::size_t>((room + line_height - 1) / line_height);
    }
    const MeasureText measure = [dc](const char16_t* run, std::size_t run_length) {
        SIZE size{0, 0};
        if (run_length == 0) return 0;
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(run), static_cast<int>(std::min<std::size_t>(run_length, INT_MAX)),
                              &size);
        return static_cast<int>(size.cx);
    };
    const std::vector<LaidLine> lines = lay_out_text(text, length, request, measure);

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const LaidLine& line : lines) widest = std::max(widest, line.width);
        rect.right = clamped(static_cast<long long>(rect.left) + widest);
        rect.bottom = clamped(static_cast<long long>(rect.top) + (lines.empty() ? 0 : lines_height(lines.size(), line_height)));
        return lines_height(lines.size(), line_height);
    }

    long long top = rect.top;
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER)) {
        top = rect.top + (static_cast<long long>(rect.bottom) - rect.top - line_height + 1) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        top = static_cast<long long>(rect.bottom) - line_height;
    }
    const bool clipped = !(format & DT_NOCLIP);
    const RECT* clip = clipped ? &rect : nullptr;
    long long y = top;
    for (const LaidLine& line : lines) {
        long long x = rect.left;
        if (format & DT_CENTER) {
            x += (static_cast<long long>(request.box_width) - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x += static_cast<long long>(request.box_width) - line.width;
        }
        for (const TextRun& run : line.runs) {
            ExtTextOutW(dc, clamped(x + run.x), clamped(y), clipped ? ETO_CLIPPED : 0, clip,
                        reinterpret_cast<LPCWSTR>(run.text.data()), static_cast<UINT>(run.text.size()), nullptr);
        }
        if (line.underline_width > 0) {
            underline(dc, clamped(x + line.underline_x), clamped(y + metrics.tmAscent + 1), line.underline_width, clip);
        }
        y += line_height;
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return clamped(top - rect.top + line_height);
    return lines_height(lines.size(), line_height);
}

bool check_call(HDC dc, const void* text, const RECT* rect) {
    if (!dc) return fail(ERROR_INVALID_HANDLE, false);
    if (!text || !rect) return fail(ERROR_INVALID_PARAMETER, false);
    return true;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

int WINAPI DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    if (!kelvo::user::check_call(dc, text, rect)) return 0;
    const auto* units = reinterpret_cast<const char16_t*>(text);
    const std::size_t count = length < 0 ? std::char_traits<char16_t>::length(units) : static_cast<std::size_t>(length);
    return kelvo::user::draw_text(dc, units, count, *rect, format);
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    if (!kelvo::user::check_call(dc, text, rect)) return 0;
    const std::size_t count = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    std::u16string wide;
    if (count > 0) {
        const int bytes = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        const int needed = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
        wide.resize(static_cast<std::size_t>(needed));
        if (needed > 0) MultiByteToWideChar(CP_ACP, 0, text, bytes, reinterpret_cast<LPWSTR>(wide.data()), needed);
    }
    return kelvo::user::draw_text(dc, wide.data(), wide.size(), *rect, format);
}

}  // extern "C"
