/*
 * Selecting, deleting and identifying GDI objects: GetStockObject,
 * SelectObject, DeleteObject, GetCurrentObject, GetObjectType.
 *
 * Each object counts the DCs it is selected into. DeleteObject refuses an
 * object while that count is not zero (FALSE, ERROR_BUSY, object intact): a
 * brush shared by two DCs goes only once the second DC lets go of it and it
 * is deleted again. A bitmap is selected into one DC at a time, except the
 * stock bitmap, which every fresh memory DC shares.
 * Limits: regions cannot be made here, so none can be selected. Palettes go
 * through SelectPalette, not SelectObject (NULL, ERROR_INVALID_PARAMETER).
 * Bitmaps are selected into memory DCs only.
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Selects a bitmap into a memory DC and returns the one it replaces, or null (last error set).
HGDIOBJ select_bitmap(DeviceContext& dc, const std::shared_ptr<Bitmap>& bitmap) {
    if (!dc.is_memory()) return fail(ERROR_INVALID_PARAMETER, static_cast<HGDIOBJ>(nullptr));
    if (bitmap != dc.bitmap && !bitmap->stock && bitmap->selection_count > 0) {
        return fail(ERROR_BUSY, static_cast<HGDIOBJ>(nullptr));
    }
    HGDIOBJ previous = dc.bitmap->handle;
    select_into(dc.bitmap, bitmap);
    return previous;
}

template <class T>
HGDIOBJ swap_selection(std::shared_ptr<T>& slot, const std::shared_ptr<GdiObject>& object) {
    HGDIOBJ previous = slot->handle;
    select_into(slot, std::static_pointer_cast<T>(object));
    return previous;
}

}  // namespace

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) {
    GdiLock lock;
    std::shared_ptr<GdiObject> object = stock_object(index);
    if (!object) return fail(ERROR_INVALID_PARAMETER, static_cast<HGDIOBJ>(nullptr));
    return object->handle;
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object_handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, static_cast<HGDIOBJ>(nullptr));
    std::shared_ptr<GdiObject> object = object_handle ? object_table().get(object_handle) : nullptr;
    if (!object) return fail(ERROR_INVALID_HANDLE, static_cast<HGDIOBJ>(nullptr));
    switch (object->kind) {
        case ObjectKind::pen: return swap_selection(dc->pen, object);
        case ObjectKind::brush: return swap_selection(dc->brush, object);
        case ObjectKind::font: return swap_selection(dc->font, object);
        case ObjectKind::bitmap: return select_bitmap(*dc, std::static_pointer_cast<Bitmap>(object));
        case ObjectKind::palette: return fail(ERROR_INVALID_PARAMETER, static_cast<HGDIOBJ>(nullptr));
        case ObjectKind::dc: break;
    }
    return fail(ERROR_INVALID_HANDLE, static_cast<HGDIOBJ>(nullptr));
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    GdiLock lock;
    std::shared_ptr<GdiObject> object = handle ? object_table().get(handle) : nullptr;
    if (!object || object->kind == ObjectKind::dc) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (object->stock) return TRUE;
    if (object->selection_count > 0) return fail(ERROR_BUSY, FALSE);
    object_table().remove(handle);
    return TRUE;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc) return fail(ERROR_INVALID_HANDLE, static_cast<HGDIOBJ>(nullptr));
    switch (type) {
        case OBJ_PEN: return dc->pen->handle;
        case OBJ_BRUSH: return dc->brush->handle;
        case OBJ_FONT: return dc->font->handle;
        case OBJ_PAL: return dc->palette->handle;
        // A display DC has no bitmap of its own; it reports the stock one.
        case OBJ_BITMAP: return dc->bitmap ? dc->bitmap->handle : stock_bitmap()->handle;
        default: return fail(ERROR_INVALID_PARAMETER, static_cast<HGDIOBJ>(nullptr));
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
    GdiLock lock;
    std::shared_ptr<GdiObject> object = handle ? object_table().get(handle) : nullptr;
    if (!object) return fail(ERROR_INVALID_HANDLE, DWORD{0});
    switch (object->kind) {
        case ObjectKind::pen: return static_cast<const Pen&>(*object).extended ? OBJ_EXTPEN : OBJ_PEN;
        case ObjectKind::brush: return OBJ_BRUSH;
        case ObjectKind::font: return OBJ_FONT;
        case ObjectKind::palette: return OBJ_PAL;
        case ObjectKind::bitmap: return OBJ_BITMAP;
        case ObjectKind::dc: return static_cast<const DeviceContext&>(*object).is_memory() ? OBJ_MEMDC : OBJ_DC;
    }
    return fail(ERROR_INVALID_HANDLE, DWORD{0});
}

}  // extern "C"
