/*
 * GetGuiResources: how many GDI objects and user objects the process holds.
 *
 * GDI objects are the live entries of the GDI object table that the process
 * made (pens, brushes, fonts, palettes, bitmaps, DCs); stock objects belong
 * to the system and are left out, as on the platform. User objects are the
 * live windows (the console window among them: the stand-in makes it in the
 * process); the stand-in has no menus, hooks or icons of its own, and its one
 * cursor is shared. A window counts until DestroyWindow has finished with it.
 * The only process is the calling one (GetCurrentProcess()); any other handle
 * is refused with ERROR_INVALID_HANDLE, an unknown flag with
 * ERROR_INVALID_PARAMETER.
 * Unsupported: the peak counts (GR_GDIOBJECTS_PEAK, GR_USEROBJECTS_PEAK), with
 * ERROR_NOT_SUPPORTED.
 * Depends on: window.h, gdi/gdi_objects.h, kernel/process.h, kernel/last_error.h.
 */
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/process.h"
#include "platform/user/window.h"
#include "winuser.h"

extern "C" {

DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags) {
    using kelvo::platform::fail;
    if (process != kelvo::platform::current_process_handle()) return fail(ERROR_INVALID_HANDLE, DWORD{0});
    switch (flags) {
    case GR_GDIOBJECTS:
        return static_cast<DWORD>(
            kelvo::gdi::object_table().count_if([](const kelvo::gdi::GdiObject& object) { return !object.stock; }));
    case GR_USEROBJECTS:
        return static_cast<DWORD>(kelvo::user::window_table().count_if([](const kelvo::user::Window&) { return true; }));
    case GR_GDIOBJECTS_PEAK:
    case GR_USEROBJECTS_PEAK:
        return fail(ERROR_NOT_SUPPORTED, DWORD{0});
    default:
        return fail(ERROR_INVALID_PARAMETER, DWORD{0});
    }
}

}  // extern "C"
