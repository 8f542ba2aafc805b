// Choosing a decoder by the first bytes of a file.
// Depends on: image_codecs.h.
#include <cstring>

#include "graphics/image/image_codecs.h"

ImageKind sniff_image_kind(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageKind::bmp;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return ImageKind::png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageKind::jpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return ImageKind::gif;
    return ImageKind::unknown;
}

DWORD decode_image(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    switch (sniff_image_kind(data, size)) {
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
