/*
 * Making bitmaps: CreateDIBSection (32-bit DIB sections whose pixel words the
 * program writes directly) and CreateBitmap (1-bit and 32-bit bitmaps).
 *
 * A DIB section keeps the row order its header asks for: top-down for a
 * negative biHeight, bottom-up for a positive one; its pixels start zeroed.
 * CreateBitmap takes rows padded to 16 bits, top row first, as the platform
 * does; NULL bits means all zero. With a zero width or height it returns the
 * stock 1x1 monochrome bitmap, as the platform documents.
 * Limits: DIB sections are 32-bit BI_RGB with DIB_RGB_COLORS only, and never
 * backed by a file-mapping section (ERROR_NOT_SUPPORTED); CreateBitmap makes
 * 1 and 32 bits per pixel in one plane only. Sizes beyond 2^28 pixels are
 * refused (see dib_header.h).
 * Depends on: gdi_objects.h, dib_header.h, kernel/last_error.h.
 */
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gdi/dib_header.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// A zeroed bitmap entered into the table, or null with the last error set.
std::shared_ptr<Bitmap> make_bitmap(int width, int height, int bits_per_pixel, std::size_t row_bytes) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bits_per_pixel = bits_per_pixel;
    bitmap->row_bytes = row_bytes;
    // NOTE: zeroed memory, not new[]: large blocks then come straight from
    // the system without being written, in huge pages where there are some.
    bitmap->storage.reset(
        static_cast<std::uint8_t*>(kelvo::platform::allocate_zeroed(row_bytes * static_cast<std::size_t>(height))));
    if (!bitmap->storage) return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    if (!add_object(bitmap)) return fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    return bitmap;
}

}  // namespace

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD /*offset: only meaningful with a section*/) {
    GdiLock lock;
    if (bits) *bits = nullptr;
    if (dc && !find_dc(dc)) return fail(ERROR_INVALID_HANDLE, static_cast<HBITMAP>(nullptr));
    if (!info) return fail(ERROR_INVALID_PARAMETER, static_cast<HBITMAP>(nullptr));
    if (usage != DIB_RGB_COLORS) {
        return fail(usage == DIB_PAL_COLORS ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER,
                    static_cast<HBITMAP>(nullptr));
    }
    if (section) return fail(ERROR_NOT_SUPPORTED, static_cast<HBITMAP>(nullptr));
    DibLayout layout;
    if (DWORD error = check_dib_header(info->bmiHeader, DibFormats::thirty_two, layout)) {
        return fail(error, static_cast<HBITMAP>(nullptr));
    }

    std::shared_ptr<Bitmap> bitmap = make_bitmap(layout.width, layout.height, 32, layout.row_bytes);
    if (!bitmap) return nullptr;
    bitmap->dib_section = true;
    bitmap->bottom_up = layout.bottom_up;
    if (bits) *bits = bitmap->storage.get();
    return static_cast<HBITMAP>(bitmap->handle);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    GdiLock lock;
    if (width < 0 || height < 0) return fail(ERROR_INVALID_PARAMETER, static_cast<HBITMAP>(nullptr));
    if (width == 0 || height == 0) return static_cast<HBITMAP>(stock_bitmap()->handle);
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) {
        const bool known = planes == 1 && (bits_per_pixel == 4 || bits_per_pixel == 8 || bits_per_pixel == 16 ||
                                           bits_per_pixel == 24);
        return fail(known ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER, static_cast<HBITMAP>(nullptr));
    }
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (columns > kMaxPixels || rows > kMaxPixels || columns * rows > kMaxPixels) {
        return fail(ERROR_INVALID_PARAMETER, static_cast<HBITMAP>(nullptr));
    }

    const int depth = static_cast<int>(bits_per_pixel);
    const std::size_t row_bytes = word_aligned_row_bytes(columns, depth);
    std::shared_ptr<Bitmap> bitmap = make_bitmap(width, height, depth, row_bytes);
    if (!bitmap) return nullptr;
    if (bits) std::memcpy(bitmap->storage.get(), bits, row_bytes * rows);
    return static_cast<HBITMAP>(bitmap->handle);
}

}  // extern "C"
