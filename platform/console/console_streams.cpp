/*
 * Reopening a standard stream on the console: freopen of "CONIN$" or
 * "CONOUT$" (any letter case, as the platform's device names) opens the
 * console's terminal instead of a file of that name. Every other path is the
 * C library's own freopen.
 * Without a console the reopening fails with ENOENT and, unlike a failed
 * freopen of a file, leaves the stream open as it was.
 * The stream keeps its descriptor number, which now refers to the terminal,
 * and its buffering; the mode only says how the terminal is opened ('t',
 * text, has no meaning here).
 * NOTE: the terminal is opened with O_NOCTTY and put under the stream's
 * descriptor, rather than handed to the C library's freopen: a process with
 * no controlling terminal (one that allocated its console) would otherwise
 * take the console as its controlling terminal, and the emulator's end would
 * hang it up.
 * NOTE: the program's own definition of freopen takes the place of the C
 * library's for the whole program; the C library's is found behind it with
 * dlsym(RTLD_NEXT). The console calls name link_console_streams() so that
 * this file is always linked in, even where a shared library that defines
 * freopen (a sanitizer's runtime) comes first on the link line.
 * Limits: freopen64 (32-bit programs built with 64-bit file offsets) is not
 * covered.
 * Depends on: console.h, <dlfcn.h>.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/console.h"

namespace {

using FreopenFunction = FILE* (*)(const char*, const char*, FILE*);

FreopenFunction library_freopen() {
    static const auto function = reinterpret_cast<FreopenFunction>(dlsym(RTLD_NEXT, "freopen"));
    return function;
}

bool names_console(const char* path) {
    return path && (strcasecmp(path, "CONIN$") == 0 || strcasecmp(path, "CONOUT$") == 0);
}

// The open() flags for an fopen mode; -1 for a mode that is none.
int open_flags(const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r': return update ? O_RDWR : O_RDONLY;
        case 'w':
        case 'a': return update ? O_RDWR : O_WRONLY;
        default: return -1;
    }
}

// Puts the console's terminal under the stream's descriptor; the stream, or null (errno set).
FILE* reopen_on_terminal(const std::string& terminal, const char* mode, FILE* stream) {
    const int flags = open_flags(mode);
    const int target = stream ? fileno(stream) : -1;
    if (flags < 0 || target < 0) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open(terminal.c_str(), flags | O_NOCTTY);
    if (fd < 0) return nullptr;
    std::fflush(stream);
    const bool moved = dup2(fd, target) == target;
    close(fd);
    if (!moved) return nullptr;
    std::clearerr(stream);
    return stream;
}

}  // namespace

namespace kelvo::console {
void link_console_streams() {}
}  // namespace kelvo::console

extern "C" FILE* freopen(const char* path, const char* mode, FILE* stream) {
    const FreopenFunction reopen = library_freopen();
    if (!reopen) {
        errno = ENOSYS;
        return nullptr;
    }
    if (!names_console(path)) return reopen(path, mode, stream);
    const std::string terminal = kelvo::console::console_terminal_path();
    if (terminal.empty() || !mode) {
        errno = terminal.empty() ? ENOENT : EINVAL;
        return nullptr;
    }
    return reopen_on_terminal(terminal, mode, stream);
}
