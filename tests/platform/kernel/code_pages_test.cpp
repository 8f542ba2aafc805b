// MultiByteToWideChar and WideCharToMultiByte with CP_UTF8: the conversions,
// the sizes they report, and their refusals. Also built for Windows and run
// under Wine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/platform.h"
#include "tests/support/known_differences.h"

namespace {

std::u16string to_wide(const std::string& bytes, DWORD flags = 0) {
    const int needed = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(needed), u'\0');
    if (needed > 0) {
        const int written = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), static_cast<int>(bytes.size()),
                                                reinterpret_cast<LPWSTR>(wide.data()), needed);
        EXPECT_EQ(written, needed);
    }
    return wide;
}

std::string to_bytes(const std::u16string& wide) {
    const auto* units = reinterpret_cast<LPCWSTR>(wide.data());
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, units, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (needed > 0) {
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, units, length, bytes.data(), needed, nullptr, nullptr), needed);
    }
    return bytes;
}

TEST(CodePages, Utf8ConvertsToUtf16AndBack) {
    const struct {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // a zero byte is a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_wide(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(to_bytes(c.wide), c.bytes) << c.bytes;
    }
}

TEST(CodePages, MalformedInputBecomesReplacementCharacters) {
    const struct {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},                    // a stray continuation byte
        {"a\xC3", u"a\uFFFD"},                      // cut short at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong
        {"\xE2\x82z", u"\uFFFDz"},                  // a truncated sequence is one replacement
    };
    for (const auto& c : cases) EXPECT_EQ(to_wide(c.bytes), c.wide) << testing::PrintToString(c.bytes);
    // An encoded surrogate and a value past U+10FFFF: replacements only (how
    // many is the converter's business), never the surrogate itself.
    for (const std::string bytes : {"\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        const std::u16string wide = to_wide(bytes);
        EXPECT_FALSE(wide.empty());
        EXPECT_EQ(wide.find_first_not_of(u'\uFFFD'), std::u16string::npos) << testing::PrintToString(bytes);
    }
    // A lone surrogate going the other way.
    EXPECT_EQ(to_bytes(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(to_bytes(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(CodePages, RefusalsAndSizes) {
    WCHAR wide[8] = {};
    char bytes[8] = {};
    // -1 takes the terminating zero along; the size alone is asked with an empty buffer.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes, 8, nullptr, nullptr), 4);
    EXPECT_STREQ(bytes, "abc");

    const struct {
        const char* name;
        std::function<int()> call;
        DWORD error;
    } refusals[] = {
        {"buffer too small", [&] { return MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, wide, 3); },
         ERROR_INSUFFICIENT_BUFFER},
        {"null text", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"zero length", [&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"negative size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, -1); },
         ERROR_INVALID_PARAMETER},
        {"strict on malformed", [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", 2, wide, 8); },
         ERROR_NO_UNICODE_TRANSLATION},
        {"output too small",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(u"\u20AC"), 1, bytes, 2, nullptr, nullptr); },
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& r : refusals) {
        SetLastError(0);
        EXPECT_EQ(r.call(), 0) << r.name;
        EXPECT_EQ(GetLastError(), r.error) << r.name;
    }
}

TEST(CodePages, Utf8RefusesOtherFlagsAndDefaultCharacters) {
    // Wine takes MB_PRECOMPOSED and a default character with CP_UTF8, which
    // the platform documents as refused.
    KNOWN_WINE_DIFFERENCE(Utf8ConversionsTakeAnyFlags);
    WCHAR wide[8] = {};
    char bytes[8] = {};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x1, "abc", 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_FLAGS});
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 1, bytes, 8, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
