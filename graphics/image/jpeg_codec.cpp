// JPEG through libjpeg-turbo (POSIX builds): baseline and progressive,
// greyscale, YCbCr and (Adobe's inverted) CMYK, decoded to opaque 32-bit pixels.
//
// libjpeg reports a fatal error through error_exit, which must not return:
// it longjmps back to the step that failed, which (as with libpng) runs in a
// function of its own holding nothing with a destructor. A file that ends
// early is refused rather than shown with its missing part grey. The
// library's working memory is capped at kMaxImageBytes and a progressive
// file at 1000 scans, so that a small file cannot cost a great deal.
// Depends on: image_codecs.h, image_buffer.h, libjpeg.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "graphics/image/image_codecs.h"

namespace {

constexpr int kMaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    DWORD error;
};

[[noreturn]] void on_error_exit(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    const int code = errors->base.msg_code;
    // JERR_IMAGE_TOO_BIG: a side over the format's own limit, far over ours too.
    errors->error = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_IMAGE_TOO_BIG
                        ? ERROR_NOT_ENOUGH_MEMORY
                        : ERROR_INVALID_DATA;
    std::longjmp(errors->jump, 1);
}

void on_message(j_common_ptr info, int level) {
    // A premature end is the one warning that means the picture is not all there.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        info->err->msg_code = JERR_INPUT_EOF;
        on_error_exit(info);
    }
}

void on_progress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        info->err->msg_code = JERR_BAD_PROGRESSION;
        on_error_exit(info);
    }
}

bool read_jpeg_header(jpeg_decompress_struct& info, ErrorManager& errors) {
    if (setjmp(errors.jump)) return false;
    jpeg_read_header(&info, TRUE);
    return true;
}

bool read_jpeg_pixels(jpeg_decompress_struct& info, ErrorManager& errors, ImageBuffer& image) {
    if (setjmp(errors.jump)) return false;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != image.width || static_cast<int>(info.output_height) != image.height) {
        errors.error = ERROR_INVALID_DATA;
        return false;
    }
    const bool cmyk = info.out_color_space == JCS_CMYK;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image.row(static_cast<int>(info.output_scanline)));
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
        if (!cmyk) continue;
        // Four bytes a pixel, C, M, Y, K, stored inverted as Adobe's files do.
        std::uint32_t* pixels = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* ink = row + 4 * x;
            const unsigned k = ink[3];
            pixels[x] = 0xFF000000u | ((ink[0] * k + 127) / 255) << 16 | ((ink[1] * k + 127) / 255) << 8 |
                        (ink[2] * k + 127) / 255;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct DecompressStruct {
    jpeg_decompress_struct info{};
    ~DecompressStruct() { jpeg_destroy_decompress(&info); }
};

}  // namespace

DWORD decode_jpeg(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return ERROR_INVALID_DATA;
    ErrorManager errors{};
    DecompressStruct decompress;
    jpeg_decompress_struct& info = decompress.info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error_exit;
    errors.base.emit_message = on_message;
    errors.error = ERROR_INVALID_DATA;
    // Creating the struct can fail only for want of memory; it too ends by error_exit.
    if (setjmp(errors.jump)) return errors.error;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = on_progress;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));

    if (!read_jpeg_header(info, errors)) return errors.error;
    const DWORD refusal = check_image_size(info.image_width, info.image_height);
    if (refusal != ERROR_SUCCESS) return refusal;
    info.out_color_space =
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_EXT_BGRA;
    ImageBuffer image;
    const DWORD allocation = allocate_image(image, info.image_width, info.image_height);
    if (allocation != ERROR_SUCCESS) return allocation;
    if (!read_jpeg_pixels(info, errors, image)) return errors.error;
    out = std::move(image);
    return ERROR_SUCCESS;
}
