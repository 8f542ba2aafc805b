// A program's wchar_t text as the platform's wide text calls take it: on
// Windows wchar_t strings are UTF-16 already and pass straight through; on
// POSIX they are UTF-32 and are turned into UTF-16 first.
#ifndef KELVO_GRAPHICS_DRAW_PLATFORM_WIDE_TEXT_H
#define KELVO_GRAPHICS_DRAW_PLATFORM_WIDE_TEXT_H

#include <cwchar>
#include <string>

#include "graphics/draw/utf16_from_utf32.h"
#include "graphics/platform.h"

class PlatformWideText {
public:
    // `length` units of `text`, or up to its terminating zero when negative; null
    // stays null.
    PlatformWideText(const wchar_t* text, int length) {
        if (!text) return;
        const std::size_t count = length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length);
#if WCHAR_MAX > 0xFFFF
        converted_ = utf16_from_utf32(text, count);
        text_ = converted_.c_str();
        // A surrogate pair takes two units: text of more than an int's units is cut
        // there.
        length_ = converted_.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(converted_.size());
#else
        text_ = text;
        length_ = static_cast<int>(count);
#endif
    }

    // Null when the program's text was null.
    const WCHAR* text() const { return text_; }
    int length() const { return length_; }

private:
    const WCHAR* text_ = nullptr;
    int length_ = 0;
#if WCHAR_MAX > 0xFFFF
    std::u16string converted_;
#endif
};

#endif
