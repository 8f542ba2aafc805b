// The runtime's multibyte string search. The stand-in's ANSI code page is
// single-byte: every byte is a character, so the last occurrence is the last
// matching byte.
#include <mbstring.h>

#include <cstring>

extern "C" unsigned char* _mbsrchr(const unsigned char* s, unsigned int c) {
    if (!s) return nullptr;
    return reinterpret_cast<unsigned char*>(
        const_cast<char*>(std::strrchr(reinterpret_cast<const char*>(s), static_cast<int>(c & 0xFF))));
}
