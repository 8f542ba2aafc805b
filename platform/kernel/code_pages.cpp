/*
 * The code pages: GetACP, GetOEMCP, MultiByteToWideChar, WideCharToMultiByte.
 *
 * On POSIX a program's multibyte strings are UTF-8, so the ANSI, OEM and
 * thread code pages are all CP_UTF8 and no other code page is known. As the
 * platform does for UTF-8, a malformed sequence converts to U+FFFD (one per
 * maximal ill-formed part) unless the *_ERR_INVALID_CHARS flag asks for a
 * refusal, and default characters cannot be given.
 * Depends on: common/unicode.h, kernel/last_error.h.
 */
#include <climits>
#include <cstddef>
#include <cstring>

#include "platform/common/unicode.h"
#include "platform/kernel/last_error.h"
#include "winbase.h"

using kelvo::platform::fail;

namespace {

bool utf8_code_page(UINT code_page) {
    return code_page == CP_ACP || code_page == CP_OEMCP || code_page == CP_THREAD_ACP || code_page == CP_UTF8;
}

// Where the output goes: counts only while `out` is null, else refuses to
// write past `size` units.
template <class Unit>
class Output {
public:
    Output(Unit* out, int size) : out_(out), size_(size) {}
    bool put(const Unit* units, int count) {
        if (out_) {
            if (count > size_ - written_) return false;
            std::memcpy(out_ + written_, units, static_cast<std::size_t>(count) * sizeof(Unit));
        } else if (count > INT_MAX - written_) {
            return false;
        }
        written_ += count;
        return true;
    }
    int written() const { return written_; }

private:
    Unit* out_;
    int size_;
    int written_ = 0;
};

// The checks both directions share; 0 when the call may go on, else the error.
DWORD check_call(UINT code_page, const void* source, int length, const void* out, int size) {
    if (!utf8_code_page(code_page)) return ERROR_INVALID_PARAMETER;
    if (!source || length == 0 || length < -1 || size < 0 || (size > 0 && !out)) return ERROR_INVALID_PARAMETER;
    if (out && out == source) return ERROR_INVALID_PARAMETER;
    return 0;
}

}  // namespace

extern "C" {

UINT WINAPI GetACP(void) { return CP_UTF8; }

UINT WINAPI GetOEMCP(void) { return CP_UTF8; }

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wide_size) {
    if (const DWORD error = check_call(code_page, text, length, wide, wide_size)) return fail(error, 0);
    if (flags & ~DWORD{MB_ERR_INVALID_CHARS}) return fail(ERROR_INVALID_FLAGS, 0);
    // A length of -1 takes the terminating zero along.
    const std::size_t units = length < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    Output<char16_t> output(wide_size > 0 ? wide : nullptr, wide_size);
    for (std::size_t i = 0; i < units;) {
        const kelvo::platform::Decoded decoded = kelvo::platform::decode_utf8(bytes + i, units - i);
        if (!decoded.valid && (flags & MB_ERR_INVALID_CHARS)) return fail(ERROR_NO_UNICODE_TRANSLATION, 0);
        char16_t encoded[2];
        const int count = kelvo::platform::encode_utf16(decoded.code_point, encoded);
        if (!output.put(encoded, count)) return fail(ERROR_INSUFFICIENT_BUFFER, 0);
        i += decoded.length;
    }
    return output.written();
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR text, int size,
                               LPCSTR default_char, LPBOOL used_default_char) {
    if (const DWORD error = check_call(code_page, wide, wide_length, text, size)) return fail(error, 0);
    if (default_char || used_default_char) return fail(ERROR_INVALID_PARAMETER, 0);
    if (flags & ~DWORD{WC_ERR_INVALID_CHARS}) return fail(ERROR_INVALID_FLAGS, 0);
    std::size_t units = static_cast<std::size_t>(wide_length);
    if (wide_length < 0) {
        units = 1;
        while (wide[units - 1] != 0) ++units;
    }
    Output<char> output(size > 0 ? text : nullptr, size);
    for (std::size_t i = 0; i < units;) {
        const kelvo::platform::Decoded decoded = kelvo::platform::decode_utf16(wide + i, units - i);
        if (!decoded.valid && (flags & WC_ERR_INVALID_CHARS)) return fail(ERROR_NO_UNICODE_TRANSLATION, 0);
        char encoded[4];
        const int count = kelvo::platform::encode_utf8(decoded.code_point, encoded);
        if (!output.put(encoded, count)) return fail(ERROR_INSUFFICIENT_BUFFER, 0);
        i += decoded.length;
    }
    return output.written();
}

}  // extern "C"
