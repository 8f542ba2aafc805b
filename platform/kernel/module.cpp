/*
 * The module: GetModuleHandleA and GetModuleFileNameA.
 *
 * The stand-in loads no libraries, so the only module is the executable. Its
 * handle is a fixed value outside every handle table's tag space; its file
 * name is the absolute path /proc/self/exe points at, read once.
 * Choices where the platform has no POSIX counterpart:
 *  - GetModuleHandleA accepts, besides NULL, the executable's own name: its
 *    full path or its bare file name, compared case-sensitively as POSIX
 *    file names are. Any other name fails with ERROR_FILE_NOT_FOUND.
 *  - GetModuleFileNameA of any handle but NULL or the executable's fails with
 *    0 and ERROR_INVALID_HANDLE.
 *  - Without /proc (or if the link cannot be read) the file name calls fail
 *    with 0 and ERROR_FILE_NOT_FOUND. The path is read once: if the file is
 *    later moved or deleted, the name seen at first use is what is reported.
 * Depends on: winbase.h, last_error.h, Linux's /proc/self/exe.
 */
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel/last_error.h"

namespace kelvo::platform {
namespace {

// NOTE: the classic image base of an executable; any non-null value that no table hands out would do.
const HMODULE kExecutableModule = reinterpret_cast<HMODULE>(std::uintptr_t{0x400000});

// The executable's absolute path, or an empty string when it cannot be read.
const std::string& executable_path() {
    // NOTE: leaked on purpose: threads may still ask for it while the process exits.
    static const std::string* path = [] {
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (length < 0) return new std::string();
            if (static_cast<size_t>(length) < buffer.size()) {
                buffer.resize(static_cast<size_t>(length));
                return new std::string(std::move(buffer));
            }
            buffer.resize(buffer.size() * 2);
        }
    }();
    return *path;
}

// Whether `name` names the executable: its full path or its bare file name.
bool names_executable(const char* name) {
    const std::string& path = executable_path();
    if (path.empty()) return false;
    const std::string base = path.substr(path.find_last_of('/') + 1);
    return path == name || base == name;
}

}  // namespace
}  // namespace kelvo::platform

extern "C" {

// The executable's handle, for NULL or the executable's own name.
HMODULE WINAPI GetModuleHandleA(LPCSTR module_name) {
    using namespace kelvo::platform;
    if (!module_name || names_executable(module_name)) return kExecutableModule;
    return fail(ERROR_FILE_NOT_FOUND, HMODULE{nullptr});
}

// Copies the executable's path; returns its length, or `size` when it had to be cut.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size) {
    using namespace kelvo::platform;
    if (module && module != kExecutableModule) return fail(ERROR_INVALID_HANDLE, DWORD{0});
    if (size == 0) return fail(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    if (!file_name) return fail(ERROR_INVALID_PARAMETER, DWORD{0});
    const std::string& path = executable_path();
    if (path.empty()) return fail(ERROR_FILE_NOT_FOUND, DWORD{0});

    // Too small: the path is cut to size - 1 characters plus the terminator, and the call reports `size`.
    if (path.size() >= size) {
        std::memcpy(file_name, path.data(), size - 1);
        file_name[size - 1] = '\0';
        return fail(ERROR_INSUFFICIENT_BUFFER, size);
    }
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

}  // extern "C"
