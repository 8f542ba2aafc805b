/*
 * What the text calls measure: GetTextExtentPoint32A/W, GetTextMetricsA/W,
 * GetCharWidth32A/W, GetCharABCWidthsA/W and GetTextFaceA/W, all from the
 * DC's font as it is drawn (text/realized_font.h), so that the widths
 * measured are the advances TextOut uses.
 *
 * GetTextExtentPoint32: cx is the sum of the characters' advances plus the
 * character extra for each; cy the font's height; an empty string measures
 * 0 by 0, as the platform's does. GetCharWidth32A and GetCharABCWidthsA take
 * a value of the narrow code page: one byte, or a multibyte (UTF-8)
 * character's bytes most significant first; a byte that is no character
 * alone measures as U+FFFD, as TextOutA draws it. GetTextFace gives the
 * face's name as text/font_match.h chooses it; with no buffer, the length
 * it needs with its terminator; otherwise it copies what fits (whole
 * characters in the narrow form) and gives the units copied.
 * Failures: an invalid DC (ERROR_INVALID_HANDLE); a null result pointer, a
 * null string of non-zero length or a buffer size below 1
 * (ERROR_INVALID_PARAMETER); a negative length or a first character past
 * the last (FALSE, the last error left alone, as on the platform).
 * Depends on: gdi_objects.h, text_run.h, text/realized_font.h,
 * text/unicode_text.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/realized_font.h"
#include "platform/gdi/text/unicode_text.h"
#include "platform/gdi/text_run.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

template <class Unit>
BOOL text_extent(HDC handle, const Unit* text, int length, LPSIZE size) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (length < 0) return FALSE;  // as the platform: the last error is left alone
    if (!size || (!text && length > 0)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (length == 0) {
        *size = {0, 0};
        return TRUE;
    }
    try {
        text::RealizedFont& font = selected_font(*dc);
        LentTextRun lent;
        decode_run(text, static_cast<std::size_t>(length), lent.run());
        const std::int64_t total = measure_run(font, lent.run(), dc->text_character_extra, nullptr);
        size->cx = static_cast<LONG>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
        size->cy = font.metrics().height;
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

template <class Metrics, class Fill>
BOOL text_metrics(HDC handle, Metrics* metrics, Fill fill_characters) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!metrics) return fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        Metrics filled{};
        fill_text_metrics(selected_font(*dc).metrics(), filled);
        fill_characters(filled);
        *metrics = filled;
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

// Calls `store(i, glyph)` for each character first..last; the call's result.
template <class Result, class Store>
BOOL per_character(HDC handle, UINT first, UINT last, Result* results, char32_t (*character)(UINT), Store store) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (first > last) return FALSE;  // as the platform: the last error is left alone
    if (!results) return fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        text::RealizedFont& font = selected_font(*dc);
        for (UINT value = first;; ++value) {
            store(results[value - first], font.character(character(value)));
            if (value == last) break;
        }
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    return TRUE;
}

void store_width(INT& width, const text::CharGlyph& glyph) { width = glyph.advance; }

void store_abc(ABC& abc, const text::CharGlyph& glyph) {
    abc.abcA = glyph.abc_a;
    abc.abcB = static_cast<UINT>(glyph.abc_b);
    abc.abcC = glyph.advance - glyph.abc_a - glyph.abc_b;
}

// The face name in the caller's units: UTF-8 or UTF-16.
std::string face_units(const std::u32string& name, char) { return text::encode_utf8(name); }
std::u16string face_units(const std::u32string& name, WCHAR) { return text::encode_utf16(name); }

template <class Unit>
int text_face(HDC handle, int size, Unit* buffer) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, 0);
    try {
        const auto name = face_units(selected_font(*dc).face_name(), Unit{});
        if (!buffer) return static_cast<int>(name.size() + 1);
        if (size <= 0) return fail(ERROR_INVALID_PARAMETER, 0);
        const std::size_t copied = text::whole_characters(name, static_cast<std::size_t>(size) - 1);
        std::copy_n(name.begin(), copied, buffer);
        buffer[copied] = 0;
        return static_cast<int>(copied);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
}

}  // namespace

extern "C" {

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
    return text_extent(dc, text, length, size);
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size) {
    return text_extent(dc, text, length, size);
}

// NOTE: the character range is the platform's TrueType one: 0x1E to the
// code page's last byte, U+001F for missing characters, the space to break.
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    return text_metrics(dc, metrics, [](TEXTMETRICA& m) {
        m.tmFirstChar = 0x1E;
        m.tmLastChar = 0xFF;
        m.tmDefaultChar = 0x1F;
        m.tmBreakChar = 0x20;
    });
}

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
    return text_metrics(dc, metrics, [](TEXTMETRICW& m) {
        m.tmFirstChar = 0x1E;
        m.tmLastChar = 0xFFFC;
        m.tmDefaultChar = 0x1F;
        m.tmBreakChar = 0x20;
    });
}

BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
    return per_character(dc, first, last, widths, narrow_character, store_width);
}

BOOL WINAPI GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths) {
    return per_character(dc, first, last, widths, wide_character, store_width);
}

BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths) {
    return per_character(dc, first, last, widths, narrow_character, store_abc);
}

BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths) {
    return per_character(dc, first, last, widths, wide_character, store_abc);
}

int WINAPI GetTextFaceA(HDC dc, int size, LPSTR face) { return text_face(dc, size, face); }

int WINAPI GetTextFaceW(HDC dc, int size, LPWSTR face) { return text_face(dc, size, face); }

}  // extern "C"
