// The test images written with libpng, libjpeg and giflib.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "tests/graphics/image/image_fixtures.h"

namespace image_test {
namespace {

// Encodes a Picture into PNG, JPEG or GIF bytes held entirely in memory. png_bytes has png_rows
// lay the pixels out as the chosen layout's samples, and libpng hands its output piece by piece to
// append_bytes. jpeg_bytes feeds one row at a time to libjpeg, which fills a buffer of its own
// that is copied at the end. gif_bytes first turns colours into palette indices, and giflib writes
// through append_gif. Both callbacks find the result vector through the pointer registered with
// the library, so that vector has to outlive the encoder.
void append_bytes(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// The vector has nothing to flush, but a null flush function would make libpng fall back to its
// stdio one, which takes the io pointer for a FILE.
void no_flush(png_structp) {}

// Rows for libpng in the layout's channels.
std::vector<std::vector<png_byte>> png_rows(const Picture& picture, PngLayout layout) {
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // With p = 0xFF102030 the casts below keep the low byte of each shift: r = 0x10, g =
            // 0x20, b = 0x30, a = 0xFF.
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            const png_byte r = static_cast<png_byte>(p >> 16), g = static_cast<png_byte>(p >> 8),
                           b = static_cast<png_byte>(p), a = static_cast<png_byte>(p >> 24);
            std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
            switch (layout) {
            case PngLayout::gray16:
                // Repeating the byte gives a big-endian 16-bit sample that spans the full range:
                // 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
                row.insert(row.end(), {g, g});
                break;
            case PngLayout::rgba:
                row.insert(row.end(), {r, g, b, a});
                break;
            case PngLayout::palette_with_transparency:
                // These indices match the two-entry palette set in png_bytes: 1 for alpha 0, 0 for
                // any other alpha, whatever the pixel's colour.
                row.push_back(static_cast<png_byte>(a == 0 ? 1 : 0));
                break;
            default:
                row.insert(row.end(), {r, g, b});
                break;
            }
        }
    }
    return rows;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(const Picture& picture, PngLayout layout) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The rows and their pointers are built before setjmp, so they exist on the error path too and
    // its return destroys them. The pointers stay valid because the rows are not touched again.
    std::vector<std::vector<png_byte>> rows = png_rows(picture, layout);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // setjmp gives 0 on the first pass; a libpng error in a later call jumps back here with a
    // nonzero value, and the bytes gathered so far are dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    int color_type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    if (layout == PngLayout::rgba) color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    if (layout == PngLayout::gray16) {
        color_type = PNG_COLOR_TYPE_GRAY;
        depth = 16;
    }
    // The depth stays 8 for the palette, so an index takes a whole byte, as png_rows lays it out.
    if (layout == PngLayout::palette_with_transparency) color_type = PNG_COLOR_TYPE_PALETTE;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), depth,
                 color_type, layout == PngLayout::rgb_interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout == PngLayout::palette_with_transparency) {
        // Index 0: the first opaque pixel's colour; index 1: transparent.
        std::uint32_t first = 0;
        for (std::uint32_t p : picture.pixels) {
            if ((p >> 24) != 0) {
                first = p;
                break;
            }
        }
        png_color palette[2] = {{static_cast<png_byte>(first >> 16), static_cast<png_byte>(first >> 8),
                                 static_cast<png_byte>(first)},
                                {0, 0, 0}};
        png_set_PLTE(png, info, palette, 2);
        png_byte alpha[2] = {255, 0};
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    // This call makes the Adam7 passes itself when interlacing is set, so the rows are given whole
    // in either case.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> jpeg_bytes(const Picture& picture, bool gray) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and 0 makes jpeg_mem_dest allocate the buffer itself; the final address
    // and size are stored here by jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that is set first; quality and sampling
    // come after, or this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Full-resolution colour, so that small pictures of sharp colours come back close.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    for (int y = 0; y < picture.height; ++y) {
        row.clear();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            if (gray) {
                row.push_back(static_cast<JSAMPLE>(p >> 8));
            } else {
                row.insert(row.end(), {static_cast<JSAMPLE>(p >> 16), static_cast<JSAMPLE>(p >> 8),
                                       static_cast<JSAMPLE>(p)});
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not free the memory buffer, so it is copied and then released
    // here with free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

// Returning the full count tells giflib that the write succeeded; a smaller number would count as
// an error.
int append_gif(GifFileType* file, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

}  // namespace

std::vector<std::uint8_t> gif_bytes(const Picture& picture, int left, int top, int screen_width, int screen_height) {
    std::map<std::uint32_t, int> indices;
    std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
    std::vector<GifPixelType> frame;
    for (std::uint32_t p : picture.pixels) {
        if ((p >> 24) == 0) {
            frame.push_back(255);
            continue;
        }
        // A new colour gets the next free index and a known one keeps its own: red, blue, red
        // gives 0, 1, 0. Alpha is masked off, so a half-transparent red shares the entry of an
        // opaque one.
        auto [it, added] = indices.emplace(p & 0xFFFFFF, static_cast<int>(indices.size()));
        if (added) colors[static_cast<std::size_t>(it->second)] = {static_cast<GifByteType>(p >> 16),
                                                                   static_cast<GifByteType>(p >> 8),
                                                                   static_cast<GifByteType>(p)};
        frame.push_back(static_cast<GifPixelType>(it->second));
    }
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, append_gif, &error);
    if (!file) return {};
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    // Graphics control extensions belong to GIF89a, and the version has to be chosen before the
    // screen descriptor writes the header.
    EGifSetGifVersion(file, true);
    bool ok = EGifPutScreenDesc(file, screen_width, screen_height, 8, 0, map) != GIF_ERROR;
    // A graphics control extension: transparent index 255.
    const GifByteType control[4] = {1, 0, 0, 255};
    // The extension applies to the image that follows, so it goes before the image descriptor. Bit
    // 0 of its first byte switches transparency on; the next two bytes are a zero delay.
    ok = ok && EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
    ok = ok && EGifPutImageDesc(file, left, top, picture.width, picture.height, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < picture.height; ++y) {
        ok = EGifPutLine(file, frame.data() + static_cast<std::size_t>(y * picture.width), picture.width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    // Closing writes the GIF trailer through append_gif, so the vector is complete only after this
    // call.
    EGifCloseFile(file, &error);
    return ok ? out : std::vector<std::uint8_t>{};
}

}  // namespace image_test
