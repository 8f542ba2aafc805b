/*
 * The text calls' strings as code points: UTF-8 for the narrow calls (the
 * stand-in's multibyte code page is UTF-8) and UTF-16 for the wide ones, and
 * back again for face names.
 *
 * Decoding reads exactly `length` units and never beyond; malformed input
 * gives one U+FFFD per maximal ill-formed part (common/unicode.h), as the
 * code-page conversions do. A zero unit is a character like any other.
 * Depends on: common/unicode.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_UNICODE_TEXT_H
#define KELVO_PLATFORM_GDI_TEXT_UNICODE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/unicode.h"

namespace kelvo::gdi::text {

using platform::kReplacementCharacter;

// Each decoder may also give, for every code point, how many units it took
// (a replacement character takes the units of the sequence it replaces).
std::u32string decode_utf8(const char* units, std::size_t length, std::vector<std::uint8_t>* unit_counts = nullptr);
std::u32string decode_utf16(const char16_t* units, std::size_t length,
                            std::vector<std::uint8_t>* unit_counts = nullptr);
// The same into `decoded` (and `unit_counts`), replacing what they held but
// keeping their storage, so that a caller decoding string after string
// allocates only when a string is longer than any before.
void decode_utf8(const char* units, std::size_t length, std::u32string& decoded,
                 std::vector<std::uint8_t>* unit_counts);
void decode_utf16(const char16_t* units, std::size_t length, std::u32string& decoded,
                  std::vector<std::uint8_t>* unit_counts);

std::string encode_utf8(const std::u32string& text);
std::u16string encode_utf16(const std::u32string& text);

// How many of the units make whole characters within `room` units (a
// character is never cut in two).
std::size_t whole_characters(const std::string& units, std::size_t room);
std::size_t whole_characters(const std::u16string& units, std::size_t room);

// A UTF-16 name ending at a zero or after `units` units (LOGFONTW's face
// name and the like) in UTF-8, cut at a whole character to fit a field of
// `bytes` bytes with its terminator.
std::string narrow_name(const char16_t* name, std::size_t units, std::size_t bytes);

}  // namespace kelvo::gdi::text

#endif
