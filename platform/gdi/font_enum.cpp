/*
 * EnumFontFamiliesExA/W: the installed faces (text/font_families.h), each
 * handed to the program's callback with an ENUMLOGFONTEX and a
 * NEWTEXTMETRICEX, as TRUETYPE_FONTTYPE.
 *
 * With an empty lfFaceName every family comes once (its regular face, or the
 * first it has); with a name, each face of the families of that name (case
 * not minded). Every face is listed once, in ANSI_CHARSET, whatever
 * lfCharSet asks for (the stand-in's faces all carry the Latin set). The
 * metrics are those of the face at the default cell height of 16 pixels.
 * Enumeration stops when the callback returns 0; the call returns the last
 * value the callback returned, or 1 when it was never called.
 * The callbacks run without the GDI lock, so that they may call GDI.
 * Failures: an invalid DC (ERROR_INVALID_HANDLE); a null LOGFONT or callback
 * (0, ERROR_INVALID_PARAMETER).
 * Depends on: gdi_objects.h, text/font_families.h, text/realized_font.h,
 * text/unicode_text.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/font_families.h"
#include "platform/gdi/text/realized_font.h"
#include "platform/gdi/text/unicode_text.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// One face ready for the callback, in both forms.
struct Listed {
    ENUMLOGFONTEXW font{};
    NEWTEXTMETRICEXW metrics{};
};

std::u32string lower(std::u32string text) {
    for (char32_t& c : text) {
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    }
    return text;
}

template <std::size_t N>
void put(WCHAR (&field)[N], const std::u32string& text) {
    const std::u16string units = text::encode_utf16(text);
    std::size_t length = std::min(units.size(), N - 1);
    if (length > 0 && length < units.size() && units[length] >= 0xDC00 && units[length] <= 0xDFFF) --length;
    std::copy_n(units.begin(), length, field);
    field[length] = 0;
}

Listed listed(const text::InstalledFace& face) {
    Listed entry;
    LOGFONTW& logical = entry.font.elfLogFont;
    logical.lfHeight = 16;
    logical.lfWeight = face.weight;
    logical.lfItalic = face.italic ? 1 : 0;
    put(logical.lfFaceName, face.family);
    const text::FontMetrics& m = text::realize(logical)->metrics();
    logical.lfHeight = m.height;
    logical.lfWidth = m.average_width;
    logical.lfCharSet = ANSI_CHARSET;
    logical.lfOutPrecision = 3;  // OUT_STROKE_PRECIS, as the platform lists TrueType faces
    logical.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
    logical.lfQuality = DRAFT_QUALITY;
    logical.lfPitchAndFamily = static_cast<BYTE>((m.pitch_and_family & 0xF0) | (face.fixed_pitch ? FIXED_PITCH : VARIABLE_PITCH));
    const bool regular = face.style.empty() || lower(face.style) == U"regular";
    put(entry.font.elfFullName, regular ? face.family : face.family + U" " + face.style);
    put(entry.font.elfStyle, face.style);
    put(entry.font.elfScript, U"Western");

    NEWTEXTMETRICW& t = entry.metrics.ntmTm;
    t.tmHeight = m.height;
    t.tmAscent = m.ascent;
    t.tmDescent = m.descent;
    t.tmInternalLeading = m.internal_leading;
    t.tmExternalLeading = m.external_leading;
    t.tmAveCharWidth = m.average_width;
    t.tmMaxCharWidth = m.max_width;
    t.tmWeight = face.weight;
    t.tmDigitizedAspectX = 96;
    t.tmDigitizedAspectY = 96;
    t.tmFirstChar = 0x1E;
    t.tmLastChar = 0xFFFC;
    t.tmDefaultChar = 0x1F;
    t.tmBreakChar = 0x20;
    t.tmItalic = face.italic ? 255 : 0;
    t.tmPitchAndFamily = m.pitch_and_family;
    t.tmCharSet = ANSI_CHARSET;
    t.ntmFlags = (face.italic ? 0x1u : 0u) | (face.weight >= 600 ? 0x20u : 0u) | (regular ? 0x40u : 0u);
    t.ntmSizeEM = static_cast<UINT>(m.em);
    t.ntmCellHeight = static_cast<UINT>(m.height);
    t.ntmAvgWidth = static_cast<UINT>(m.average_width);
    entry.metrics.ntmFontSig.fsCsb[0] = 1;  // Latin 1
    return entry;
}

// The faces to list for a request, made under the GDI lock. False when the DC is invalid.
bool faces_to_list(HDC handle, const std::u32string& name, std::vector<Listed>& faces) {
    GdiLock lock;
    if (!find_dc(handle)) return false;
    const std::u32string wanted = lower(name);
    std::u32string last_family;
    for (const text::InstalledFace& face : text::installed_faces()) {
        if (wanted.empty()) {
            if (face.family == last_family) continue;
            last_family = face.family;
        } else if (lower(face.family) != wanted) {
            continue;
        }
        faces.push_back(listed(face));
    }
    return true;
}

// ENUMLOGFONTEXA and NEWTEXTMETRICEXA from the wide forms (names in UTF-8, cut at a whole character).
template <std::size_t N, std::size_t M>
void narrow(const WCHAR (&from)[N], BYTE (&to)[M]) {
    std::size_t length = 0;
    while (length < N && from[length] != 0) ++length;
    std::string bytes;
    for (char32_t c : text::decode_utf16(from, length)) {
        const std::string encoded = text::encode_utf8(std::u32string(1, c));
        if (bytes.size() + encoded.size() > M - 1) break;
        bytes += encoded;
    }
    std::memcpy(to, bytes.data(), bytes.size());
    to[bytes.size()] = 0;
}

template <std::size_t N, std::size_t M>
void narrow(const WCHAR (&from)[N], CHAR (&to)[M]) {
    narrow(from, reinterpret_cast<BYTE(&)[M]>(to));
}

void narrow_metrics(const NEWTEXTMETRICEXW& from, NEWTEXTMETRICEXA& to) {
    const NEWTEXTMETRICW& w = from.ntmTm;
    NEWTEXTMETRICA& a = to.ntmTm;
    std::memcpy(&a, &w, offsetof(NEWTEXTMETRICW, tmFirstChar));
    a.tmFirstChar = 0x1E;
    a.tmLastChar = 0xFF;
    a.tmDefaultChar = 0x1F;
    a.tmBreakChar = 0x20;
    a.tmItalic = w.tmItalic;
    a.tmUnderlined = w.tmUnderlined;
    a.tmStruckOut = w.tmStruckOut;
    a.tmPitchAndFamily = w.tmPitchAndFamily;
    a.tmCharSet = w.tmCharSet;
    a.ntmFlags = w.ntmFlags;
    a.ntmSizeEM = w.ntmSizeEM;
    a.ntmCellHeight = w.ntmCellHeight;
    a.ntmAvgWidth = w.ntmAvgWidth;
    to.ntmFontSig = from.ntmFontSig;
}

std::u32string face_name_of(const WCHAR* name) {
    std::size_t length = 0;
    while (length < LF_FACESIZE && name[length] != 0) ++length;
    return text::decode_utf16(name, length);
}

}  // namespace

extern "C" {

int WINAPI EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW callback, LPARAM data, DWORD) {
    if (!font || !callback) return fail(ERROR_INVALID_PARAMETER, 0);
    std::vector<Listed> faces;
    try {
        if (!faces_to_list(dc, face_name_of(font->lfFaceName), faces)) return fail(ERROR_INVALID_HANDLE, 0);
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
    int result = 1;
    for (const Listed& face : faces) {
        result = callback(&face.font.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&face.metrics),
                          TRUETYPE_FONTTYPE, data);
        if (result == 0) break;
    }
    return result;
}

int WINAPI EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD) {
    if (!font || !callback) return fail(ERROR_INVALID_PARAMETER, 0);
    std::vector<Listed> faces;
    try {
        std::size_t length = 0;
        while (length < LF_FACESIZE && font->lfFaceName[length] != 0) ++length;
        if (!faces_to_list(dc, text::decode_utf8(font->lfFaceName, length), faces)) {
            return fail(ERROR_INVALID_HANDLE, 0);
        }
    } catch (const std::bad_alloc&) {
        return fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
    int result = 1;
    for (const Listed& face : faces) {
        ENUMLOGFONTEXA narrow_font{};
        std::memcpy(&narrow_font.elfLogFont, &face.font.elfLogFont, offsetof(LOGFONTW, lfFaceName));
        narrow(face.font.elfLogFont.lfFaceName, narrow_font.elfLogFont.lfFaceName);
        narrow(face.font.elfFullName, narrow_font.elfFullName);
        narrow(face.font.elfStyle, narrow_font.elfStyle);
        narrow(face.font.elfScript, narrow_font.elfScript);
        NEWTEXTMETRICEXA narrow_metrics_ex{};
        narrow_metrics(face.metrics, narrow_metrics_ex);
        result = callback(&narrow_font.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&narrow_metrics_ex),
                          TRUETYPE_FONTTYPE, data);
        if (result == 0) break;
    }
    return result;
}

}  // extern "C"
