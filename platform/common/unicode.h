/*
 * UTF-8 and UTF-16 decoding and encoding, shared by the families that take
 * strings: the code-page conversions and the text calls.
 *
 * Decoding never reads past the end it is given. A malformed sequence (a
 * stray continuation byte, a truncated or overlong sequence, a surrogate
 * encoded in UTF-8, a value past U+10FFFF, a lone UTF-16 surrogate) decodes as
 * one U+FFFD per maximal ill-formed part, and `valid` tells the caller so.
 */
#ifndef KELVO_PLATFORM_COMMON_UNICODE_H
#define KELVO_PLATFORM_COMMON_UNICODE_H

#include <cstddef>
#include <cstdint>

namespace kelvo::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;  // units consumed, at least 1
    bool valid = true;
};

// The code point that starts at text[0]; `available` (at least 1) units may be read.
inline Decoded decode_utf8(const unsigned char* text, std::size_t available) {
    const unsigned char lead = text[0];
    if (lead < 0x80) return {lead, 1, true};
    int more = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }
    std::size_t used = 1;
    for (int i = 0; i < more; ++i, ++used) {
        if (used >= available) return {kReplacementCharacter, used, false};
        const unsigned char next = text[used];
        if (next < low || next > high) return {kReplacementCharacter, used, false};
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (next & 0x3Fu);
    }
    return {value, used, true};
}

// The code point that starts at text[0]; `available` (at least 1) units may be read.
inline Decoded decode_utf16(const char16_t* text, std::size_t available) {
    const char16_t first = text[0];
    if (first < 0xD800 || first > 0xDFFF) return {first, 1, true};
    if (first >= 0xDC00 || available < 2 || text[1] < 0xDC00 || text[1] > 0xDFFF) {
        return {kReplacementCharacter, 1, false};
    }
    return {0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00), 2, true};
}

// Writes `code_point` (a scalar value: no surrogate, at most U+10FFFF) as
// UTF-8 into `out`, which has room for 4 bytes; returns the bytes written.
inline int encode_utf8(char32_t code_point, char* out) {
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code_point >> 12));
        out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code_point >> 18));
    out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

// Writes `code_point` (a scalar value) as UTF-16 into `out`, which has room
// for 2 units; returns the units written.
inline int encode_utf16(char32_t code_point, char16_t* out) {
    if (code_point < 0x10000) {
        out[0] = static_cast<char16_t>(code_point);
        return 1;
    }
    code_point -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (code_point >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    return 2;
}

}  // namespace kelvo::platform

#endif
