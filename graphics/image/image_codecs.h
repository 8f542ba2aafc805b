// The image codecs: each decodes a whole file held in memory into an
// ImageBuffer, or encodes pixels into bytes. Each gives ERROR_SUCCESS or the
// platform error code of its refusal (ERROR_INVALID_DATA for a truncated or
// corrupt file, ERROR_NOT_SUPPORTED for a valid one using what is not
// handled, ERROR_NOT_ENOUGH_MEMORY for an image over kMaxImageBytes), and
// leaves `out` unchanged when it refuses. None sets the last error: the
// public calls do, once.
//
// BMP is the platform's own format and is read and written by hand on every
// build; PNG, JPEG and GIF go to libpng, libjpeg and giflib on POSIX and to
// the platform's imaging component (WIC) on Windows.
#ifndef KELVO_GRAPHICS_IMAGE_IMAGE_CODECS_H
#define KELVO_GRAPHICS_IMAGE_IMAGE_CODECS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/image/image_buffer.h"
#include "graphics/platform.h"

enum class ImageKind { unknown, bmp, png, jpeg, gif };

// The format the first bytes announce.
ImageKind sniff_image_kind(const std::uint8_t* data, std::size_t size);

// Any of the formats, chosen by the first bytes; an unknown start is ERROR_INVALID_DATA.
DWORD decode_image(const std::uint8_t* data, std::size_t size, ImageBuffer& out);

DWORD decode_bmp(const std::uint8_t* data, std::size_t size, ImageBuffer& out);
DWORD decode_png(const std::uint8_t* data, std::size_t size, ImageBuffer& out);
DWORD decode_jpeg(const std::uint8_t* data, std::size_t size, ImageBuffer& out);
// The first frame, on the logical screen the file declares.
DWORD decode_gif(const std::uint8_t* data, std::size_t size, ImageBuffer& out);

// `pixels` are top-down rows of `stride` words; the top byte of each is not
// written (both encodings are opaque: a surface's top byte is no alpha that
// drawing keeps).
DWORD encode_bmp(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::vector<std::uint8_t>& out);
DWORD encode_png(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::vector<std::uint8_t>& out);

#endif
