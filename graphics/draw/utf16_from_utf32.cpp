// UTF-32 to UTF-16, one code point at a time.
// Limits: the whole result is built in memory; no normalisation.
// Depends on: the C++ standard library only.
#include "graphics/draw/utf16_from_utf32.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool is_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

template <class Unit>
std::u16string convert(const Unit* units, std::size_t count) {
    std::u16string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = static_cast<std::uint32_t>(units[i]);
        if (unit > 0x10FFFF || is_surrogate(unit)) {
            out.push_back(kReplacement);
        } else if (unit > 0xFFFF) {
            const std::uint32_t offset = unit - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(unit));
        }
    }
    return out;
}

}  // namespace

std::u16string utf16_from_utf32(const std::uint32_t* units, std::size_t count) { return convert(units, count); }

#if WCHAR_MAX > 0xFFFF
std::u16string utf16_from_utf32(const wchar_t* units, std::size_t count) { return convert(units, count); }
#endif
