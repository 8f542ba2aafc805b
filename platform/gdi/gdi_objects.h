/*
 * The GDI stand-in's objects and device contexts, and the one table that
 * holds them all (pens, brushes, fonts, palettes, bitmaps, DCs).
 *
 * Thread safety: one GDI mutex. Every exported GDI call takes it (GdiLock) on
 * entry and keeps it to the end, so the table's objects, their selection
 * counts and every DC's state are only touched under it; none of their fields
 * need a lock of their own. Helpers in this header expect the caller to hold
 * the lock unless they say otherwise. Pixel memory of a DIB section is also
 * written by the program through the pointer CreateDIBSection hands out,
 * outside the lock, as the platform allows: ordering those writes with GDI
 * calls on other threads is the program's business.
 *
 * Drawing targets: a memory DC draws into the bitmap selected into it; any
 * other DC draws into a Drawable (the screen, later windows), an interface the
 * user-interface family implements and hands to create_display_dc.
 *
 * Depends on: wingdi.h, common/handle_table.h, gdi/raster/raster.h.
 */
#ifndef KELVO_PLATFORM_GDI_GDI_OBJECTS_H
#define KELVO_PLATFORM_GDI_GDI_OBJECTS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <mutex>
#include <vector>

#include "platform/common/handle_table.h"
#include "platform/gdi/pixel_format.h"
#include "platform/gdi/raster/raster.h"
#include "platform/kernel/zeroed_memory.h"
#include "wingdi.h"

namespace kelvo::gdi {

enum class ObjectKind { pen, brush, font, palette, bitmap, dc };

// What every object in the table shares.
struct GdiObject {
    explicit GdiObject(ObjectKind object_kind) : kind(object_kind) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject() = default;

    const ObjectKind kind;
    HGDIOBJ handle = nullptr;  // set when the object enters the table
    bool stock = false;        // stock objects are never deleted
    int selection_count = 0;   // how many DCs hold it selected
};

struct Pen final : GdiObject {
    Pen() : GdiObject(ObjectKind::pen) {}
    LOGPEN logical{};  // lopnWidth.x 0 and 1 both mean a 1-pixel cosmetic pen
    // Made by ExtCreatePen: what it was given, as GetObject describes it.
    // `logical` then holds the same pen's style (PS_NULL for a null brush),
    // width and colour.
    bool extended = false;
    DWORD extended_style = 0;  // type, end cap, join and style bits
    DWORD extended_width = 0;
    LOGBRUSH brush{};
    std::vector<DWORD> style_entries;  // PS_USERSTYLE only
};

// A pixel grid a brush keeps its own copy of, top row first.
struct Pattern {
    int width = 0;
    int height = 0;
    bool monochrome = false;              // bits: 0 draws in the text colour, 1 in the bk colour
    std::vector<std::uint8_t> bits;       // monochrome: one 0/1 value per pixel
    std::vector<std::uint32_t> pixels;    // colour: one pixel word per pixel
};

struct Brush final : GdiObject {
    Brush() : GdiObject(ObjectKind::brush) {}
    LOGBRUSH logical{};  // as created; lbHatch keeps the caller's bitmap or memory handle
    Pattern pattern;     // BS_PATTERN, BS_DIBPATTERN, BS_DIBPATTERNPT
};

namespace text {
class RealizedFont;
}

struct Font final : GdiObject {
    Font() : GdiObject(ObjectKind::font) {}
    LOGFONTW logical{};
    // Made from `logical` when the font is first used for text (font.cpp).
    std::shared_ptr<text::RealizedFont> realized;
};

// The font's face, size and metrics, realized on first use.
text::RealizedFont& realized_font(Font& font);

struct Palette final : GdiObject {
    Palette() : GdiObject(ObjectKind::palette) {}
    WORD entries = 20;  // the default palette's size
};

// A 32-bit or 1-bit bitmap. DIB sections keep the row order their header
// asked for (the program sees the memory); CreateBitmap bitmaps are top-down.
struct Bitmap final : GdiObject {
    Bitmap() : GdiObject(ObjectKind::bitmap) {}

    int width = 0;
    int height = 0;
    int bits_per_pixel = 32;
    std::size_t row_bytes = 0;  // bmWidthBytes
    bool dib_section = false;
    bool bottom_up = false;
    std::unique_ptr<std::uint8_t, platform::ZeroedDeleter> storage;  // row_bytes * height bytes

    // For the screen's drawables (see Drawable::show_from_bitmap): large
    // copies of the bitmap to the screen so far, and whether its pixels will
    // never be the display's to push from.
    int screen_copies = 0;
    bool share_refused = false;
    // Called with the storage as the bitmap goes, before the storage is
    // freed: set by the drawable that made the pixels the display's.
    std::function<void(std::uint8_t*)> before_release;
    bool display_shared() const { return static_cast<bool>(before_release); }

    ~Bitmap() override {
        if (before_release) before_release(storage.get());
    }

    PixelRows rows() const {
        std::uint8_t* first = storage.get();
        const auto stride = static_cast<std::ptrdiff_t>(row_bytes);
        if (bottom_up) return {bits_per_pixel, first + (height - 1) * stride, -stride, width, height};
        return {bits_per_pixel, first, stride, width, height};
    }
};

// Where a display DC's drawing goes. Implemented by the user-interface family
// (the screen, windows). Every call comes with the GDI lock held: they must not
// call back into GDI.
class Drawable {
public:
    virtual ~Drawable() = default;
    // The pixels to draw into, with the clip rectangle of what is visible; zero-sized when there are none.
    virtual Canvas canvas() = 0;
    // Told after a drawing call which device rectangle (half-open) it may have changed.
    virtual void damaged(const RECT& area) = 0;
    // Told by a large drawing call, part by part, that it has finished with
    // `area`: the drawable may show it at once (while the call draws the next
    // part). Unlike damaged(), the area is not reported again at the end.
    virtual void finished_part(const RECT& area) { damaged(area); }
    // Asked by a large copy from a 32-bit bitmap, before it copies: whether
    // the drawable shows `area` straight from the bitmap's pixels (pixel
    // (x, y) from bitmap pixel (x + dx, y + dy)), without waiting for the
    // copy. If so, the call copies the pixels in without reporting them and
    // then calls wait_until_shown(); if not, it copies and reports as usual.
    virtual bool show_from_bitmap(Bitmap& /*source*/, const RECT& /*area*/, int /*dx*/, int /*dy*/) { return false; }
    // Returns once what show_from_bitmap() showed has left the bitmap's
    // pixels (the bitmap may be drawn into again).
    virtual void wait_until_shown() {}
};

inline constexpr XFORM kIdentityTransform = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

struct DeviceContext final : GdiObject {
    DeviceContext() : GdiObject(ObjectKind::dc) {}

    std::shared_ptr<Drawable> drawable;  // display DCs only; null for memory DCs

    // Selected objects; each holds one count of its object's selection_count.
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<Bitmap> bitmap;  // memory DCs only

    int graphics_mode = GM_COMPATIBLE;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretch_mode = BLACKONWHITE;
    POINT brush_origin{0, 0};  // device point where a brush's tile starts
    FLOAT miter_limit = 10.0f;  // any value is kept; below 1 every miter is bevelled
    int poly_fill_mode = ALTERNATE;
    int arc_direction = AD_COUNTERCLOCKWISE;
    COLORREF bk_color = 0xFFFFFF;
    COLORREF text_color = 0;
    POINT position{0, 0};
    XFORM transform = kIdentityTransform;
    UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int text_character_extra = 0;

    bool is_memory() const { return !drawable; }
};

// Holds the GDI mutex for the lifetime of one exported call.
class GdiLock {
public:
    GdiLock();
    // Takes the mutex only if it is free at once (see owns()): for a thread
    // that must never wait for whoever holds it.
    explicit GdiLock(std::try_to_lock_t);
    ~GdiLock();
    bool owns() const { return lock_.owns_lock(); }
    GdiLock(const GdiLock&) = delete;
    GdiLock& operator=(const GdiLock&) = delete;

private:
    std::unique_lock<std::mutex> lock_;
};

platform::HandleTable<GdiObject>& object_table();

// Enters an object into the table and records its handle; false when the table is full.
bool add_object(const std::shared_ptr<GdiObject>& object);

// The live object of the given kind behind a handle, or null.
template <class T>
std::shared_ptr<T> find_object(const void* handle, ObjectKind kind) {
    if (!handle) return nullptr;
    std::shared_ptr<GdiObject> object = object_table().get(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(std::move(object));
}

inline std::shared_ptr<DeviceContext> find_dc(HDC dc) { return find_object<DeviceContext>(dc, ObjectKind::dc); }

// The stock object for a GetStockObject index, or null for an unknown index.
std::shared_ptr<GdiObject> stock_object(int index);
// The 1x1 monochrome bitmap (its one bit 0) that fresh memory DCs hold.
std::shared_ptr<Bitmap> stock_bitmap();

// Makes `object` the DC's selection in `slot`, moving the selection counts.
template <class T>
void select_into(std::shared_ptr<T>& slot, const std::shared_ptr<T>& object) {
    if (slot == object) return;
    if (object) ++object->selection_count;
    if (slot) --slot->selection_count;
    slot = object;
}

// A display DC (OBJ_DC) drawing into `drawable`, with the default objects
// and state. Takes the GDI lock itself. Null (last error set) on failure.
HDC create_display_dc(std::shared_ptr<Drawable> drawable);

// Frees a display DC if it draws into `drawable`; its objects become
// unselected. Takes the GDI lock itself. False when `dc` is not such a DC.
bool release_display_dc(HDC dc, const Drawable* drawable);

// Where a DC's drawing lands for one call: the pixel rows, the rectangles
// that may be read and written (half-open, inside the rows) and who to tell
// about changes.
struct Target {
    PixelRows rows;
    RECT readable{0, 0, 0, 0};
    RECT writable{0, 0, 0, 0};
    Drawable* notify = nullptr;  // null for memory DCs
};
Target target_of(const DeviceContext& dc);

// A 32-bit target as the rasterizer's canvas, clipped to what may be written.
Canvas canvas_of(const Target& target);

}  // namespace kelvo::gdi

#endif
