/*
 * UTF-8 and UTF-16 decoding and encoding for the text calls (see
 * unicode_text.h for what counts as invalid).
 * Depends on: unicode_text.h.
 */
#include "platform/gdi/text/unicode_text.h"

#include "platform/common/unicode.h"

#include <algorithm>
#include <type_traits>

namespace kelvo::gdi::text {
namespace {

// A scalar value to encode: surrogates and values past U+10FFFF become U+FFFD.
char32_t scalar(char32_t c) { return (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? kReplacementCharacter : c; }

// Both encodings share this loop: step_at gets the units still unread and gives back one code
// point and the units it took. The bytes 41 C3 A9 size the output to 3, decode to U+0041 and
// U+00E9 with unit counts 1 and 2, and the output is then cut to 2.
template <class Unit, class Step>
void decode_into(const Unit* units, std::size_t length, Step step_at, std::u32string& decoded,
                 std::vector<std::uint8_t>* unit_counts) {
    // At most one code point per unit: sized once, cut to what was decoded.
    decoded.resize(length);
    if (unit_counts) unit_counts->resize(length);
    std::size_t count = 0;
    // The header advances count, so the ASCII path's continue still moves to the next output slot,
    // while the body advances i by the units consumed.
    for (std::size_t i = 0; i < length; ++count) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass as ASCII without
        // the unsigned cast.
        if (static_cast<std::make_unsigned_t<Unit>>(units[i]) < 0x80) {
            decoded[count] = static_cast<char32_t>(units[i]);  // ASCII, as most text is
            if (unit_counts) (*unit_counts)[count] = 1;
            ++i;
            continue;
        }
        // A step must take at least one unit, or the loop would not end, and no more than the
        // length - i it is offered.
        const platform::Decoded step = step_at(units + i, length - i);
        decoded[count] = step.code_point;
        if (unit_counts) (*unit_counts)[count] = static_cast<std::uint8_t>(step.length);
        i += step.length;
    }
    decoded.resize(count);
    if (unit_counts) unit_counts->resize(count);
}

platform::Decoded utf8_step(const char* units, std::size_t left) {
    return platform::decode_utf8(reinterpret_cast<const unsigned char*>(units), left);
}

platform::Decoded utf16_step(const char16_t* units, std::size_t left) { return platform::decode_utf16(units, left); }

}  // namespace

void decode_utf8(const char* units, std::size_t length, std::u32string& decoded,
                 std::vector<std::uint8_t>* unit_counts) {
    decode_into(units, length, utf8_step, decoded, unit_counts);
}

void decode_utf16(const char16_t* units, std::size_t length, std::u32string& decoded,
                  std::vector<std::uint8_t>* unit_counts) {
    decode_into(units, length, utf16_step, decoded, unit_counts);
}

std::u32string decode_utf8(const char* units, std::size_t length, std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    decode_utf8(units, length, decoded, unit_counts);
    return decoded;
}

std::u32string decode_utf16(const char16_t* units, std::size_t length, std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    decode_utf16(units, length, decoded, unit_counts);
    return decoded;
}

std::string encode_utf8(const std::u32string& text) {
    std::string encoded;
    for (char32_t c : text) {
        // Four bytes hold the longest UTF-8 form, since scalar() caps the value at U+10FFFF.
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

// Looks at the first unit left out and steps back while it is a continuation byte. For 61 E2 82 AC
// with room 3, the length goes from 3 to 1, dropping the partial character; with room for
// everything, nothing is examined.
std::size_t whole_characters(const std::string& units, std::size_t room) {
    std::size_t length = std::min(room, units.size());
    while (length > 0 && length < units.size() && (static_cast<unsigned char>(units[length]) & 0xC0) == 0x80) --length;
    return length;
}

std::size_t whole_characters(const std::u16string& units, std::size_t room) {
    std::size_t length = std::min(room, units.size());
    // One step back is enough, as a pair has two units: D83D DE00 with room 1 gives 0.
    if (length > 0 && length < units.size() && units[length] >= 0xDC00 && units[length] <= 0xDFFF) --length;
    return length;
}

// Cuts after encoding, because one UTF-16 unit can become three bytes: with bytes at 32, a long
// name of three-byte characters keeps 30. The value of bytes must be at least 1, as the
// subtraction is unsigned.
std::string narrow_name(const char16_t* name, std::size_t units, std::size_t bytes) {
    std::size_t length = 0;
    while (length < units && name[length] != 0) ++length;
    std::string narrow = encode_utf8(decode_utf16(name, length));
    narrow.resize(whole_characters(narrow, bytes - 1));
    return narrow;
}

}  // namespace kelvo::gdi::text
