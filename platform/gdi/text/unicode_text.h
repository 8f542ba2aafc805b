/*
 * The text calls' strings as code points: UTF-8 for the narrow calls (the
 * stand-in's multibyte code page is UTF-8) and UTF-16 for the wide ones, and
 * back again for face names.
 *
 * Decoding reads exactly `length` units and never beyond; an invalid or
 * truncated sequence, an overlong form, a surrogate encoded in UTF-8 and a
 * lone UTF-16 surrogate each give one U+FFFD. A zero unit is a character
 * like any other.
 * Depends on: nothing but the standard library.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_UNICODE_TEXT_H
#define KELVO_PLATFORM_GDI_TEXT_UNICODE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::gdi::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Each decoder may also give, for every code point, how many units it took
// (a replacement character takes the units of the sequence it replaces).
std::u32string decode_utf8(const char* units, std::size_t length, std::vector<std::uint8_t>* unit_counts = nullptr);
std::u32string decode_utf16(const char16_t* units, std::size_t length,
                            std::vector<std::uint8_t>* unit_counts = nullptr);

std::string encode_utf8(const std::u32string& text);
std::u16string encode_utf16(const std::u32string& text);

}  // namespace kelvo::gdi::text

#endif
