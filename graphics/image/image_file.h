// Whole files in and out of memory by path, for the image calls. A narrow
// path is UTF-8 on POSIX and in the program's code page on Windows; a wide
// path is UTF-32 on POSIX and UTF-16 on Windows, as wchar_t text is.
#ifndef KELVO_GRAPHICS_IMAGE_IMAGE_FILE_H
#define KELVO_GRAPHICS_IMAGE_IMAGE_FILE_H

#include <cstdint>
#include <vector>

#include "graphics/platform.h"

// A file longer than this is not read: no image within kMaxImageBytes needs one so long.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{512} << 20;

// The file's bytes into `out`, or the platform error code of the failure
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_NOT_ENOUGH_MEMORY, ERROR_READ_FAULT, ERROR_INVALID_PARAMETER for a
// null path), `out` unchanged then.
DWORD read_whole_file(const char* path, std::vector<std::uint8_t>& out);
DWORD read_whole_file(const wchar_t* path, std::vector<std::uint8_t>& out);

// Creates or replaces the file with `bytes`; on a failure part-way the
// partial file is removed. The platform error code of the failure.
DWORD write_whole_file(const char* path, const std::vector<std::uint8_t>& bytes);
DWORD write_whole_file(const wchar_t* path, const std::vector<std::uint8_t>& bytes);

#endif
