/*
 * GetObjectA and GetObjectW: an object's description, as BITMAP, LOGPEN,
 * LOGBRUSH, LOGFONTA (GetObjectA: the face name in UTF-8, cut at a whole
 * character) or LOGFONTW (GetObjectW) or, for a palette, its WORD entry count; a pen made by ExtCreatePen as an
 * EXTLOGPEN whose size is that of its style entries (none: the structure up
 * to its entries).
 *
 * A NULL buffer asks for the size needed. A buffer smaller than that size is
 * refused (0, ERROR_INSUFFICIENT_BUFFER) rather than filled in part.
 * Limits: no DIBSECTION form for DIB sections; DCs have no description
 * (0, ERROR_INVALID_HANDLE).
 * Depends on: gdi_objects.h, text/unicode_text.h, kernel/last_error.h.
 */
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/unicode_text.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

BITMAP describe(const Bitmap& bitmap) {
    BITMAP description{};
    description.bmType = 0;
    description.bmWidth = bitmap.width;
    description.bmHeight = bitmap.height;
    description.bmWidthBytes = static_cast<LONG>(bitmap.row_bytes);
    description.bmPlanes = 1;
    description.bmBitsPixel = static_cast<WORD>(bitmap.bits_per_pixel);
    description.bmBits = bitmap.dib_section ? bitmap.storage.get() : nullptr;
    return description;
}

// Copies `value` to the caller's buffer, or reports its size when the buffer is NULL.
template <class T>
int hand_out(const T& value, int size, void* buffer) {
    constexpr int needed = static_cast<int>(sizeof(T));
    if (!buffer) return needed;
    if (size < needed) return fail(size < 0 ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER, 0);
    std::memcpy(buffer, &value, sizeof(T));
    return needed;
}

// The EXTLOGPEN of a pen from ExtCreatePen, with its entries, into the caller's buffer.
int hand_out_extended(const Pen& pen, int size, void* buffer) {
    const std::size_t needed = offsetof(EXTLOGPEN, elpStyleEntry) + pen.style_entries.size() * sizeof(DWORD);
    if (!buffer) return static_cast<int>(needed);
    if (size < 0 || static_cast<std::size_t>(size) < needed) {
        return fail(size < 0 ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER, 0);
    }
    EXTLOGPEN head{};
    head.elpPenStyle = pen.extended_style;
    head.elpWidth = pen.extended_width;
    head.elpBrushStyle = pen.brush.lbStyle;
    head.elpColor = pen.brush.lbColor;
    head.elpHatch = pen.brush.lbHatch;
    head.elpNumEntries = static_cast<DWORD>(pen.style_entries.size());
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::memcpy(bytes, &head, offsetof(EXTLOGPEN, elpStyleEntry));
    if (!pen.style_entries.empty()) {
        std::memcpy(bytes + offsetof(EXTLOGPEN, elpStyleEntry), pen.style_entries.data(),
                    pen.style_entries.size() * sizeof(DWORD));
    }
    return static_cast<int>(needed);
}

int describe_pen(const Pen& pen, int size, void* buffer) {
    return pen.extended ? hand_out_extended(pen, size, buffer) : hand_out(pen.logical, size, buffer);
}

LOGFONTA narrowed(const LOGFONTW& wide) {
    LOGFONTA narrow{};
    std::memcpy(&narrow, &wide, offsetof(LOGFONTW, lfFaceName));
    std::size_t length = 0;
    while (length < LF_FACESIZE && wide.lfFaceName[length] != 0) ++length;
    std::string name;
    for (char32_t c : kelvo::gdi::text::decode_utf16(wide.lfFaceName, length)) {
        const std::string encoded = kelvo::gdi::text::encode_utf8(std::u32string(1, c));
        if (name.size() + encoded.size() > LF_FACESIZE - 1) break;
        name += encoded;
    }
    std::memcpy(narrow.lfFaceName, name.data(), name.size());
    return narrow;
}

// The description of an object of any kind; `font` says how a font is described.
template <class FontDescription>
int describe_object(HANDLE handle, int size, LPVOID buffer, FontDescription font) {
    std::shared_ptr<GdiObject> object = handle ? object_table().get(handle) : nullptr;
    if (!object) return fail(ERROR_INVALID_HANDLE, 0);
    switch (object->kind) {
        case ObjectKind::pen: return describe_pen(static_cast<const Pen&>(*object), size, buffer);
        case ObjectKind::brush: return hand_out(static_cast<const Brush&>(*object).logical, size, buffer);
        case ObjectKind::font: return hand_out(font(static_cast<const Font&>(*object).logical), size, buffer);
        case ObjectKind::palette: return hand_out(static_cast<const Palette&>(*object).entries, size, buffer);
        case ObjectKind::bitmap: return hand_out(describe(static_cast<const Bitmap&>(*object)), size, buffer);
        case ObjectKind::dc: break;
    }
    return fail(ERROR_INVALID_HANDLE, 0);
}

}  // namespace

extern "C" {

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    GdiLock lock;
    return describe_object(handle, size, buffer, narrowed);
}

int WINAPI GetObjectW(HANDLE handle, int size, LPVOID buffer) {
    GdiLock lock;
    return describe_object(handle, size, buffer, [](const LOGFONTW& wide) { return wide; });
}

}  // extern "C"
