// The size check every decoder makes before it allocates, and the allocation.
// Depends on: image_buffer.h.
#include "graphics/image/image_buffer.h"

#include <new>

DWORD check_image_size(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return ERROR_INVALID_DATA;
    // Each side is checked alone first, so that the product cannot overflow.
    if (width > static_cast<std::int64_t>(kMaxImageBytes / 4) || height > static_cast<std::int64_t>(kMaxImageBytes / 4)) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    return bytes > kMaxImageBytes ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS;
}

DWORD allocate_image(ImageBuffer& image, std::int64_t width, std::int64_t height) {
    const DWORD refusal = check_image_size(width, height);
    if (refusal != ERROR_SUCCESS) return refusal;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
    if (!pixels) return ERROR_NOT_ENOUGH_MEMORY;
    image.pixels = std::move(pixels);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return ERROR_SUCCESS;
}
