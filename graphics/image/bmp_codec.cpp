// BMP, the platform's own image format, read and written by hand so that both
// builds share it. Reads BITMAPFILEHEADER followed by BITMAPINFOHEADER or its
// longer forms (52- and 56-byte, V4, V5); 1, 4, 8, 16, 24 and 32 bits per pixel,
// BI_RGB and BI_BITFIELDS (BI_ALPHABITFIELDS too), bottom-up and top-down.
// Writes 24-bit bottom-up BI_RGB with a BITMAPINFOHEADER, what every reader takes.
//
// Limits: the run-length (BI_RLE4, BI_RLE8), embedded JPEG/PNG and the old
// 12-byte core header are ERROR_NOT_SUPPORTED. The file header's size field and
// biClrImportant are not relied on (files in the wild get them wrong); every
// other field is checked, and the pixel data is bounded by the real file size.
// A palette index past the palette's end reads as black. A 32-bit BI_RGB
// image is opaque: the platform leaves that byte unused; alpha comes only
// from an alpha mask.
// Depends on: image_codecs.h, image_buffer.h.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "graphics/image/image_codecs.h"

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitfields = 6;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* p, std::uint32_t value) {
    put16(p, value);
    put16(p + 2, value >> 16);
}

// One channel of a bit-field pixel, scaled to 0..255.
class Channel {
public:
    Channel() = default;
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = std::countr_zero(mask);
        max_ = mask >> shift_;
    }
    // A mask must be one run of set bits.
    bool valid() const { return (max_ & (max_ + 1)) == 0; }
    bool present() const { return mask_ != 0; }
    std::uint32_t mask() const { return mask_; }
    unsigned extract(std::uint32_t value) const {
        if (max_ == 0) return 0;
        const std::uint64_t raw = (value & mask_) >> shift_;
        return static_cast<unsigned>((raw * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
};

struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool top_down = false;
    unsigned bits = 0;
    std::uint32_t compression = kRgb;
    Channel red, green, blue, alpha;
    const std::uint8_t* palette = nullptr;
    std::uint32_t palette_count = 0;
    std::size_t stride = 0;
    const std::uint8_t* rows = nullptr;
};

// Reads and checks the headers; the error code of the first field found wrong.
DWORD read_layout(const std::uint8_t* data, std::size_t size, Layout& layout) {
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return ERROR_INVALID_DATA;
    const std::uint32_t pixel_offset = read32(data + 10);
    const std::uint32_t header_size = read32(data + kFileHeaderSize);
    if (header_size == 12 || header_size == 64) return ERROR_NOT_SUPPORTED;
    if (header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 && header_size != 124) {
        return ERROR_INVALID_DATA;
    }
    if (size < kFileHeaderSize + header_size) return ERROR_INVALID_DATA;
    const std::uint8_t* info = data + kFileHeaderSize;
    const auto width = static_cast<std::int32_t>(read32(info + 4));
    const auto height = static_cast<std::int32_t>(read32(info + 8));
    const std::uint16_t planes = read16(info + 12);
    layout.bits = read16(info + 14);
    layout.compression = read32(info + 16);
    const std::uint32_t image_size = read32(info + 20);
    std::uint32_t colors_used = read32(info + 32);

    if (planes != 1 || width <= 0 || height == 0) return ERROR_INVALID_DATA;
    layout.width = width;
    layout.top_down = height < 0;
    layout.height = layout.top_down ? -static_cast<std::int64_t>(height) : height;
    const unsigned bits = layout.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return ERROR_INVALID_DATA;
    switch (layout.compression) {
    case kRgb:
        break;
    case kBitfields:
    case kAlphaBitfields:
        if (bits != 16 && bits != 32) return ERROR_INVALID_DATA;
        break;
    case kRle8:
    case kRle4:
    case kJpeg:
    case kPng:
        // Compressed bitmaps are stored bottom-up only.
        return layout.top_down ? ERROR_INVALID_DATA : ERROR_NOT_SUPPORTED;
    default:
        return ERROR_INVALID_DATA;
    }

    // The masks: inside the longer headers, else just after the 40-byte one.
    std::size_t tables = kFileHeaderSize + header_size;
    if (layout.compression != kRgb) {
        const std::size_t mask_count = layout.compression == kAlphaBitfields ? 4 : 3;
        const std::uint8_t* masks = info + kInfoHeaderSize;
        if (header_size == kInfoHeaderSize) {
            if (size < tables + 4 * mask_count) return ERROR_INVALID_DATA;
            tables += 4 * mask_count;
        }
        layout.red = Channel(read32(masks));
        layout.green = Channel(read32(masks + 4));
        layout.blue = Channel(read32(masks + 8));
        if (mask_count == 4 || header_size >= 56) layout.alpha = Channel(read32(masks + 12));
    } else if (bits == 16) {
        layout.red = Channel(0x7C00);
        layout.green = Channel(0x03E0);
        layout.blue = Channel(0x001F);
    } else if (bits >= 24) {
        layout.red = Channel(0xFF0000);
        layout.green = Channel(0x00FF00);
        layout.blue = Channel(0x0000FF);
    }
    if (bits >= 16) {
        const std::uint32_t limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        const Channel* channels[] = {&layout.red, &layout.green, &layout.blue, &layout.alpha};
        std::uint32_t seen = 0;
        for (const Channel* channel : channels) {
            if (!channel->valid() || (channel->mask() & ~limit) != 0 || (channel->mask() & seen) != 0) {
                return ERROR_INVALID_DATA;
            }
            seen |= channel->mask();
        }
        if (!layout.red.present() && !layout.green.present() && !layout.blue.present()) return ERROR_INVALID_DATA;
    }

    // The palette: biClrUsed entries, or all 2^bits when it is 0.
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        if (colors_used == 0) colors_used = full;
        if (colors_used > full) return ERROR_INVALID_DATA;
        layout.palette_count = colors_used;
    } else if (colors_used > (size - std::min(size, tables)) / 4) {
        // A palette beside true-colour pixels is only a hint, but it must be there.
        return ERROR_INVALID_DATA;
    }
    const std::uint64_t palette_bytes = std::uint64_t{4} * colors_used;
    if (tables + palette_bytes > size) return ERROR_INVALID_DATA;
    layout.palette = data + tables;
    if (pixel_offset < tables + palette_bytes || pixel_offset >= size) return ERROR_INVALID_DATA;

    const DWORD refusal = check_image_size(layout.width, layout.height);
    if (refusal != ERROR_SUCCESS) return refusal;
    const std::uint64_t stride = (static_cast<std::uint64_t>(layout.width) * bits + 31) / 32 * 4;
    const std::uint64_t pixel_bytes = stride * static_cast<std::uint64_t>(layout.height);
    // The last row need not be padded out: some writers end the file there.
    const std::uint64_t needed = pixel_bytes - stride + (static_cast<std::uint64_t>(layout.width) * bits + 7) / 8;
    if (image_size != 0 && image_size < needed) return ERROR_INVALID_DATA;
    if (needed > size - pixel_offset) return ERROR_INVALID_DATA;
    layout.stride = static_cast<std::size_t>(stride);
    layout.rows = data + pixel_offset;
    return ERROR_SUCCESS;
}

std::uint32_t palette_pixel(const Layout& layout, unsigned index) {
    if (index >= layout.palette_count) return 0xFF000000u;
    const std::uint8_t* entry = layout.palette + 4 * static_cast<std::size_t>(index);
    return 0xFF000000u | (static_cast<std::uint32_t>(entry[2]) << 16) | (static_cast<std::uint32_t>(entry[1]) << 8) |
           entry[0];
}

void decode_row(const Layout& layout, const std::uint8_t* source, std::uint32_t* out) {
    const int width = static_cast<int>(layout.width);
    switch (layout.bits) {
    case 1:
    case 4:
    case 8: {
        const unsigned bits = layout.bits;
        const unsigned per_byte = 8 / bits;
        const unsigned value_mask = (1u << bits) - 1;
        for (int x = 0; x < width; ++x) {
            const unsigned byte = source[static_cast<unsigned>(x) / per_byte];
            const unsigned shift = 8 - bits * (static_cast<unsigned>(x) % per_byte + 1);
            out[x] = palette_pixel(layout, (byte >> shift) & value_mask);
        }
        break;
    }
    case 24:
        for (int x = 0; x < width; ++x, source += 3) {
            out[x] = 0xFF000000u | (static_cast<std::uint32_t>(source[2]) << 16) |
                     (static_cast<std::uint32_t>(source[1]) << 8) | source[0];
        }
        break;
    default: {
        const bool wide = layout.bits == 32;
        const bool has_alpha = layout.alpha.present();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = wide ? read32(source + 4 * x) : read16(source + 2 * x);
            const unsigned alpha = has_alpha ? layout.alpha.extract(value) : 255;
            out[x] = premultiplied_pixel(layout.red.extract(value), layout.green.extract(value),
                                         layout.blue.extract(value), alpha);
        }
        break;
    }
    }
}

}  // namespace

DWORD decode_bmp(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    Layout layout;
    DWORD refusal = read_layout(data, size, layout);
    if (refusal != ERROR_SUCCESS) return refusal;
    ImageBuffer image;
    refusal = allocate_image(image, layout.width, layout.height);
    if (refusal != ERROR_SUCCESS) return refusal;
    for (int y = 0; y < image.height; ++y) {
        const int source_row = layout.top_down ? y : image.height - 1 - y;
        decode_row(layout, layout.rows + static_cast<std::size_t>(source_row) * layout.stride, image.row(y));
    }
    out = std::move(image);
    return ERROR_SUCCESS;
}

DWORD encode_bmp(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::vector<std::uint8_t>& out) {
    if (check_image_size(width, height) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::uint64_t pixel_bytes = static_cast<std::uint64_t>(row_bytes) * static_cast<std::uint64_t>(height);
    const std::size_t headers = kFileHeaderSize + kInfoHeaderSize;
    // The size fields are 32 bits wide.
    if (pixel_bytes + headers > 0xFFFFFFFFu) return ERROR_NOT_SUPPORTED;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.assign(headers + static_cast<std::size_t>(pixel_bytes), 0);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    std::uint8_t* p = bytes.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(bytes.size()));
    put32(p + 10, static_cast<std::uint32_t>(headers));
    std::uint8_t* info = p + kFileHeaderSize;
    put32(info, kInfoHeaderSize);
    put32(info + 4, static_cast<std::uint32_t>(width));
    put32(info + 8, static_cast<std::uint32_t>(height));
    put16(info + 12, 1);
    put16(info + 14, 24);
    put32(info + 16, kRgb);
    put32(info + 20, static_cast<std::uint32_t>(pixel_bytes));
    // 72 dots per inch, in pixels per metre.
    put32(info + 24, 2835);
    put32(info + 28, 2835);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
        std::uint8_t* row = p + headers + static_cast<std::size_t>(y) * row_bytes;
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = static_cast<std::uint8_t>(source[x]);
            row[1] = static_cast<std::uint8_t>(source[x] >> 8);
            row[2] = static_cast<std::uint8_t>(source[x] >> 16);
        }
    }
    out = std::move(bytes);
    return ERROR_SUCCESS;
}
