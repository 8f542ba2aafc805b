/*
 * SelectPalette and RealizePalette. Every surface of the stand-in is 32-bit,
 * so a palette changes no colour: DCs keep track of the selected one (the
 * stock DEFAULT_PALETTE to begin with) and realising it maps no entries.
 * Limits: no palettes can be made here, so DEFAULT_PALETTE is the only one.
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

extern "C" {

HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette_handle, BOOL /*force_background*/) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    std::shared_ptr<Palette> palette = find_object<Palette>(palette_handle, ObjectKind::palette);
    if (!dc || !palette) return fail(ERROR_INVALID_HANDLE, static_cast<HPALETTE>(nullptr));
    auto previous = static_cast<HPALETTE>(dc->palette->handle);
    select_into(dc->palette, palette);
    return previous;
}

UINT WINAPI RealizePalette(HDC handle) {
    GdiLock lock;
    if (!find_dc(handle)) return fail(ERROR_INVALID_HANDLE, static_cast<UINT>(GDI_ERROR));
    return 0;
}

}  // extern "C"
