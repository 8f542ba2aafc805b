// Choosing a decoder by the first bytes of a file, and refusing a file whose
// header declares an image over kMaxImageBytes before any decoder (ours or
// the platform's, which would allocate first) sees it.
// Depends on: image_codecs.h.
#include <cstring>

#include "graphics/image/image_codecs.h"

namespace {

std::uint32_t big_endian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

// The size a file's header declares, width then height; zero when it is not found.
void declared_size(ImageKind kind, const std::uint8_t* data, std::size_t size, std::int64_t& width,
                   std::int64_t& height) {
    width = height = 0;
    if (kind == ImageKind::png && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        width = big_endian(data + 16, 4);
        height = big_endian(data + 20, 4);
    } else if (kind == ImageKind::gif && size >= 10) {
        width = data[6] | data[7] << 8;
        height = data[8] | data[9] << 8;
    } else if (kind == ImageKind::jpeg) {
        // Markers with lengths up to the frame header (SOF0..SOF15 but DHT, JPG and DAC), or the scan.
        std::size_t at = 2;
        while (at + 4 <= size && data[at] == 0xFF) {
            const std::uint8_t marker = data[at + 1];
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker == 0xDA) return;
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame && at + 9 <= size) {
                height = big_endian(data + at + 5, 2);
                width = big_endian(data + at + 7, 2);
                return;
            }
            at += 2 + big_endian(data + at + 2, 2);
        }
    }
}

}  // namespace

ImageKind sniff_image_kind(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageKind::bmp;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return ImageKind::png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageKind::jpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return ImageKind::gif;
    return ImageKind::unknown;
}

DWORD decode_image(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    const ImageKind kind = sniff_image_kind(data, size);
    std::int64_t width = 0;
    std::int64_t height = 0;
    declared_size(kind, data, size, width, height);
    if (check_image_size(width, height) == ERROR_NOT_ENOUGH_MEMORY) return ERROR_NOT_ENOUGH_MEMORY;
    switch (kind) {
    case ImageKind::bmp:
        return decode_bmp(data, size, out);
    case ImageKind::png:
        return decode_png(data, size, out);
    case ImageKind::jpeg:
        return decode_jpeg(data, size, out);
    case ImageKind::gif:
        return decode_gif(data, size, out);
    case ImageKind::unknown:
        break;
    }
    return ERROR_INVALID_DATA;
}
