/*
 * Making brushes: CreateSolidBrush, CreateHatchBrush, CreatePatternBrush and
 * CreateBrushIndirect (BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN,
 * BS_DIBPATTERN, BS_DIBPATTERNPT).
 *
 * Pattern brushes keep their own copy of the pattern, so the bitmap or memory
 * block they came from may be changed or freed afterwards. A 1-bit pattern
 * bitmap is kept as bits (drawn later in the DC's text colour for 0 and its
 * background colour for 1); a 32-bit one and packed DIBs keep their colours.
 * BS_DIBPATTERN reads the packed DIB through GlobalLock and checks its sizes
 * against GlobalSize.
 * Limits: BS_INDEXED, BS_PATTERN8X8, BS_DIBPATTERN8X8 and DIB_PAL_COLORS
 * patterns are ERROR_NOT_SUPPORTED; packed DIBs as packed_dib.h describes.
 * BS_DIBPATTERNPT cannot know the size of the memory it points to and trusts
 * the header.
 * Depends on: gdi_objects.h, hatch.h, packed_dib.h, kernel/last_error.h,
 * the kernel's global memory calls.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/hatch.h"
#include "platform/gdi/packed_dib.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Copies a bitmap's pixels into a pattern; false when there is no memory for it.
bool copy_bitmap(const Bitmap& bitmap, Pattern& pattern) {
    const PixelRows rows = bitmap.rows();
    const auto count = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    pattern.width = bitmap.width;
    pattern.height = bitmap.height;
    pattern.monochrome = bitmap.bits_per_pixel == 1;
    try {
        if (pattern.monochrome) {
            pattern.bits.resize(count);
        } else {
            pattern.pixels.resize(count);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t index = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x, ++index) {
            if (pattern.monochrome) {
                pattern.bits[index] = rows.get_bit(x, y);
            } else {
                pattern.pixels[index] = rows.get(x, y);
            }
        }
    }
    return true;
}

// Enters a finished brush into the table and returns its handle, or NULL.
HBRUSH enter(const std::shared_ptr<Brush>& brush) {
    if (!add_object(brush)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HBRUSH>(nullptr));
    return static_cast<HBRUSH>(brush->handle);
}

HBRUSH make_simple_brush(UINT style, COLORREF color, ULONG_PTR hatch) {
    auto brush = std::make_shared<Brush>();
    brush->logical = {style, color, hatch};
    return enter(brush);
}

HBRUSH make_pattern_brush(HBITMAP handle) {
    std::shared_ptr<Bitmap> bitmap = find_object<Bitmap>(handle, ObjectKind::bitmap);
    if (!bitmap) return fail(ERROR_INVALID_HANDLE, static_cast<HBRUSH>(nullptr));
    auto brush = std::make_shared<Brush>();
    brush->logical = {BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(handle)};
    if (!copy_bitmap(*bitmap, brush->pattern)) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<HBRUSH>(nullptr));
    return enter(brush);
}

// A brush from a packed DIB of `size` bytes at `data`.
HBRUSH make_dib_brush(const LOGBRUSH& description, const void* data, std::size_t size) {
    auto brush = std::make_shared<Brush>();
    brush->logical = description;
    if (DWORD error = read_packed_dib(static_cast<const std::uint8_t*>(data), size, brush->pattern)) {
        return fail(error, static_cast<HBRUSH>(nullptr));
    }
    return enter(brush);
}

HBRUSH make_dib_brush_from_global(const LOGBRUSH& description) {
    auto memory = reinterpret_cast<HGLOBAL>(description.lbHatch);
    const SIZE_T size = memory ? GlobalSize(memory) : 0;
    const void* data = size ? GlobalLock(memory) : nullptr;
    if (!data) return fail(ERROR_INVALID_HANDLE, static_cast<HBRUSH>(nullptr));
    HBRUSH brush = make_dib_brush(description, data, size);
    // NOTE: GlobalUnlock reports the lock count reaching zero through the last
    // error; the brush's own error (or success) is what the caller must see.
    const DWORD error = GetLastError();
    GlobalUnlock(memory);
    SetLastError(error);
    return brush;
}

}  // namespace

extern "C" {

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    GdiLock lock;
    return make_simple_brush(BS_SOLID, color, 0);
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
    GdiLock lock;
    if (hatch < 0 || !is_hatch_kind(static_cast<ULONG_PTR>(hatch))) {
        return fail(ERROR_INVALID_PARAMETER, static_cast<HBRUSH>(nullptr));
    }
    return make_simple_brush(BS_HATCHED, color, static_cast<ULONG_PTR>(hatch));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
    GdiLock lock;
    return make_pattern_brush(bitmap);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* description) {
    GdiLock lock;
    if (!description) return fail(ERROR_INVALID_PARAMETER, static_cast<HBRUSH>(nullptr));
    switch (description->lbStyle) {
        case BS_SOLID: return make_simple_brush(BS_SOLID, description->lbColor, 0);
        case BS_NULL: return make_simple_brush(BS_NULL, 0, 0);
        case BS_HATCHED:
            if (!is_hatch_kind(description->lbHatch)) {
                return fail(ERROR_INVALID_PARAMETER, static_cast<HBRUSH>(nullptr));
            }
            return make_simple_brush(BS_HATCHED, description->lbColor, description->lbHatch);
        case BS_PATTERN: return make_pattern_brush(reinterpret_cast<HBITMAP>(description->lbHatch));
        case BS_DIBPATTERN:
        case BS_DIBPATTERNPT:
            if (description->lbColor != DIB_RGB_COLORS) {
                return fail(description->lbColor == DIB_PAL_COLORS ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER,
                            static_cast<HBRUSH>(nullptr));
            }
            if (description->lbStyle == BS_DIBPATTERN) return make_dib_brush_from_global(*description);
            return make_dib_brush(*description, reinterpret_cast<const void*>(description->lbHatch),
                                  std::numeric_limits<std::size_t>::max());
        case BS_INDEXED:
        case BS_PATTERN8X8:
        case BS_DIBPATTERN8X8: return fail(ERROR_NOT_SUPPORTED, static_cast<HBRUSH>(nullptr));
        default: return fail(ERROR_INVALID_PARAMETER, static_cast<HBRUSH>(nullptr));
    }
}

}  // extern "C"
