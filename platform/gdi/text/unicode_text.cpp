/*
 * UTF-8 and UTF-16 decoding and encoding for the text calls (see
 * unicode_text.h for what counts as invalid).
 * Depends on: unicode_text.h.
 */
#include "platform/gdi/text/unicode_text.h"

namespace kelvo::gdi::text {
namespace {

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool is_continuation(unsigned char unit) { return (unit & 0xC0) == 0x80; }

}  // namespace

std::u32string decode_utf8(const char* units, std::size_t length, std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        const auto lead = static_cast<unsigned char>(units[i]);
        int trail = 0;
        char32_t value = 0;
        char32_t least = 0;  // the smallest value the form may carry; smaller is overlong
        if (lead < 0x80) {
            decoded.push_back(lead);
            if (unit_counts) unit_counts->push_back(1);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1, value = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2, value = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3, value = lead & 0x07, least = 0x10000;
        } else {
            decoded.push_back(kReplacementCharacter);
            if (unit_counts) unit_counts->push_back(1);
            ++i;
            continue;
        }
        // A broken sequence gives one replacement for its maximal valid
        // prefix, and decoding resumes at the first unit that broke it.
        std::size_t next = i + 1;
        int taken = 0;
        while (taken < trail && next < length && is_continuation(static_cast<unsigned char>(units[next]))) {
            value = (value << 6) | (static_cast<unsigned char>(units[next]) & 0x3F);
            ++next;
            ++taken;
        }
        if (taken < trail || value < least || value > 0x10FFFF || is_surrogate(value)) {
            decoded.push_back(kReplacementCharacter);
        } else {
            decoded.push_back(value);
        }
        if (unit_counts) unit_counts->push_back(static_cast<std::uint8_t>(next - i));
        i = next;
    }
    return decoded;
}

std::u32string decode_utf16(const char16_t* units, std::size_t length,
                            std::vector<std::uint8_t>* unit_counts) {
    std::u32string decoded;
    decoded.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            decoded.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            if (unit_counts) unit_counts->push_back(2);
            ++i;
        } else {
            decoded.push_back(is_surrogate(unit) ? kReplacementCharacter : unit);
            if (unit_counts) unit_counts->push_back(1);
        }
    }
    return decoded;
}

std::string encode_utf8(const std::u32string& text) {
    std::string encoded;
    for (char32_t c : text) {
        if (c > 0x10FFFF || is_surrogate(c)) c = kReplacementCharacter;
        if (c < 0x80) {
            encoded.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            encoded.push_back(static_cast<char>(0xC0 | (c >> 6)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            encoded.push_back(static_cast<char>(0xE0 | (c >> 12)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            encoded.push_back(static_cast<char>(0xF0 | (c >> 18)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return encoded;
}

std::u16string encode_utf16(const std::u32string& text) {
    std::u16string encoded;
    for (char32_t c : text) {
        if (c > 0x10FFFF || is_surrogate(c)) c = kReplacementCharacter;
        if (c < 0x10000) {
            encoded.push_back(static_cast<char16_t>(c));
        } else {
            encoded.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            encoded.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return encoded;
}

}  // namespace kelvo::gdi::text
