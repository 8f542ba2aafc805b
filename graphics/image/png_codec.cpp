// PNG through libpng (POSIX builds): every colour type and bit depth decoded
// to premultiplied 32-bit pixels; surfaces encoded as 8-bit RGB.
//
// libpng reports errors by longjmp. Each step that can fail runs in a
// function of its own that holds nothing with a destructor and changes no
// local after its setjmp; what must outlive an error (the pixel buffer, the
// row pointers, the output bytes) belongs to the caller, so a longjmp skips
// no C++ clean-up. The image's size is checked after the header and before
// any pixel memory is taken.
// Depends on: image_codecs.h, image_buffer.h, libpng.
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

#include "graphics/image/image_codecs.h"

namespace {

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->offset) png_error(png, "truncated");
    std::memcpy(out, input->data + input->offset, count);
    input->offset += count;
}

// Errors end the step through the jump buffer; warnings are not errors.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

struct ReadHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool has_alpha = false;
};

// Reads up to the image data and sets up the conversion to BGRA bytes.
bool read_png_header(png_structp png, png_infop info, ReadHeader& header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    const int color_type = png_get_color_type(png, info);
    header.has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(header.width) * 4;
}

bool read_png_rows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct OutputBytes {
    std::vector<std::uint8_t>* bytes;
};

void write_to_memory(png_structp png, png_bytep data, png_size_t count) {
    auto* output = static_cast<OutputBytes*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes->insert(output->bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

bool write_png_image(png_structp png, png_infop info, int width, int height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Surface words are B, G, R and an unused byte in memory.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

}  // namespace

DWORD decode_png(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return ERROR_INVALID_DATA;
    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!structs.png) return ERROR_NOT_ENOUGH_MEMORY;
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) return ERROR_NOT_ENOUGH_MEMORY;
    MemoryInput input{data, size, 0};
    png_set_read_fn(structs.png, &input, read_from_memory);
    // Our own limit is the one that counts: libpng's (a million pixels a side) would refuse long thin images.
    png_set_user_limits(structs.png, 0x7FFFFFFF, 0x7FFFFFFF);

    // The size a valid file declares first (IHDR, big-endian), so that one too large is refused as such.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const std::int64_t width = png_get_uint_32(data + 16);
        const std::int64_t height = png_get_uint_32(data + 20);
        if (check_image_size(width, height) == ERROR_NOT_ENOUGH_MEMORY) return ERROR_NOT_ENOUGH_MEMORY;
    }
    ReadHeader header;
    if (!read_png_header(structs.png, structs.info, header)) return ERROR_INVALID_DATA;
    ImageBuffer image;
    const DWORD refusal = allocate_image(image, header.width, header.height);
    if (refusal != ERROR_SUCCESS) return refusal;
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[header.height]);
    if (!rows) return ERROR_NOT_ENOUGH_MEMORY;
    for (int y = 0; y < image.height; ++y) rows[y] = reinterpret_cast<png_bytep>(image.row(y));
    if (!read_png_rows(structs.png, rows.get())) return ERROR_INVALID_DATA;
    if (header.has_alpha) {
        std::uint32_t* pixel = image.pixels.get();
        std::uint32_t* const end = pixel + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        for (; pixel != end; ++pixel) {
            const std::uint32_t p = *pixel;
            if ((p >> 24) != 0xFF) *pixel = premultiplied_pixel((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
        }
    }
    out = std::move(image);
    return ERROR_SUCCESS;
}

DWORD encode_png(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::vector<std::uint8_t>& out) {
    if (check_image_size(width, height) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;
    WriteStructs structs;
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!structs.png) return ERROR_NOT_ENOUGH_MEMORY;
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) return ERROR_NOT_ENOUGH_MEMORY;
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[static_cast<std::size_t>(height)]);
    if (!rows) return ERROR_NOT_ENOUGH_MEMORY;
    for (int y = 0; y < height; ++y) {
        // libpng only reads the rows it is given.
        rows[y] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride));
    }
    std::vector<std::uint8_t> bytes;
    OutputBytes output{&bytes};
    png_set_write_fn(structs.png, &output, write_to_memory, flush_nothing);
    if (!write_png_image(structs.png, structs.info, width, height, rows.get())) return ERROR_NOT_ENOUGH_MEMORY;
    out = std::move(bytes);
    return ERROR_SUCCESS;
}
