/*
 * GetObjectA: an object's description, as BITMAP, LOGPEN, LOGBRUSH, LOGFONTA
 * or, for a palette, its WORD entry count.
 *
 * A NULL buffer asks for the size needed. A buffer smaller than that size is
 * refused (0, ERROR_INSUFFICIENT_BUFFER) rather than filled in part.
 * Limits: no DIBSECTION form for DIB sections; DCs have no description
 * (0, ERROR_INVALID_HANDLE).
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <cstring>
#include <memory>

#include "platform/gdi/gdi_objects.h"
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

}  // namespace

extern "C" {

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    GdiLock lock;
    std::shared_ptr<GdiObject> object = handle ? object_table().get(handle) : nullptr;
    if (!object) return fail(ERROR_INVALID_HANDLE, 0);
    switch (object->kind) {
        case ObjectKind::pen: return hand_out(static_cast<const Pen&>(*object).logical, size, buffer);
        case ObjectKind::brush: return hand_out(static_cast<const Brush&>(*object).logical, size, buffer);
        case ObjectKind::font: return hand_out(static_cast<const Font&>(*object).logical, size, buffer);
        case ObjectKind::palette: return hand_out(static_cast<const Palette&>(*object).entries, size, buffer);
        case ObjectKind::bitmap: return hand_out(describe(static_cast<const Bitmap&>(*object)), size, buffer);
        case ObjectKind::dc: break;
    }
    return fail(ERROR_INVALID_HANDLE, 0);
}

}  // extern "C"
