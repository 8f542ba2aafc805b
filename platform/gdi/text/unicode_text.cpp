/*
 * UTF-8 and UTF-16 decoding and encoding for the text calls (see
 * unicode_text.h for what counts as invalid).
 * Depends on: unicode_text.h.
 */
#include "platform/gdi/text/unicode_text.h"

#include "platform/common/unicode.h"

#include <algorithm>

namespace kelvo::gdi::text {
namespace {

// A scalar value to encode: surrogates and values past U+10FFFF become U+FFFD.
char32_t scalar(char32_t c) { return (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? kReplacementCharacter : c; }

}  // namespace

std::u32string decode_utf8(const char* units, std::size_t length, std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(units);
    for (std::size_t i = 0; i < length;) {
        const platform::Decoded step = platform::decode_utf8(bytes + i, length - i);
        decoded.push_back(step.code_point);
        if (unit_counts) unit_counts->push_back(static_cast<std::uint8_t>(step.length));
        i += step.length;
    }
    return decoded;
}

std::u32string decode_utf16(const char16_t* units, std::size_t length, std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    for (std::size_t i = 0; i < length;) {
        const platform::Decoded step = platform::decode_utf16(units + i, length - i);
        decoded.push_back(step.code_point);
        if (unit_counts) unit_counts->push_back(static_cast<std::uint8_t>(step.length));
        i += step.length;
    }
    return decoded;
}

std::string encode_utf8(const std::u32string& text) {
    std::string encoded;
    for (char32_t c : text) {
        char units[4];
        encoded.append(units, static_cast<std::size_t>(platform::encode_utf8(scalar(c), units)));
    }
    return encoded;
}

std::u16string encode_utf16(const std::u32string& text) {
    std::u16string encoded;
    for (char32_t c : text) {
        char16_t units[2];
        encoded.append(units, static_cast<std::size_t>(platform::encode_utf16(scalar(c), units)));
    }
    return encoded;
}

std::size_t whole_characters(const std::string& units, std::size_t room) {
    std::size_t length = std::min(room, units.size());
    while (length > 0 && length < units.size() && (static_cast<unsigned char>(units[length]) & 0xC0) == 0x80) --length;
    return length;
}

std::size_t whole_characters(const std::u16string& units, std::size_t room) {
    std::size_t length = std::min(room, units.size());
    if (length > 0 && length < units.size() && units[length] >= 0xDC00 && units[length] <= 0xDFFF) --length;
    return length;
}

std::string narrow_name(const char16_t* name, std::size_t units, std::size_t bytes) {
    std::size_t length = 0;
    while (length < units && name[length] != 0) ++length;
    std::string narrow = encode_utf8(decode_utf16(name, length));
    narrow.resize(whole_characters(narrow, bytes - 1));
    return narrow;
}

}  // namespace kelvo::gdi::text
