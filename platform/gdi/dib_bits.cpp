/*
 * GetDIBits and SetDIBits: a bitmap's rows copied out as a device-independent
 * bitmap, and a DIB's rows copied into a bitmap.
 *
 * GetDIBits with no buffer completes the caller's header: from the bitmap
 * itself when biBitCount is 0 (without a colour table), otherwise biSizeImage
 * for the format asked for (and the colour table, below). With a buffer it
 * copies `lines` scan lines from scan line `start` into it, the first buffer
 * row being scan line `start`; SetDIBits reads the buffer alike. Scan lines
 * count from the bottom of a bottom-up DIB (positive biHeight) and from the
 * top of a top-down one, as on the platform. The DIB and the bitmap share
 * their top-left pixel; DIB pixels that fall outside the bitmap are left
 * untouched (GetDIBits; a row it writes whole has its padding zeroed) or
 * dropped (SetDIBits). GetDIBits does not count the
 * rows outside the bitmap; SetDIBits counts every scan line it was given
 * within the DIB. A bitmap selected into a DC can be read and written; the
 * DC argument is only checked.
 * Formats: those of dib_format.h. A paletted DIB GetDIBits writes gets the
 * platform's default table for its bit count (dib_format.h), each pixel the
 * nearest entry; a 1-bit bitmap reads as black (0) and white (1), and a
 * colour written into one becomes the nearer of the two.
 * Failures return 0: invalid handles (ERROR_INVALID_HANDLE); no header;
 * headers dib_format.h refuses; no scan line of the range within the image
 * (ERROR_INVALID_PARAMETER). Nothing is written on failure.
 * Depends on: gdi_objects.h, dib_format.h, kernel/last_error.h.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using namespace kelvo::gdi;
using kelvo::platform::fail;

namespace {

// Writes the colour table of a paletted format after the header.
void write_table(BITMAPINFO& info, const DibFormat& format) {
    // NOTE: the table follows the header at biSize bytes, past the one entry BITMAPINFO declares.
    auto* out = reinterpret_cast<std::uint8_t*>(&info) + info.bmiHeader.biSize;
    for (std::size_t i = 0; i < format.table_size; ++i) {
        const std::uint32_t pixel = format.table[i];
        const RGBQUAD entry{static_cast<BYTE>(pixel), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel >> 16), 0};
        std::memcpy(out + i * sizeof entry, &entry, sizeof entry);
    }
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

// The first `width` pixels of bitmap row `y` as pixel words.
void read_row(const PixelRows& source, int y, int width, std::uint32_t* out) {
    if (source.bits_per_pixel == 32) {
        std::memcpy(out, source.row(y), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        return;
    }
    for (int x = 0; x < width; ++x) out[x] = source.get(x, y);
}

// Writes `width` pixel words into bitmap row `y`.
void write_row(const PixelRows& target, int y, int width, const std::uint32_t* pixels) {
    if (target.bits_per_pixel == 32) {
        std::memcpy(target.row(y), pixels, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        return;
    }
    for (int x = 0; x < width; ++x) target.put_bit(x, y, nearest_mono_bit(pixels[x]));
}

// The bitmap row of a scan line, or -1 when the scan line lies below the bitmap.
int bitmap_row(const DibLayout& layout, std::uint64_t scan, const Bitmap& bitmap) {
    const auto scan_line = static_cast<int>(scan);
    const int y = layout.bottom_up ? layout.height - 1 - scan_line : scan_line;
    return y < bitmap.height ? y : -1;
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
    auto format = std::make_unique<DibFormat>();
    if (DWORD error = read_dib_format(*info, usage, *format)) return fail(error, 0);
    use_default_table(*format);
    const DibLayout& layout = format->layout;
    if (!bits) {
        header.biSizeImage = static_cast<DWORD>(layout.image_bytes);
        write_table(*info, *format);
        return bitmap->height;
    }

    const PixelRows source = bitmap->rows();
    const int width = std::min(layout.width, bitmap->width);
    const auto end = std::min<std::uint64_t>(std::uint64_t{start} + lines, static_cast<std::uint64_t>(layout.height));
    auto* out = static_cast<std::uint8_t*>(bits);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    int copied = 0;
    for (std::uint64_t scan = start; scan < end; ++scan) {
        const int y = bitmap_row(layout, scan, *bitmap);
        if (y < 0) continue;
        read_row(source, y, width, pixels.data());
        std::uint8_t* row = out + (scan - start) * layout.row_bytes;
        // A row the bitmap covers whole is written whole, its padding zero.
        if (width == layout.width) std::memset(row, 0, layout.row_bytes);
        encode_dib_row(*format, pixels.data(), pixels.size(), row);
        ++copied;
    }
    if (copied == 0) return fail(ERROR_INVALID_PARAMETER, 0);
    write_table(*info, *format);
    return copied;
}

int WINAPI SetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
    GdiLock lock;
    std::shared_ptr<Bitmap> bitmap = find_object<Bitmap>(handle, ObjectKind::bitmap);
    if ((dc && !find_dc(dc)) || !bitmap) return fail(ERROR_INVALID_HANDLE, 0);
    if (!info || !bits) return fail(ERROR_INVALID_PARAMETER, 0);
    auto format = std::make_unique<DibFormat>();
    if (DWORD error = read_dib_format(*info, usage, *format)) return fail(error, 0);
    const DibLayout& layout = format->layout;
    const auto end = std::min<std::uint64_t>(std::uint64_t{start} + lines, static_cast<std::uint64_t>(layout.height));
    if (start >= end) return fail(ERROR_INVALID_PARAMETER, 0);

    const PixelRows target = bitmap->rows();
    const int width = std::min(layout.width, bitmap->width);
    const auto* in = static_cast<const std::uint8_t*>(bits);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    for (std::uint64_t scan = start; scan < end; ++scan) {
        const int y = bitmap_row(layout, scan, *bitmap);
        if (y < 0) continue;
        decode_dib_row(*format, in + (scan - start) * layout.row_bytes, 0, pixels.size(), pixels.data());
        write_row(target, y, width, pixels.data());
    }
    return static_cast<int>(end - start);
}

}  // extern "C"
