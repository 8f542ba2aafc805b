/*
 * read_dib_format, use_default_table, decode_dib_row, encode_dib_row: see
 * dib_format.h.
 *
 * 24-bit rows, the usual format of pictures drawn with StretchDIBits, are
 * spread to words eight pixels a step with AVX2 where the processor has it
 * (chosen at run time), otherwise four pixels from three word loads.
 * Depends on: dib_format.h, dib_header.h, pixel_format.h.
 */
#include "platform/gdi/dib_format.h"

#include <cstring>

#include "platform/gdi/pixel_format.h"
#include "winbase.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVO_DIB_FORMAT_AVX2 1
#endif

namespace kelvo::gdi {

namespace {

using Word = std::uint32_t;

// The channels of 16-bit BI_RGB (5-5-5) and 32-bit BI_RGB (8-8-8).
constexpr Word kRgb16Masks[3] = {0x7C00, 0x03E0, 0x001F};
constexpr Word kRgb32Masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// Splits a mask into a shift and a bit count, and returns false with the channel untouched if the
// mask is unusable. For 0x03E0 the loop stops at shift 5, leaving 0x1F, which has 5 bits.
bool set_channel(Word mask, DibFormat::Channel& channel) {
    // An empty mask has to go first: the search for its lowest set bit would never end, and
    // to_byte relies on at least one bit to advance its loop.
    if (mask == 0) return false;
    int shift = 0;
    while (!(mask >> shift & 1u)) ++shift;
    const Word bits = mask >> shift;
    // Adding 1 to an unbroken run of ones clears them all, so 0x1F & 0x20 is 0; a gap leaves a
    // common bit, as in 0x5 & 0x6 = 0x4.
    if ((bits & (bits + 1)) != 0) return false;  // not contiguous
    int width = 0;
    while (width < 32 && (bits >> width & 1u)) ++width;
    channel = {mask, shift, width};
    return true;
}

// A channel's value widened (or narrowed) to 8 bits.
std::uint32_t to_byte(Word value, int bits) {
    // A channel of more than 8 bits keeps its top eight.
    if (bits >= 8) return (value >> (bits - 8)) & 0xFFu;
    Word wide = value << (8 - bits);
    // Each turn lays another copy of the value just below the bits already filled. With 5 bits, 22
    // (10110) starts as 10110000 and gains 101, giving 181; 31 becomes 255, where a plain shift
    // would stop at 248.
    for (int filled = bits; filled < 8; filled += bits) wide |= (value << (8 - bits)) >> filled;
    return wide & 0xFFu;
}

// Needs channels that set_channel accepted. Bits outside the three masks are ignored, and the top
// byte of the result is 0.
Word from_channels(const DibFormat& format, Word value) {
    const auto& c = format.channels;
    return to_byte((value & c[0].mask) >> c[0].shift, c[0].bits) << 16 |
           to_byte((value & c[1].mask) >> c[1].shift, c[1].bits) << 8 |
           to_byte((value & c[2].mask) >> c[2].shift, c[2].bits);
}

// The reverse of from_channels, with bits outside the masks written as 0. A 5-bit channel survives
// the round trip: 22 widens to 181, and 181 >> 3 is 22 again.
Word to_channels(const DibFormat& format, Word pixel) {
    Word value = 0;
    const Word bytes[3] = {(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu};
    for (int i = 0; i < 3; ++i) {
        const DibFormat::Channel& c = format.channels[static_cast<std::size_t>(i)];
        const Word narrowed = c.bits >= 8 ? bytes[i] << (c.bits - 8) : bytes[i] >> (8 - c.bits);
        value |= (narrowed << c.shift) & c.mask;
    }
    return value;
}

// Linear search over the table in use; an empty table gives 0. The top byte of the pixel plays no
// part in the distance.
std::size_t nearest_entry(const DibFormat& format, Word pixel) {
    std::size_t best = 0;
    std::int64_t best_distance = -1;
    for (std::size_t i = 0; i < format.table_size; ++i) {
        std::int64_t distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::int64_t d = static_cast<std::int64_t>((pixel >> shift) & 0xFFu) -
                                   static_cast<std::int64_t>((format.table[i] >> shift) & 0xFFu);
            distance += d * d;
        }
        // The strict comparison keeps the first of equally near entries, and the negative start
        // value lets entry 0 in whatever its distance.
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Four 24-bit pixels from three little-endian words: b g r b | g r b g | r b g r.
inline void four_from_three_words(const std::uint8_t* p, Word* out) {
    Word w[3];
    // Reads exactly the twelve bytes of the four pixels, so it may run up to the very end of a
    // row; memcpy because the address need not be a multiple of 4.
    std::memcpy(w, p, sizeof w);
    out[0] = w[0] & kColorMask;
    // Pixel 1 straddles two words: its blue is the top byte of the first, its green and red the
    // low half of the second.
    out[1] = w[0] >> 24 | (w[1] & 0xFFFFu) << 8;
    out[2] = w[1] >> 16 | (w[2] & 0xFFu) << 16;
    out[3] = w[2] >> 8;
}

#if defined(KELVO_DIB_FORMAT_AVX2)

// Eight pixels a step: the twelve bytes of four pixels in each 128-bit half
// spread to four words by one byte shuffle. Each half loads sixteen bytes,
// so the step stops while more than 28 bytes of pixels are left to read.
__attribute__((target("avx2"))) std::size_t decode_24_bit_avx2(const std::uint8_t* p, std::size_t count, Word* out) {
    // An index of -1 makes the shuffle write a zero byte, which clears the top byte of each pixel
    // word.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    // The second load ends 28 bytes past p. Nine pixels are only 27 bytes, so ten must remain even
    // though eight are converted; a looser test could read beyond the caller's buffer.
    for (; i + 10 <= count; i += 8, p += 24) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_shuffle_epi8(bytes, spread));
    }
    // The number of pixels done, a multiple of 8 that may be 0; the caller converts the rest.
    return i;
}

// The processor is asked once, on the first call, and the answer is kept.
bool has_avx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

#endif

void decode_24_bit_row(const std::uint8_t* p, std::size_t count, Word* out) {
    std::size_t i = 0;
#if defined(KELVO_DIB_FORMAT_AVX2)
    // The run-time check must guard this call, because AVX2 instructions fault on a processor
    // without them.
    if (has_avx2()) i = decode_24_bit_avx2(p, count, out);
#endif
    // Picks up where the vector step stopped. For 17 pixels with AVX2, that step does 8, this loop
    // 8 more in two turns, and the last loop the one left over.
    for (; i + 4 <= count; i += 4) four_from_three_words(p + i * 3, out + i);
    for (; i < count; ++i) {
        const std::uint8_t* pixel = p + i * 3;
        out[i] = Word{pixel[2]} << 16 | Word{pixel[1]} << 8 | pixel[0];
    }
}

}  // namespace

// Works on a local copy, so the caller's format is unchanged on any error. The caller's memory
// must hold the colour table or masks behind the header, since they are read from there.
DWORD read_dib_format(const BITMAPINFO& info, UINT usage, DibFormat& format) {
    if (usage != DIB_RGB_COLORS) return usage == DIB_PAL_COLORS ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER;
    DibFormat read;
    if (DWORD error = check_dib_header(info.bmiHeader, DibFormats::every, read.layout)) return error;
    const int bits = read.layout.bits_per_pixel;
    // Goes by biSize rather than the size of the structure, so the table is also found behind a
    // longer header.
    const auto* after_header = reinterpret_cast<const std::uint8_t*>(&info) + info.bmiHeader.biSize;
    if (bits <= 8) {
        const std::size_t most = std::size_t{1} << bits;
        const DWORD used = info.bmiHeader.biClrUsed;
        // The cap keeps the count within what an index can reach and within the 256 entries of the
        // array: a 4-bit DIB claiming 300 gets 16, while an 8-bit one claiming 20 keeps 20.
        read.table_size = used == 0 || used > most ? most : used;
        for (std::size_t i = 0; i < read.table_size; ++i) {
            RGBQUAD entry;
            std::memcpy(&entry, after_header + i * sizeof entry, sizeof entry);
            read.table[i] = Word{entry.rgbRed} << 16 | Word{entry.rgbGreen} << 8 | entry.rgbBlue;
        }
    } else if (bits == 16 || bits == 32) {
        Word masks[3];
        if (read.layout.compression == BI_BITFIELDS) {
            // The masks follow a BITMAPINFOHEADER, where a V4 or V5 header has its own.
            std::memcpy(masks, reinterpret_cast<const std::uint8_t*>(&info) + sizeof(BITMAPINFOHEADER), sizeof masks);
        } else {
            std::memcpy(masks, bits == 16 ? kRgb16Masks : kRgb32Masks, sizeof masks);
        }
        // A 16-bit pixel has no bits above 15, so a mask reaching higher is refused.
        const Word width_mask = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        for (int i = 0; i < 3; ++i) {
            if ((masks[i] & ~width_mask) != 0 || !set_channel(masks[i], read.channels[static_cast<std::size_t>(i)])) {
                return ERROR_INVALID_PARAMETER;
            }
        }
        // Overlapping masks would make two colours share bits, and to_channels, which ORs the
        // channels together, would mix them.
        if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return ERROR_INVALID_PARAMETER;
    }
    format = read;
    return ERROR_SUCCESS;
}

// Call it after read_dib_format, as it goes by the layout's bit count. It replaces the table read
// from the caller, so encode_dib_row then matches pixels against these entries.
void use_default_table(DibFormat& format) {
    const int bits = format.layout.bits_per_pixel;
    if (bits > 8) return;
    // The static colours the platform keeps in every palette, as RRGGBB: the
    // first ten and the last ten of the halftone palette.
    static constexpr Word kFirstTen[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                           0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static constexpr Word kLastTen[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                          0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The order matters, since the position is the index stored in the pixels. It is not a prefix
    // of the 256-colour table: 0xC0C0C0 is entry 8 here but entry 7 in kFirstTen.
    static constexpr Word kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (bits == 1) {
        format.table_size = 2;
        format.table[0] = 0;
        format.table[1] = kWhitePixel;
    } else if (bits == 4) {
        format.table_size = 16;
        std::memcpy(format.table.data(), kVga, sizeof kVga);
    } else {
        format.table_size = 256;
        // Fills all 256 entries from the bits of the index, then the copies below overwrite both
        // ends. Entry 100 has red step 4, green step 4 and blue step 1, which gives 0x808040.
        for (Word i = 0; i < 256; ++i) {
            // Between the static colours: red and green in eight steps, blue in four.
            format.table[i] = (i & 7u) * 0x20u << 16 | ((i >> 3) & 7u) * 0x20u << 8 | (i >> 6) * 0x40u;
        }
        std::memcpy(format.table.data(), kFirstTen, sizeof kFirstTen);
        // Ten entries from 246 end exactly at 255, the last of the table.
        std::memcpy(format.table.data() + 246, kLastTen, sizeof kLastTen);
    }
}

// x must not be negative, and the row must hold at least x + count pixels; neither is checked
// here.
void decode_dib_row(const DibFormat& format, const std::uint8_t* row, int x, std::size_t count, Word* out) {
    const int bits = format.layout.bits_per_pixel;
    const auto first = static_cast<std::size_t>(x);
    // Only BI_RGB can be copied as it is; a 32-bit BI_BITFIELDS row may order its colours
    // differently and goes through the channels below.
    if (bits == 32 && format.layout.compression == BI_RGB) {
        std::memcpy(out, row + first * 4, count * 4);
        return;
    }
    if (bits == 24) {
        decode_24_bit_row(row + first * 3, count, out);
        return;
    }
    if (bits <= 8) {
        const unsigned index_mask = (1u << bits) - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bit = (first + i) * static_cast<std::size_t>(bits);
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 3 starts at
            // bit 12: byte 1, shift 0, the low half. At 1 bit, pixel 10 is in byte 1, shift 5.
            const unsigned index = (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & index_mask;
            out[i] = index < format.table_size ? format.table[index] : 0;
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i;
        Word value;
        if (bits == 16) {
            value = Word{row[at * 2]} | Word{row[at * 2 + 1]} << 8;
        } else {
            std::memcpy(&value, row + at * 4, 4);
        }
        out[i] = from_channels(format, value);
    }
}

// Touches only the bits of the first `count` pixels; padding and later pixels keep what they held.
void encode_dib_row(const DibFormat& format, const Word* pixels, std::size_t count, std::uint8_t* row) {
    const int bits = format.layout.bits_per_pixel;
    if (bits == 32 && format.layout.compression == BI_RGB) {
        std::memcpy(row, pixels, count * 4);
        return;
    }
    Word last_pixel = 0;
    // Seeds the remembered pair with the entry for black, so that a row starting with black gets
    // the right index without a search. Runs of one colour then search the table once.
    std::size_t last_index = bits <= 8 ? nearest_entry(format, 0) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Dropping the top byte here also lets two pixels that differ only in that byte share the
        // remembered index.
        const Word pixel = pixels[i] & kColorMask;
        if (bits <= 8) {
            if (pixel != last_pixel) {
                last_pixel = pixel;
                last_index = nearest_entry(format, pixel);
            }
            const std::size_t bit = i * static_cast<std::size_t>(bits);
            const int shift = 8 - bits - static_cast<int>(bit % 8);
            const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
            std::uint8_t& byte = row[bit / 8];
            // Several pixels share a byte, so only this pixel's bits are replaced. GetDIBits
            // depends on it when the bitmap is narrower than the DIB and ends in the middle of a
            // byte.
            byte = static_cast<std::uint8_t>((byte & ~mask) | ((last_index << shift) & mask));
        } else if (bits == 24) {
            row[i * 3] = static_cast<std::uint8_t>(pixel);
            row[i * 3 + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[i * 3 + 2] = static_cast<std::uint8_t>(pixel >> 16);
        } else if (bits == 16) {
            const Word value = to_channels(format, pixel);
            row[i * 2] = static_cast<std::uint8_t>(value);
            row[i * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
        } else {
            const Word value = to_channels(format, pixel);
            std::memcpy(row + i * 4, &value, 4);
        }
    }
}

}  // namespace kelvo::gdi
