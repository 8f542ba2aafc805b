/*
 * GetDC and ReleaseDC, for windows and for the screen.
 *
 * GetDC(window) gives a display DC (OBJ_DC, 32-bit) drawing into the
 * window's client area; what it draws shows on the window within a few
 * milliseconds, and at once when the DC is released. GetDC(NULL) gives a DC
 * for the screen, which has no pixels of its own: whatever is drawn to it is
 * clipped away and reading it gives nothing. ReleaseDC frees either kind.
 * NOTE: a bad window handle sets ERROR_INVALID_HANDLE here rather than the
 * platform's ERROR_INVALID_WINDOW_HANDLE, as the GDI family's tests of the
 * screen DC expect.
 * Depends on: window.h, window_surface.h, gdi/gdi_objects.h (display DCs), kernel/last_error.h.
 */
#include <memory>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "platform/user/window.h"
#include "platform/user/window_surface.h"
#include "winbase.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

class HeadlessScreen final : public gdi::Drawable {
public:
    gdi::Canvas canvas() override { return {}; }
    void damaged(const RECT&) override {}
};

const std::shared_ptr<gdi::Drawable>& screen() {
    // NOTE: never destroyed, so that a DC released during exit still finds its screen.
    static const auto* const instance = new std::shared_ptr<gdi::Drawable>(std::make_shared<HeadlessScreen>());
    return *instance;
}

std::shared_ptr<Window> window_for_dc(HWND handle) {
    std::shared_ptr<Window> window = window_table().get(handle);
    if (!window) platform::fail(ERROR_INVALID_HANDLE);
    return window;
}

}  // namespace
}  // namespace kelvo::user

extern "C" {

HDC WINAPI GetDC(HWND handle) {
    using namespace kelvo::user;
    if (!handle) return kelvo::gdi::create_display_dc(screen());
    std::shared_ptr<Window> window = window_for_dc(handle);
    return window ? window->surface->get_dc(nullptr) : nullptr;
}

int WINAPI ReleaseDC(HWND handle, HDC dc) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    if (!handle) return kelvo::gdi::release_display_dc(dc, screen().get()) ? 1 : 0;
    std::shared_ptr<Window> window = window_for_dc(handle);
    if (!window) return 0;
    return window->surface->release_dc(dc) ? 1 : fail(ERROR_INVALID_HANDLE, 0);
}

}  // extern "C"
