/*
 * CreateFontIndirectA. A font is kept as a copy of its LOGFONTA so that it
 * can be selected, described and deleted like any object.
 * Limits: the stand-in draws no text, so a font never affects pixels.
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

extern "C" {

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    GdiLock lock;
    if (!description) return fail(ERROR_INVALID_PARAMETER, static_cast<HFONT>(nullptr));
    auto font = std::make_shared<Font>();
    font->logical = *description;
    if (!add_object(font)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HFONT>(nullptr));
    return static_cast<HFONT>(font->handle);
}

}  // extern "C"
