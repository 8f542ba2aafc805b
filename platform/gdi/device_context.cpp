/*
 * Making and freeing device contexts: memory DCs (CreateCompatibleDC,
 * DeleteDC) and display DCs for a Drawable (create_display_dc and
 * release_display_dc, the entry points of the user-interface family), and
 * where a DC's drawing lands (target_of).
 *
 * A fresh DC holds BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT, DEFAULT_PALETTE and,
 * for a memory DC, the stock 1x1 monochrome bitmap. Freeing a DC unselects
 * its objects; it deletes none of them.
 * Limits: DeleteDC refuses display DCs (they go back through ReleaseDC, as the
 * platform requires). The stock bitmap is shared by every fresh memory DC, so
 * drawing into it is clipped away: it stays a single 0 bit.
 * Depends on: gdi_objects.h, kernel/last_error.h.
 */
#include <memory>
#include <utility>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

namespace kelvo::gdi {
namespace {

using platform::fail;

// A DC with the default objects and state, entered into the table; null when the table is full.
std::shared_ptr<DeviceContext> make_dc(std::shared_ptr<Drawable> drawable) {
    auto dc = std::make_shared<DeviceContext>();
    dc->drawable = std::move(drawable);
    if (!add_object(dc)) return nullptr;
    select_into(dc->pen, std::static_pointer_cast<Pen>(stock_object(BLACK_PEN)));
    select_into(dc->brush, std::static_pointer_cast<Brush>(stock_object(WHITE_BRUSH)));
    select_into(dc->font, std::static_pointer_cast<Font>(stock_object(SYSTEM_FONT)));
    select_into(dc->palette, std::static_pointer_cast<Palette>(stock_object(DEFAULT_PALETTE)));
    if (dc->is_memory()) select_into(dc->bitmap, stock_bitmap());
    return dc;
}

// Takes a DC out of the table and gives its objects back.
void free_dc(DeviceContext& dc) {
    object_table().remove(dc.handle);
    select_into(dc.pen, std::shared_ptr<Pen>());
    select_into(dc.brush, std::shared_ptr<Brush>());
    select_into(dc.font, std::shared_ptr<Font>());
    select_into(dc.palette, std::shared_ptr<Palette>());
    select_into(dc.bitmap, std::shared_ptr<Bitmap>());
}

}  // namespace

HDC create_display_dc(std::shared_ptr<Drawable> drawable) {
    if (!drawable) return fail(ERROR_INVALID_PARAMETER, static_cast<HDC>(nullptr));
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = make_dc(std::move(drawable));
    if (!dc) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HDC>(nullptr));
    return static_cast<HDC>(dc->handle);
}

bool release_display_dc(HDC handle, const Drawable* drawable) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc || dc->is_memory() || dc->drawable.get() != drawable) return fail(ERROR_INVALID_HANDLE, false);
    free_dc(*dc);
    return true;
}

Target target_of(const DeviceContext& dc) {
    Target target;
    if (dc.drawable) {
        const Canvas canvas = dc.drawable->canvas();
        target.rows = {32, reinterpret_cast<std::uint8_t*>(canvas.row0),
                       canvas.stride * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)), canvas.width,
                       canvas.height};
        target.readable = {canvas.clip_left, canvas.clip_top, canvas.clip_right, canvas.clip_bottom};
        target.writable = target.readable;
        target.notify = dc.drawable.get();
        return target;
    }
    target.rows = dc.bitmap->rows();
    target.readable = {0, 0, dc.bitmap->width, dc.bitmap->height};
    if (!dc.bitmap->stock) target.writable = target.readable;
    return target;
}

Canvas canvas_of(const Target& target) {
    Canvas canvas;
    canvas.row0 = reinterpret_cast<std::uint32_t*>(target.rows.top);
    canvas.stride = target.rows.stride / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    canvas.width = target.rows.width;
    canvas.height = target.rows.height;
    canvas.clip_left = target.writable.left;
    canvas.clip_top = target.writable.top;
    canvas.clip_right = target.writable.right;
    canvas.clip_bottom = target.writable.bottom;
    return canvas;
}

}  // namespace kelvo::gdi

using namespace kelvo::gdi;
using kelvo::platform::fail;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC model) {
    GdiLock lock;
    // Any live DC will do as the model: every DC of the stand-in is 32-bit.
    if (model && !find_dc(model)) return fail(ERROR_INVALID_HANDLE, static_cast<HDC>(nullptr));
    std::shared_ptr<DeviceContext> dc = make_dc(nullptr);
    if (!dc) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HDC>(nullptr));
    return static_cast<HDC>(dc->handle);
}

BOOL WINAPI DeleteDC(HDC handle) {
    GdiLock lock;
    std::shared_ptr<DeviceContext> dc = find_dc(handle);
    if (!dc || !dc->is_memory()) return fail(ERROR_INVALID_HANDLE, FALSE);
    free_dc(*dc);
    return TRUE;
}

}  // extern "C"
