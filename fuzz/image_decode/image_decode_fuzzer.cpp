// Fuzzes the image decoders with whole files: the format is chosen by the
// first bytes as load_image chooses it, so one target reaches BMP, PNG, JPEG
// and GIF. A decoded image must have the size it claims and pixels that can
// all be read.
// Depends on: graphics/image/image_codecs.h.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/image/image_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageBuffer image;
    if (decode_image(data, size, image) != ERROR_SUCCESS) {
        if (image.pixels) std::abort();  // a refusal leaves the output as it was
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || check_image_size(image.width, image.height) != ERROR_SUCCESS) {
        std::abort();
    }
    std::uint32_t sum = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) sum += row[x];
    }
    // Every word read, so that the sanitizers see an unwritten one.
    volatile std::uint32_t keep = sum;
    (void)keep;
    return 0;
}
