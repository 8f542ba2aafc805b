// The public image-file calls: loading an image file into a surface (scaled
// on request), saving a surface or the screen as BMP or PNG, and the text of
// the error codes they leave.
//
// A call that fails returns false, sets the last error, and leaves the
// destination surface as it was: the file is read and decoded (and scaled)
// into memory of our own first, and the surface is only resized and written
// once all of that has succeeded. A success leaves the last error alone, as
// the platform's calls do. Scaling uses HALFTONE stretching, which averages
// the pixels a shrink drops.
// Depends on: graphics.h, image_codecs.h, image_file.h, context_lock.h.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"
#include "graphics/image/image_codecs.h"
#include "graphics/image/image_file.h"

namespace {

bool fail_with(DWORD error) {
    SetLastError(error);
    return false;
}

// Gives `destination` the size and the pixels, or fails leaving it as it was.
bool store_pixels(Surface& destination, const std::uint32_t* pixels, int width, int height) {
    if (destination.width != width || destination.height != height || !destination.bitmap) {
        destination.resize(width, height);
        if (destination.width != width || destination.height != height || !destination.bitmap) {
            return fail_with(ERROR_NOT_ENOUGH_MEMORY);
        }
    }
    GdiFlush();
    std::memcpy(destination.pixels, pixels,
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t));
    return true;
}

// The size asked for: a zero side follows the other by the image's aspect
// ratio (rounded, at least one pixel); both zero is the image's own size.
void requested_size(const ImageBuffer& image, int& width, int& height) {
    if (width == 0 && height == 0) {
        width = image.width;
        height = image.height;
    } else if (width == 0) {
        width = static_cast<int>(std::max<long long>(
            1, (static_cast<long long>(height) * image.width + image.height / 2) / image.height));
    } else if (height == 0) {
        height = static_cast<int>(
            std::max<long long>(1, (static_cast<long long>(width) * image.height + image.width / 2) / image.width));
    }
}

bool store_scaled(Surface& destination, const ImageBuffer& image, int width, int height) {
    const DWORD refusal = check_image_size(width, height);
    if (refusal != ERROR_SUCCESS) return fail_with(refusal);
    Surface original(image.width, image.height);
    Surface scaled(width, height);
    if (!original.bitmap || !scaled.bitmap) return fail_with(ERROR_NOT_ENOUGH_MEMORY);
    GdiFlush();
    std::memcpy(original.pixels, image.pixels.get(),
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * sizeof(std::uint32_t));
    SetStretchBltMode(scaled.memory_dc, HALFTONE);
    // HALFTONE wants the brush origin set again after the mode.
    SetBrushOrgEx(scaled.memory_dc, 0, 0, nullptr);
    if (!StretchBlt(scaled.memory_dc, 0, 0, width, height, original.memory_dc, 0, 0, image.width, image.height,
                    SRCCOPY)) {
        return fail_with(ERROR_NOT_ENOUGH_MEMORY);
    }
    GdiFlush();
    return store_pixels(destination, scaled.pixels, width, height);
}

template <class Char>
bool load(Surface& destination, const Char* path, int width, int height) {
    if (width < 0 || height < 0) return fail_with(ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> bytes;
    DWORD error = read_whole_file(path, bytes);
    if (error != ERROR_SUCCESS) return fail_with(error);
    ImageBuffer image;
    error = decode_image(bytes.data(), bytes.size(), image);
    if (error != ERROR_SUCCESS) return fail_with(error);
    // The file's bytes are no longer needed while the pixels are stored.
    std::vector<std::uint8_t>().swap(bytes);
    requested_size(image, width, height);
    if (width == image.width && height == image.height) {
        return store_pixels(destination, image.pixels.get(), width, height);
    }
    return store_scaled(destination, image, width, height);
}

template <class Char>
bool save(const std::uint32_t* pixels, int width, int height, const Char* path, ImageFileFormat format) {
    if (!path || !pixels) return fail_with(ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> bytes;
    DWORD error = ERROR_INVALID_PARAMETER;
    const auto stride = static_cast<std::size_t>(width);
    if (format == IMAGE_BMP) error = encode_bmp(pixels, width, height, stride, bytes);
    if (format == IMAGE_PNG) error = encode_png(pixels, width, height, stride, bytes);
    if (error == ERROR_SUCCESS) error = write_whole_file(path, bytes);
    return error == ERROR_SUCCESS ? true : fail_with(error);
}

template <class Char>
bool save_surface_pixels(const Surface& source, const Char* path, ImageFileFormat format) {
    if (!source.bitmap) return fail_with(ERROR_INVALID_PARAMETER);
    GdiFlush();
    return save(source.pixels, source.width, source.height, path, format);
}

template <class Char>
bool save_screen_pixels(const Char* path, ImageFileFormat format) {
    // A copy taken under the lock, so that encoding does not hold up the window's repaints.
    std::vector<std::uint32_t> copy;
    int width = 0;
    int height = 0;
    try {
        ContextLock guard;
        const WindowSurface& screen = graphics_context.window_surface;
        if (!screen.bitmap) return fail_with(ERROR_INVALID_PARAMETER);
        GdiFlush();
        width = screen.width;
        height = screen.height;
        copy.assign(screen.pixels, screen.pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return fail_with(ERROR_NOT_ENOUGH_MEMORY);
    }
    return save(copy.data(), width, height, path, format);
}

}  // namespace

bool load_image(Surface& destination, const char* path, int width, int height) {
    return load(destination, path, width, height);
}

bool load_image_wide(Surface& destination, const wchar_t* path, int width, int height) {
    return load(destination, path, width, height);
}

bool save_surface(const Surface& source, const char* path, ImageFileFormat format) {
    return save_surface_pixels(source, path, format);
}

bool save_surface_wide(const Surface& source, const wchar_t* path, ImageFileFormat format) {
    return save_surface_pixels(source, path, format);
}

bool save_screen(const char* path, ImageFileFormat format) { return save_screen_pixels(path, format); }

bool save_screen_wide(const wchar_t* path, ImageFileFormat format) { return save_screen_pixels(path, format); }

const char* describe_error(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS:
        return "No error.";
    case ERROR_FILE_NOT_FOUND:
        return "The file does not exist.";
    case ERROR_PATH_NOT_FOUND:
        return "A folder on the file's path does not exist.";
    case ERROR_ACCESS_DENIED:
        return "The file cannot be opened: access is denied, or it is a folder.";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "Not enough memory: the image needs more than 256 MiB of pixels, or memory ran out.";
    case ERROR_INVALID_DATA:
        return "The file is no image that can be read: of an unknown format, truncated or corrupt.";
    case ERROR_NOT_SUPPORTED:
        return "The image uses a feature of its format that is not supported.";
    case ERROR_INVALID_PARAMETER:
        return "An argument is not valid (a null path, a negative size, a surface without pixels, an unknown format).";
    case ERROR_READ_FAULT:
        return "The file could not be read.";
    case ERROR_WRITE_FAULT:
        return "The file could not be written.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "The disk is full.";
    case ERROR_NO_UNICODE_TRANSLATION:
        return "The path holds characters that cannot be turned into a file name.";
    default:
        return "Unknown error.";
    }
}
