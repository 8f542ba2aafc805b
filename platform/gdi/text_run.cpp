/*
 * Strings as characters and their advances for the text calls (see
 * text_run.h).
 * Depends on: text_run.h, text/unicode_text.h.
 */
#include "platform/gdi/text_run.h"

#include "platform/gdi/text/unicode_text.h"

namespace kelvo::gdi {

// Replaces the characters and their unit counts together; measure_run must follow before the
// advances match this string.
void decode_run(const char* text, std::size_t length, TextRun& run) {
    text::decode_utf8(text, length, run.characters, &run.unit_counts);
}

void decode_run(const WCHAR* text, std::size_t length, TextRun& run) {
    text::decode_utf16(text, length, run.characters, &run.unit_counts);
}

std::int64_t measure_run(text::RealizedFont& font, TextRun& run, int character_extra, const INT* spacing) {
    // Advances left from an earlier string may remain here; the loop overwrites each one.
    run.advances.resize(run.characters.size());
    std::int64_t total = 0;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < run.characters.size(); ++i) {
        std::int64_t advance = 0;
        if (spacing) {
            // The index runs on across characters, so spacing needs as many entries as the unit
            // counts add up to. A two-byte character with entries 5 and 3 advances by 8.
            for (std::uint8_t k = 0; k < run.unit_counts[i]; ++k) advance += spacing[unit++];
        } else {
            advance = static_cast<std::int64_t>(font.character(run.characters[i]).advance) + character_extra;
        }
        run.advances[i] = advance;
        total += advance;
    }
    return total;
}

namespace {

// The run lives until its thread ends, so the reference outlasts this call.
TextRun& thread_run() {
    thread_local TextRun run;
    return run;
}

}  // namespace

LentTextRun::LentTextRun() : run_(thread_run()) {}

LentTextRun::~LentTextRun() {
    if (run_.characters.capacity() > kKeptCharacters) run_ = TextRun{};
}

char32_t narrow_character(UINT value) {
    char bytes[4];
    std::size_t count = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((value >> shift) & 0xFF);
        // Leading zero bytes are dropped, but the lowest is kept so that 0 still yields one byte;
        // 0xC3A9 gives C3 A9, decoded as U+00E9.
        if (byte != 0 || count > 0 || shift == 0) bytes[count++] = byte;
    }
    const std::u32string decoded = text::decode_utf8(bytes, count);
    // A value such as 0x4142 decodes to two characters and so gives the replacement.
    return decoded.size() == 1 ? decoded[0] : text::kReplacementCharacter;
}

char32_t wide_character(UINT value) {
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return text::kReplacementCharacter;
    return value;
}

text::RealizedFont& selected_font(const DeviceContext& dc) { return realized_font(*dc.font); }

}  // namespace kelvo::gdi
