/*
 * GetDIBits: a bitmap's rows copied out as a device-independent bitmap.
 *
 * With no buffer it completes the caller's header: from the bitmap itself
 * when biBitCount is 0 (without a colour table), otherwise biSizeImage for the
 * format asked for. With a buffer it copies `lines` scan lines from scan line
 * `start` into it, the first buffer row being scan line `start`. Scan lines
 * count from the bottom of a bottom-up DIB (positive biHeight) and from the
 * top of a top-down one, as on the platform. The DIB and the bitmap share
 * their top-left pixel; DIB pixels that fall outside the bitmap are left
 * untouched and rows outside it are not counted. A bitmap selected into a DC
 * can be read; the DC argument is only checked.
 * Output formats: 32-bit BI_RGB and 1-bit BI_RGB (its colour table black and
 * white; a colour pixel becomes whichever of the two is nearer). 1-bit
 * bitmaps read as black (0) and white (1).
 * Limits: see dib_header.h for the formats refused.
 * Depends on: gdi_objects.h, dib_header.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdi/dib_header.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Writes the black-and-white colour table that follows a 1-bit header.
void write_monochrome_table(BITMAPINFO& info) {
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // NOTE: the table follows the header at biSize bytes, past the one entry BITMAPINFO declares.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + info.bmiHeader.biSize, table, sizeof table);
}

// Fills the header from the bitmap, for a caller that asked with biBitCount 0.
void describe_bitmap(const Bitmap& bitmap, BITMAPINFOHEADER& header) {
    header.biWidth = bitmap.width;
    header.biHeight = bitmap.height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitmap.bits_per_pixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(
        dword_aligned_row_bytes(static_cast<std::size_t>(bitmap.width), bitmap.bits_per_pixel) *
        static_cast<std::size_t>(bitmap.height));
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = 0;
    header.biClrImportant = 0;
}

// Copies the first `width` pixels of bitmap row `y` into one DIB row.
void copy_row(const PixelRows& source, int y, int width, std::uint8_t* out, int out_bits) {
    if (out_bits == 32 && source.bits_per_pixel == 32) {
        std::memcpy(out, source.row(y), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        return;
    }
    const PixelRows line{out_bits, out, 0, width, 1};
    for (int x = 0; x < width; ++x) {
        if (out_bits == 32) {
            line.put(x, 0, source.get(x, y));
        } else if (source.bits_per_pixel == 1) {
            line.put_bit(x, 0, source.get_bit(x, y));
        } else {
            line.put_bit(x, 0, nearest_mono_bit(source.get(x, y)));
        }
    }
}

}  // namespace

extern "C" {

int WINAPI GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    GdiLock lock;
    std::shared_ptr<Bitmap> bitmap = find_object<Bitmap>(handle, ObjectKind::bitmap);
    if (!find_dc(dc) || !bitmap) return fail(ERROR_INVALID_HANDLE, 0);
    if (!info) return fail(ERROR_INVALID_PARAMETER, 0);
    if (usage != DIB_RGB_COLORS) return fail(usage == DIB_PAL_COLORS ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER, 0);
    BITMAPINFOHEADER& header = info->bmiHeader;

    if (!bits && header.biBitCount == 0) {
        if (header.biSize < sizeof(BITMAPINFOHEADER)) return fail(ERROR_INVALID_PARAMETER, 0);
        describe_bitmap(*bitmap, header);
        return bitmap->height;
    }
    DibLayout layout;
    if (DWORD error = check_dib_header(header, true, layout)) return fail(error, 0);
    if (!bits) {
        header.biSizeImage = static_cast<DWORD>(layout.image_bytes);
        if (layout.bits_per_pixel == 1) write_monochrome_table(*info);
        return bitmap->height;
    }

    const PixelRows source = bitmap->rows();
    const int width = std::min(layout.width, bitmap->width);
    const auto end = std::min<std::uint64_t>(std::uint64_t{start} + lines, static_cast<std::uint64_t>(layout.height));
    auto* out = static_cast<std::uint8_t*>(bits);
    int copied = 0;
    for (std::uint64_t scan = start; scan < end; ++scan) {
        const auto scan_line = static_cast<int>(scan);
        const int y = layout.bottom_up ? layout.height - 1 - scan_line : scan_line;
        if (y >= bitmap->height) continue;
        copy_row(source, y, width, out + (scan - start) * layout.row_bytes, layout.bits_per_pixel);
        ++copied;
    }
    if (copied == 0) return fail(ERROR_INVALID_PARAMETER, 0);
    if (layout.bits_per_pixel == 1) write_monochrome_table(*info);
    return copied;
}

}  // extern "C"
