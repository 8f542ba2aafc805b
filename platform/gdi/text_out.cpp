/*
 * TextOutA/W and ExtTextOutA/W: a line of text drawn with the DC's font,
 * text colour, background mode and colour and text alignment.
 *
 * The reference point (x, y), or the current position under TA_UPDATECP, is
 * where the text's cell box is aligned: TA_LEFT, TA_CENTER or TA_RIGHT along
 * the baseline, TA_TOP, TA_BASELINE or TA_BOTTOM across it. Under
 * TA_UPDATECP the current position then moves by the text's advance along
 * the baseline (TA_LEFT forward, TA_RIGHT back, TA_CENTER not at all). In
 * OPAQUE background mode the cell box (the advances' total by the font's
 * height) is filled with the background colour before the glyphs are
 * blended in the text colour; the binary raster operation does not apply to
 * text, as on the platform. ETO_OPAQUE fills the rectangle with the
 * background colour, text or none; ETO_CLIPPED keeps the text within it.
 * World transform: the reference point, the rectangle and the current
 * position go through it; glyphs keep their size (a scale does not enlarge
 * them). The font's escapement rotates the baseline and the glyphs with it.
 * Failures, with nothing drawn: an invalid DC (ERROR_INVALID_HANDLE); a null
 * string of non-zero length or, under a world transform, a reference point
 * beyond the device range (ERROR_INVALID_PARAMETER; at the identity any
 * point is taken, and text far off simply falls outside the surface); ETO_GLYPH_INDEX (ERROR_NOT_SUPPORTED: the
 * stand-in's strings are characters only); a negative length, or for
 * ExtTextOut one past an int's range (FALSE, the last error left alone, as
 * on the platform); a DC holding a 1-bit bitmap
 * (ERROR_NOT_SUPPORTED). An empty string succeeds and draws nothing but the
 * ETO_OPAQUE rectangle.
 * Depends on: gdi_objects.h, text_run.h, transform.h, pixel_format.h,
 * text/text_painter.h, raster/raster.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/text/text_painter.h"
#include "platform/gdi/text_run.h"
#include "platform/gdi/transform.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

struct TextCall {
    int x = 0;
    int y = 0;
    UINT options = 0;
    const RECT* rect = nullptr;
    const INT* spacing = nullptr;
};

// The rectangle in device space, normalised and held within the device range.
RECT device_rect(const XFORM& transform, const RECT& logical) {
    const POINT a = to_device_clamped(transform, logical.left, logical.top);
    const POINT b = to_device_clamped(transform, logical.right, logical.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Canvas clipped(Canvas canvas, const RECT& area) {
    canvas.clip_left = std::max<int>(canvas.clip_left, area.left);
    canvas.clip_top = std::max<int>(canvas.clip_top, area.top);
    canvas.clip_right = std::max(canvas.clip_left, std::min<int>(canvas.clip_right, area.right));
    canvas.clip_bottom = std::max(canvas.clip_top, std::min<int>(canvas.clip_bottom, area.bottom));
    return canvas;
}

// Where the baseline starts for text `total` pixels long whose box is aligned at `reference`.
text::TextPoint baseline_start(UINT align, const text::TextAxes& axes, const text::FontMetrics& metrics,
                               POINT reference, double total) {
    double forward = 0;
    if ((align & TA_CENTER) == TA_CENTER) {
        forward = -std::trunc(total / 2);
    } else if (align & TA_RIGHT) {
        forward = -total;
    }
    double below = 0;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        below = 0;
    } else if (align & TA_BOTTOM) {
        below = -metrics.descent;
    } else {
        below = metrics.ascent;
    }
    return text::offset({static_cast<double>(reference.x), static_cast<double>(reference.y)}, axes, forward, below);
}

constexpr double kPositionLimit = 2147483647.0;

// A length as the wide calls take it: beyond an int's range it counts as negative.
long long signed_length(UINT length) { return length > 0x7FFFFFFFu ? -1 : static_cast<long long>(length); }

// Moves the current position by the text's advance as TA_UPDATECP asks.
void update_position(DeviceContext& dc, const text::TextAxes& axes, double total) {
    if ((dc.text_align & TA_CENTER) == TA_CENTER) return;
    const double step = (dc.text_align & TA_RIGHT) ? -total : total;
    const double dx = step * axes.along.x / dc.transform.eM11;
    const double dy = step * axes.along.y / dc.transform.eM22;
    const auto moved = [](LONG from, double by) {
        return static_cast<LONG>(std::clamp(std::floor(from + by + 0.5), -kPositionLimit - 1, kPositionLimit));
    };
    dc.position.x = moved(dc.position.x, dx);
    dc.position.y = moved(dc.position.y, dy);
}

void report(const Target& target, const text::PixelBox& area) {
    if (target.notify && area.left < area.right && area.top < area.bottom) {
        target.notify->damaged({area.left, area.top, area.right, area.bottom});
    }
}

BOOL draw_text(DeviceContext& dc, const TextCall& call, TextRun& run) {
    if (call.options & ETO_GLYPH_INDEX) return fail(ERROR_NOT_SUPPORTED, FALSE);
    const Target target = target_of(dc);
    if (target.rows.bits_per_pixel != 32) return fail(ERROR_NOT_SUPPORTED, FALSE);
    const bool update_cp = (dc.text_align & TA_UPDATECP) != 0;
    const POINT logical = update_cp ? dc.position : POINT{call.x, call.y};
    POINT reference;
    if (!vertex_to_device(dc.transform, logical, reference)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        text::RealizedFont& font = selected_font(dc);
        const double total = static_cast<double>(measure_run(font, run, dc.text_character_extra, call.spacing));
        const text::TextAxes axes = text::axes_of(font.style().escapement);

        Canvas canvas = canvas_of(target);
        text::PixelBox changed{};
        if (call.rect) {
            const RECT area = device_rect(dc.transform, *call.rect);
            if (call.options & ETO_OPAQUE) {
                const Canvas box = clipped(canvas, area);
                if (box.clip_left < box.clip_right && box.clip_top < box.clip_bottom) {
                    fill_box(box, {box.clip_left, box.clip_top, box.clip_right - 1, box.clip_bottom - 1},
                             Paint{Paint::Kind::solid, pixel_of(dc.bk_color)});
                    changed = {box.clip_left, box.clip_top, box.clip_right, box.clip_bottom};
                }
            }
            if (call.options & ETO_CLIPPED) canvas = clipped(canvas, area);
        }
        if (!run.characters.empty()) {
            text::TextLine line;
            line.characters = &run.characters;
            line.advances = &run.advances;
            line.total = total;
            line.origin = baseline_start(dc.text_align, axes, font.metrics(), reference, total);
            line.text_pixel = pixel_of(dc.text_color);
            line.opaque = dc.bk_mode == OPAQUE;
            line.background_pixel = pixel_of(dc.bk_color);
            changed = text::united(changed, text::paint_text(canvas, font, line));
        }
        if (update_cp) update_position(dc, axes, total);
        report(target, changed);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

template <class Unit>
BOOL text_out(HDC handle, const TextCall& call, const Unit* text, long long length) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (length < 0) return FALSE;  // as the platform: the last error is left alone
    if (!text && length > 0) return fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        LentTextRun lent;
        decode_run(text, static_cast<std::size_t>(length), lent.run());
        return draw_text(*dc, call, lent.run());
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
}

}  // namespace

extern "C" {

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    return text_out(dc, TextCall{x, y}, text, length);
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
    return text_out(dc, TextCall{x, y}, text, length);
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                        const INT* advances) {
    return text_out(dc, TextCall{x, y, options, rect, advances}, text, signed_length(length));
}

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                        const INT* advances) {
    return text_out(dc, TextCall{x, y, options, rect, advances}, text, signed_length(length));
}

}  // extern "C"
