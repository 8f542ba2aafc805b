// Whole files by path through the C runtime: fopen on POSIX (paths as UTF-8
// bytes), _wfopen on Windows (narrow paths turned from the code page first),
// so that spaces and any characters reach the file system unchanged. A wide
// POSIX path holding a value that is no code point is refused
// (ERROR_NO_UNICODE_TRANSLATION) rather than sent somewhere else.
// Depends on: image_file.h, the C runtime.
#include "graphics/image/image_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

// `otherwise` answers for a code not listed and for 0, so each caller clears errno before its
// call: a C function that succeeds need not reset it, and an old value would be reported as this
// failure.
DWORD error_from_errno(int code, DWORD otherwise) {
    switch (code) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return otherwise;
    }
}

// Closes the file on each way out of read_file, exceptions included. The result of fclose is
// dropped, which a reader can afford; write_file needs it and so closes by hand.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

#if defined(_WIN32)
using NativePath = std::wstring;

// Converts in two calls, the first only measuring. The -1 makes both count the terminator, so
// "a.png" gives 6 and pop_back leaves 5 characters.
DWORD native_path(const char* path, NativePath& out) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return ERROR_NO_UNICODE_TRANSLATION;
    out.assign(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, out.data(), length) != length) return ERROR_NO_UNICODE_TRANSLATION;
    out.pop_back();
    return ERROR_SUCCESS;
}

DWORD native_path(const wchar_t* path, NativePath& out) {
    out = path;
    return ERROR_SUCCESS;
}

// The b matters: text mode here would translate line ends and take a 0x1A byte, which the PNG
// signature holds, as the end when reading.
std::FILE* open_native(const NativePath& path, bool writing) { return _wfopen(path.c_str(), writing ? L"wb" : L"rb"); }
int remove_native(const NativePath& path) { return _wremove(path.c_str()); }
#else
using NativePath = std::string;

DWORD native_path(const char* path, NativePath& out) {
    out = path;
    return ERROR_SUCCESS;
}

DWORD native_path(const wchar_t* path, NativePath& out) {
    out.clear();
    for (; *path; ++path) {
        const auto code = static_cast<std::uint32_t>(*path);
        // The cast to unsigned turns a negative wchar_t into a value far above 0x10FFFF, so this
        // one test refuses it too. `out` may then hold part of the path; the callers return
        // without using it.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return ERROR_NO_UNICODE_TRANSLATION;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return ERROR_SUCCESS;
}

std::FILE* open_native(const NativePath& path, bool writing) { return std::fopen(path.c_str(), writing ? "wb" : "rb"); }
int remove_native(const NativePath& path) { return std::remove(path.c_str()); }
#endif

template <class Char>
DWORD read_file(const Char* path, std::vector<std::uint8_t>& out) {
    if (!path) return ERROR_INVALID_PARAMETER;
    NativePath native;
    try {
        const DWORD refusal = native_path(path, native);
        if (refusal != ERROR_SUCCESS) return refusal;
        errno = 0;
        File file(open_native(native, false));
        if (!file) return error_from_errno(errno, ERROR_FILE_NOT_FOUND);
        std::vector<std::uint8_t> bytes;
        constexpr std::size_t kChunk = 1 << 16;
        for (;;) {
            const std::size_t used = bytes.size();
            // Only full chunks loop, so `used` is a multiple of 65536 here and the buffer's size
            // cannot pass the limit.
            if (used >= kMaxImageFileBytes) return ERROR_NOT_ENOUGH_MEMORY;
            bytes.resize(used + kChunk);
            errno = 0;
            const std::size_t got = std::fread(bytes.data() + used, 1, kChunk, file.get());
            // Cuts the chunk to what arrived: 70000 bytes come as 65536 and then 4464. A short
            // count means the end or an error, which ferror tells apart; an empty file succeeds
            // with no bytes.
            bytes.resize(used + got);
            if (got == kChunk) continue;
            if (std::ferror(file.get())) return error_from_errno(errno, ERROR_READ_FAULT);
            break;
        }
        out = std::move(bytes);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

template <class Char>
DWORD write_file(const Char* path, const std::vector<std::uint8_t>& bytes) {
    if (!path) return ERROR_INVALID_PARAMETER;
    // Declared outside the try because remove_native needs it after a failed write.
    NativePath native;
    try {
        const DWORD refusal = native_path(path, native);
        if (refusal != ERROR_SUCCESS) return refusal;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    errno = 0;
    std::FILE* file = open_native(native, true);
    if (!file) return error_from_errno(errno, ERROR_ACCESS_DENIED);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept now, since fclose and remove_native may change errno.
    const int write_errno = errno;
    errno = 0;
    // fwrite may leave bytes in the stream's buffer, so a full disk can show only here. Closing
    // also has to come before the removal, as Windows does not delete a file the C runtime still
    // holds open.
    const bool closed = std::fclose(file) == 0;
    const int close_errno = errno;
    if (written && closed) return ERROR_SUCCESS;
    remove_native(native);
    // The write's error wins when both steps fail, being the first cause.
    return error_from_errno(written ? close_errno : write_errno, ERROR_WRITE_FAULT);
}

}  // namespace

// The path's character type picks the template instance, and through it the native_path overload.
DWORD read_whole_file(const char* path, std::vector<std::uint8_t>& out) { return read_file(path, out); }
DWORD read_whole_file(const wchar_t* path, std::vector<std::uint8_t>& out) { return read_file(path, out); }
DWORD write_whole_file(const char* path, const std::vector<std::uint8_t>& bytes) { return write_file(path, bytes); }
DWORD write_whole_file(const wchar_t* path, const std::vector<std::uint8_t>& bytes) { return write_file(path, bytes); }
