// GIF through giflib (POSIX builds): the first frame, placed on the logical
// screen the file declares, with its transparent colour (from the graphics
// control extension before it) as alpha 0. What the frame leaves of the
// screen is transparent too, and the part of a frame outside the screen is cut off.
//
// Only the records up to the first frame are read, so a file of many frames
// costs no more than its first. giflib reports errors by return codes.
// Depends on: image_codecs.h, image_buffer.h, giflib.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "graphics/image/image_codecs.h"

namespace {

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

int read_from_memory(GifFileType* file, GifByteType* out, int count) {
    auto* input = static_cast<MemoryInput*>(file->UserData);
    if (count < 0) return 0;
    const std::size_t taken = std::min(static_cast<std::size_t>(count), input->size - input->offset);
    std::memcpy(out, input->data + input->offset, taken);
    input->offset += taken;
    return static_cast<int>(taken);
}

struct GifFile {
    GifFileType* file = nullptr;
    ~GifFile() {
        int error = 0;
        if (file) DGifCloseFile(file, &error);
    }
};

// The transparent index a graphics control extension sets, or -1.
int transparent_index(const GifByteType* block) {
    if (block[0] < 4) return -1;
    return (block[1] & 1) != 0 ? block[4] : -1;
}

// Skips the rest of an extension's sub-blocks; false on an error.
bool skip_extension(GifFileType* file, GifByteType* block) {
    while (block) {
        if (DGifGetExtensionNext(file, &block) == GIF_ERROR) return false;
    }
    return true;
}

DWORD read_first_frame(GifFileType* file, ImageBuffer& out) {
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(file, &record) == GIF_ERROR) return ERROR_INVALID_DATA;
        if (record == TERMINATE_RECORD_TYPE) return ERROR_INVALID_DATA;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) == GIF_ERROR) return ERROR_INVALID_DATA;
            if (code == GRAPHICS_EXT_FUNC_CODE && block) transparent = transparent_index(block);
            if (!skip_extension(file, block)) return ERROR_INVALID_DATA;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return ERROR_INVALID_DATA;
        if (DGifGetImageDesc(file) == GIF_ERROR) return ERROR_INVALID_DATA;
        break;
    }
    const GifImageDesc& frame = file->Image;
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!colors || frame.Width <= 0 || frame.Height <= 0) return ERROR_INVALID_DATA;
    // A screen of no size (some writers leave it so) is the frame's own.
    const int screen_width = file->SWidth > 0 ? file->SWidth : frame.Left + frame.Width;
    const int screen_height = file->SHeight > 0 ? file->SHeight : frame.Top + frame.Height;
    ImageBuffer image;
    DWORD refusal = check_image_size(frame.Width, frame.Height);
    if (refusal == ERROR_SUCCESS) refusal = allocate_image(image, screen_width, screen_height);
    if (refusal != ERROR_SUCCESS) return refusal;
    std::fill_n(image.pixels.get(), static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0u);
    std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[static_cast<std::size_t>(frame.Width)]);
    if (!line) return ERROR_NOT_ENOUGH_MEMORY;

    // An interlaced frame comes in four passes of rows.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kPassStart[pass] : 0;
        const int step = frame.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(file, line.get(), frame.Width) == GIF_ERROR) return ERROR_INVALID_DATA;
            const int y = frame.Top + row;
            if (y >= image.height) continue;
            std::uint32_t* out_row = image.row(y);
            for (int x = 0; x < frame.Width && frame.Left + x < image.width; ++x) {
                const int index = line[x];
                std::uint32_t pixel = 0xFF000000u;
                if (index == transparent) {
                    pixel = 0;
                } else if (index < colors->ColorCount) {
                    const GifColorType& color = colors->Colors[index];
                    pixel |= static_cast<std::uint32_t>(color.Red) << 16 | static_cast<std::uint32_t>(color.Green) << 8 |
                             color.Blue;
                }
                out_row[frame.Left + x] = pixel;
            }
        }
    }
    out = std::move(image);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD decode_gif(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    if (size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
        return ERROR_INVALID_DATA;
    }
    MemoryInput input{data, size, 0};
    int error = 0;
    GifFile gif;
    gif.file = DGifOpen(&input, read_from_memory, &error);
    if (!gif.file) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA;
    return read_first_frame(gif.file, out);
}
