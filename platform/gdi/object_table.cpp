/*
 * The GDI object table, the GDI mutex and the stock objects.
 *
 * All three live in one state record made on first use and never destroyed,
 * so a thread still inside a GDI call while the program exits finds them
 * intact. Stock objects are made with the record and flagged `stock`, which
 * makes DeleteObject leave them alone.
 * Depends on: gdi_objects.h.
 */
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/gdi/gdi_objects.h"

namespace kelvo::gdi {
namespace {

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

std::shared_ptr<GdiObject> make_stock_brush(COLORREF color, UINT style) {
    auto brush = std::make_shared<Brush>();
    brush->logical = {style, color, 0};
    return brush;
}

std::shared_ptr<GdiObject> make_stock_pen(COLORREF color, UINT style) {
    auto pen = std::make_shared<Pen>();
    pen->logical = {style, {1, 0}, color};
    return pen;
}

// NOTE: the platform's stock fonts other than DEFAULT_GUI_FONT are bitmap
// faces, drawn without antialiasing (System in bold); their stand-ins, the
// sans and monospace faces font matching gives those names, are drawn likewise.
std::shared_ptr<GdiObject> make_stock_font(const char* face, LONG height, BYTE pitch, BYTE quality,
                                           LONG weight = FW_NORMAL) {
    auto font = std::make_shared<Font>();
    font->logical.lfHeight = height;
    font->logical.lfWeight = weight;
    font->logical.lfCharSet = DEFAULT_CHARSET;
    font->logical.lfQuality = quality;
    font->logical.lfPitchAndFamily = pitch;
    for (std::size_t i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) font->logical.lfFaceName[i] = static_cast<WCHAR>(face[i]);
    return font;
}

struct GdiState {
    std::mutex mutex;
    platform::HandleTable<GdiObject> table{platform::kGdiHandleTag};
    std::array<std::shared_ptr<GdiObject>, kStockCount> stock{};
    std::shared_ptr<Bitmap> stock_bitmap;

    GdiState() {
        constexpr BYTE kFixedPitch = 1;
        constexpr BYTE kVariablePitch = 2;
        stock[WHITE_BRUSH] = make_stock_brush(RGB(255, 255, 255), BS_SOLID);
        stock[LTGRAY_BRUSH] = make_stock_brush(RGB(192, 192, 192), BS_SOLID);
        stock[GRAY_BRUSH] = make_stock_brush(RGB(128, 128, 128), BS_SOLID);
        stock[DKGRAY_BRUSH] = make_stock_brush(RGB(64, 64, 64), BS_SOLID);
        stock[BLACK_BRUSH] = make_stock_brush(RGB(0, 0, 0), BS_SOLID);
        stock[NULL_BRUSH] = make_stock_brush(RGB(0, 0, 0), BS_NULL);
        stock[WHITE_PEN] = make_stock_pen(RGB(255, 255, 255), PS_SOLID);
        stock[BLACK_PEN] = make_stock_pen(RGB(0, 0, 0), PS_SOLID);
        stock[NULL_PEN] = make_stock_pen(RGB(0, 0, 0), PS_NULL);
        stock[OEM_FIXED_FONT] = make_stock_font("Terminal", 12, kFixedPitch, NONANTIALIASED_QUALITY);
        stock[ANSI_FIXED_FONT] = make_stock_font("Courier", 13, kFixedPitch, NONANTIALIASED_QUALITY);
        stock[ANSI_VAR_FONT] = make_stock_font("MS Sans Serif", 13, kVariablePitch, NONANTIALIASED_QUALITY);
        stock[SYSTEM_FONT] = make_stock_font("System", 16, kVariablePitch, NONANTIALIASED_QUALITY, FW_BOLD);
        stock[DEVICE_DEFAULT_FONT] = make_stock_font("System", 16, kVariablePitch, NONANTIALIASED_QUALITY, FW_BOLD);
        stock[DEFAULT_PALETTE] = std::make_shared<Palette>();
        stock[SYSTEM_FIXED_FONT] = make_stock_font("Fixedsys", 15, kFixedPitch, NONANTIALIASED_QUALITY);
        stock[DEFAULT_GUI_FONT] = make_stock_font("MS Shell Dlg", -11, kVariablePitch, DEFAULT_QUALITY);

        stock_bitmap = std::make_shared<Bitmap>();
        stock_bitmap->width = 1;
        stock_bitmap->height = 1;
        stock_bitmap->bits_per_pixel = 1;
        stock_bitmap->row_bytes = word_aligned_row_bytes(1, 1);
        stock_bitmap->storage.reset(
            static_cast<std::uint8_t*>(kelvo::platform::allocate_zeroed(stock_bitmap->row_bytes)));

        for (auto& object : stock) {
            if (object) enter_stock(object);
        }
        enter_stock(stock_bitmap);
    }

    void enter_stock(const std::shared_ptr<GdiObject>& object) {
        object->stock = true;
        object->handle = table.add(object);
    }
};

GdiState& state() {
    // NOTE: deliberately never destroyed; see the file comment.
    static GdiState* const instance = new GdiState;
    return *instance;
}

}  // namespace

GdiLock::GdiLock() : lock_(state().mutex) {}
GdiLock::GdiLock(std::try_to_lock_t) : lock_(state().mutex, std::try_to_lock) {}
GdiLock::~GdiLock() = default;

platform::HandleTable<GdiObject>& object_table() { return state().table; }

bool add_object(const std::shared_ptr<GdiObject>& object) {
    object->handle = state().table.add(object);
    return object->handle != nullptr;
}

std::shared_ptr<GdiObject> stock_object(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    return state().stock[static_cast<std::size_t>(index)];
}

std::shared_ptr<Bitmap> stock_bitmap() { return state().stock_bitmap; }

}  // namespace kelvo::gdi
