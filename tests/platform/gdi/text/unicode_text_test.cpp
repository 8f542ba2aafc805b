// Decoding the text calls' strings: what counts as one character, what is
// replaced, and that nothing past the given length is read.
#include "platform/gdi/text/unicode_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kelvo::gdi::text::decode_utf16;
using kelvo::gdi::text::decode_utf8;

// U+FFFD, the replacement character, which the tests expect wherever the input cannot be decoded.
constexpr char32_t R = 0xFFFD;

TEST(DecodeUtf8, EachCharacterAndEachMaximalBrokenPartIsOneCharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string characters;
        // How many input bytes each character took, in the same order as the characters; the
        // counts of a case add up to the length of its bytes.
        std::vector<std::uint8_t> units;
    };
    // The strings with a zero inside are built with an explicit length of 3, as a plain literal
    // would end at the zero.
    const Case cases[] = {
        {"ascii with a zero", std::string("a\0b", 3), std::u32string(U"a\0b", 3), {1, 1, 1}},
        {"two, three, four bytes", "\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80", U"\u00E9\u2603\U0001F600", {2, 3, 4}},
        {"lone continuation", "\x80x", {R, U'x'}, {1, 1}},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", {R, R, R, R}, {1, 1, 1, 1}},
        {"truncated at the end", "a\xE2\x98", {U'a', R}, {1, 2}},
        {"broken by a new lead", "\xE2\x98\xC3\xA9", {R, U'\u00E9'}, {2, 2}},
        // A lead byte whose second byte is out of its range is broken alone.
        {"overlong", "\xE0\x80\xAF", {R, R, R}, {1, 1, 1}},
        {"surrogate in UTF-8", "\xED\xA0\x80", {R, R, R}, {1, 1, 1}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> units;
        EXPECT_EQ(decode_utf8(c.bytes.data(), c.bytes.size(), &units), c.characters) << c.name;
        EXPECT_EQ(units, c.units) << c.name;
    }
}

TEST(DecodeUtf16, PairsJoinAndLoneSurrogatesAreReplaced) {
    // 0xD83D and 0xDE00 join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low surrogate after
    // them has no high one left to join, and the two 0xD800 meet a letter and the end, so seven
    // units give six characters.
    const char16_t text[] = {u'a', 0xD83D, 0xDE00, 0xDC00, 0xD800, u'b', 0xD800};
    std::vector<std::uint8_t> units;
    EXPECT_EQ(decode_utf16(text, 7, &units), (std::u32string{U'a', 0x1F600, R, R, U'b', R}));
    EXPECT_EQ(units, (std::vector<std::uint8_t>{1, 2, 1, 1, 1, 1}));
}

// A string whose last byte is the last of a readable page: a read past its
// length faults.
class GuardedText {
public:
    // Maps two pages and takes all access from the second. The bytes must fit in one page, or the
    // text would start before the mapping.
    explicit GuardedText(const std::string& bytes) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* memory = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(memory, MAP_FAILED);
        base_ = static_cast<char*>(memory);
        EXPECT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
        // With a page of 4096 and 3 bytes the text starts at offset 4093, so offset 4096 is the
        // first that faults. No terminator is copied.
        text_ = base_ + page_ - bytes.size();
        std::memcpy(text_, bytes.data(), bytes.size());
    }
    // Unmaps both pages at once; a copy would unmap them a second time, hence the deleted copy
    // operations.
    ~GuardedText() { munmap(base_, 2 * page_); }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    const char* text() const { return text_; }

private:
    std::size_t page_ = 0;
    char* base_ = nullptr;
    char* text_ = nullptr;
};

TEST(DecodeUtf8, TruncatedSequenceAtTheEndOfMemoryReadsNothingBeyond) {
    // Each string ends inside a sequence whose lead byte promises more bytes, so a decoder that
    // trusts the lead alone would step onto the closed page.
    for (const std::string bytes : {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "ab\xE2"}) {
        GuardedText guarded(bytes);
        const std::u32string decoded = decode_utf8(guarded.text(), bytes.size());
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.back(), R);
    }
}

}  // namespace
