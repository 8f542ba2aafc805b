/*
 * CreateFontIndirectA/W and CreateFontA/W. A font keeps its description as a
 * LOGFONTW (the narrow calls' face name decoded from UTF-8, the stand-in's
 * multibyte code page) and is realized (text/realized_font.h) the first time
 * text is drawn or measured with it.
 *
 * Any values are accepted, as on the platform: heights of any size and sign,
 * unknown faces and weights are resolved when the font is realized. A face
 * name is read up to its terminator or LF_FACESIZE - 1 units, whichever
 * comes first, and never beyond.
 * Depends on: gdi_objects.h, text/realized_font.h, text/unicode_text.h,
 * kernel/last_error.h.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/realized_font.h"
#include "platform/gdi/text/unicode_text.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace kelvo::gdi {

text::RealizedFont& realized_font(Font& font) {
    if (!font.realized) font.realized = text::realize(font.logical);
    return *font.realized;
}

}  // namespace kelvo::gdi

namespace {

template <class Unit>
std::size_t bounded_length(const Unit* name) {
    std::size_t length = 0;
    while (length < LF_FACESIZE - 1 && name[length] != 0) ++length;
    return length;
}

// The LOGFONTW for a LOGFONTA: the same values, the face name decoded from UTF-8.
LOGFONTW widened(const LOGFONTA& narrow) {
    LOGFONTW wide{};
    std::memcpy(&wide, &narrow, offsetof(LOGFONTA, lfFaceName));
    const std::u16string name =
        kelvo::gdi::text::encode_utf16(kelvo::gdi::text::decode_utf8(narrow.lfFaceName, bounded_length(narrow.lfFaceName)));
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), wide.lfFaceName);
    return wide;
}

HFONT make_font(const LOGFONTW& description) {
    auto font = std::make_shared<Font>();
    font->logical = description;
    const std::size_t length = bounded_length(description.lfFaceName);
    std::fill(font->logical.lfFaceName + length, font->logical.lfFaceName + LF_FACESIZE, WCHAR{0});
    if (!add_object(font)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HFONT>(nullptr));
    return static_cast<HFONT>(font->handle);
}

LOGFONTW described(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                   DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision,
                   DWORD quality, DWORD pitch_and_family) {
    LOGFONTW description{};
    description.lfHeight = height;
    description.lfWidth = width;
    description.lfEscapement = escapement;
    description.lfOrientation = orientation;
    description.lfWeight = weight;
    description.lfItalic = static_cast<BYTE>(italic);
    description.lfUnderline = static_cast<BYTE>(underline);
    description.lfStrikeOut = static_cast<BYTE>(strike_out);
    description.lfCharSet = static_cast<BYTE>(char_set);
    description.lfOutPrecision = static_cast<BYTE>(out_precision);
    description.lfClipPrecision = static_cast<BYTE>(clip_precision);
    description.lfQuality = static_cast<BYTE>(quality);
    description.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    return description;
}

}  // namespace

extern "C" {

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    GdiLock lock;
    if (!description) return fail(ERROR_INVALID_PARAMETER, static_cast<HFONT>(nullptr));
    return make_font(widened(*description));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* description) {
    GdiLock lock;
    if (!description) return fail(ERROR_INVALID_PARAMETER, static_cast<HFONT>(nullptr));
    return make_font(*description);
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision,
                         DWORD quality, DWORD pitch_and_family, LPCSTR face) {
    GdiLock lock;
    const LOGFONTW values = described(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                      char_set, out_precision, clip_precision, quality, pitch_and_family);
    LOGFONTA description{};
    std::memcpy(&description, &values, offsetof(LOGFONTA, lfFaceName));
    if (face) std::memcpy(description.lfFaceName, face, bounded_length(face));
    return make_font(widened(description));
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision,
                         DWORD quality, DWORD pitch_and_family, LPCWSTR face) {
    GdiLock lock;
    LOGFONTW description = described(height, width, escapement, orientation, weight, italic, underline, strike_out,
                                     char_set, out_precision, clip_precision, quality, pitch_and_family);
    if (face) std::copy_n(face, bounded_length(face), description.lfFaceName);
    return make_font(description);
}

}  // extern "C"
