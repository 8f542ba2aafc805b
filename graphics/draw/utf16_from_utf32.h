// Turning UTF-32 text into the UTF-16 the platform's wide text calls take:
// what POSIX programs hold in wchar_t strings, one code point a unit.
#ifndef KELVO_GRAPHICS_DRAW_UTF16_FROM_UTF32_H
#define KELVO_GRAPHICS_DRAW_UTF16_FROM_UTF32_H

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

// `count` units of UTF-32 as UTF-16: a code point above U+FFFF becomes a
// surrogate pair; a value that is no code point (above U+10FFFF, or a
// surrogate U+D800..U+DFFF on its own) becomes U+FFFD, the replacement
// character. A zero unit is kept like any other.
std::u16string utf16_from_utf32(const std::uint32_t* units, std::size_t count);
#if WCHAR_MAX > 0xFFFF
// The same for wchar_t strings where wchar_t holds UTF-32 (a negative unit is
// no code point).
std::u16string utf16_from_utf32(const wchar_t* units, std::size_t count);
#endif

#endif
