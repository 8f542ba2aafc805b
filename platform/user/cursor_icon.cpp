/*
 * LoadCursorA and DestroyIcon.
 *
 * The one cursor the stand-in has is the shared arrow (LoadCursorA(NULL,
 * IDC_ARROW)): the same handle every time, never freed; DestroyIcon accepts it
 * and leaves it alive, as shared cursors are on the platform. A POSIX program
 * has no resources, so every other name fails with
 * ERROR_RESOURCE_NAME_NOT_FOUND. No call of the stand-in makes icons
 * (ExtractIconA finds none), so any other handle given to DestroyIcon,
 * NULL included, fails with ERROR_INVALID_HANDLE.
 * Depends on: winuser.h, kernel/last_error.h.
 */
#include "platform/kernel/last_error.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// Its address is the arrow cursor's handle: stable, unique, never NULL.
const char shared_arrow_cursor = 0;

HCURSOR arrow_cursor() { return reinterpret_cast<HCURSOR>(const_cast<char*>(&shared_arrow_cursor)); }

}  // namespace
}  // namespace kelvo::user

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    using kelvo::platform::fail;
    if (!instance && name == IDC_ARROW) return kelvo::user::arrow_cursor();
    return fail(ERROR_RESOURCE_NAME_NOT_FOUND, HCURSOR{nullptr});
}

BOOL WINAPI DestroyIcon(HICON icon) {
    if (icon && icon == kelvo::user::arrow_cursor()) return TRUE;
    return kelvo::platform::fail(ERROR_INVALID_HANDLE, FALSE);
}

}  // extern "C"
