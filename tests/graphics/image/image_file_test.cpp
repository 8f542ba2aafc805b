// Image files: every format loaded from files other encoders made (BMP built
// here byte by byte), scaled loading, round trips through our own encoders,
// paths with spaces and non-ASCII characters, and the bad files and
// arguments each refused with its error, the destination left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/image/image_fixtures.h"

using image_test::Picture;
using image_test::PngLayout;

namespace {

namespace fs = std::filesystem;

// A folder of our own for the files of one test, removed afterwards.
class TempFolder {
public:
    // The random suffix keeps test runs that overlap in the shared temporary directory apart. If
    // the folder cannot be made, create_directories throws and the test fails here rather than at
    // its first file.
    TempFolder() {
        path_ = fs::temp_directory_path() / ("kelvo-image-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal. A destructor is
        // noexcept by default, so an exception here would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // `name` is UTF-8.
    fs::path path(const std::string& name) const {
        // Going through char8_t makes the path decode the bytes as UTF-8 on every platform; from
        // plain char, Windows would read them in its code page.
        return path_ / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.c_str())));
    }
    // The path as the narrow calls take it: UTF-8 on POSIX, the code page on Windows.
    std::string narrow(const std::string& name) const {
#if defined(_WIN32)
        return path(name).string();
#else
        const std::u8string bytes = path(name).u8string();
        return {bytes.begin(), bytes.end()};
#endif
    }
    // The path as the wide calls take it: UTF-16 on Windows, UTF-32 on POSIX
    // (decoded here: the C locale's conversions would refuse it).
    std::wstring wide(const std::string& name) const {
#if defined(_WIN32)
        return path(name).wstring();
#else
        const std::string bytes = narrow(name);
        std::wstring out;
        for (std::size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            // The lead byte tells how many continuation bytes follow: 0x41 none, 0xC3 one, 0xE2
            // two, 0xF0 three. The input must be well-formed UTF-8, since neither a stray
            // continuation byte nor a cut sequence is detected.
            const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one,
            // two or three extra bytes. Each extra byte then adds six bits. E2 98 83 goes 0x2,
            // 0x98, 0x2603.
            std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
            for (int k = 1; k <= extra; ++k) code = code << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
            out += static_cast<wchar_t>(code);
            i += static_cast<std::size_t>(extra) + 1;
        }
        return out;
#endif
    }

private:
    fs::path path_;
};

// Binary mode matters on Windows, where text mode would put a carriage return before each 0x0A
// byte and damage the image. An existing file is replaced, and the stream closes on return, so the
// bytes are on hand for the load that follows.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture of distinct colours, opaque unless `alpha` gives each pixel's alpha.
Picture sample(int width, int height, const std::function<unsigned(int, int)>& alpha = nullptr) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned a = alpha ? alpha(x, y) : 255;
            // Words are 0xAARRGGBB with straight alpha, stored row by row from the top. Pixel (1,
            // 2) has red 50, green 140 and blue 17 + 58 = 75, so it is 0xFF328C4B when opaque.
            picture.pixels.push_back(a << 24 | static_cast<std::uint32_t>(x * 40 + 10) << 16 |
                                     static_cast<std::uint32_t>(y * 60 + 20) << 8 |
                                     static_cast<std::uint32_t>((x * 17 + y * 29) % 256));
        }
    }
    return picture;
}

// The words a surface holds for straight-alpha pixels: premultiplied.
std::vector<std::uint32_t> premultiplied(const Picture& picture) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p : picture.pixels) {
        const unsigned a = p >> 24;
        // Adding 127 rounds to the nearest step: 250 at alpha 120 is 30000 / 255 = 117.6 and gives
        // 118. Alpha 255 leaves a channel as it was, and alpha 0 clears it.
        auto scale = [a](unsigned c) { return (c * a + 127) / 255; };
        out.push_back(a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF));
    }
    return out;
}

// Reads the pixels as width times height words without padding between rows, the same row order
// that Picture uses, so the two can be compared index by index.
std::vector<std::uint32_t> surface_words(const Surface& surface) {
    return {surface.pixels, surface.pixels + surface.width * surface.height};
}

// Every channel of every pixel within `tolerance`.
::testing::AssertionResult pixels_near(const std::vector<std::uint32_t>& actual,
                                       const std::vector<std::uint32_t>& expected, int tolerance) {
    // Must come first: the loop runs over the size of actual and indexes expected with it.
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Channels are compared one byte at a time, since a single step in red would be a
        // difference of 65536 in the whole word. The top byte counts too, so wrong alpha fails,
        // and tolerance 0 demands equal words.
        for (int shift = 0; shift < 32; shift += 8) {
            const int difference = static_cast<int>((actual[i] >> shift) & 0xFF) - static_cast<int>((expected[i] >> shift) & 0xFF);
            if (std::abs(difference) > tolerance) {
                return ::testing::AssertionFailure() << "pixel " << i << ": " << std::hex << actual[i] << " against "
                                                     << expected[i];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A BMP built field by field. Pixel values are palette indices or packed
// words as the bit count has them; rows bottom-up unless `top_down`.
struct BmpFields {
    // The order of the members matters: the tables below fill them by position up to value and
    // leave planes and pixel_offset_change at their defaults. A new member in the middle would
    // shift those lists.
    std::uint32_t header_size = 40;
    int width = 0;
    // Given as a positive number even for a top-down bitmap; bmp_bytes puts in the minus sign that
    // marks one.
    int height = 0;
    bool top_down = false;
    std::uint16_t bits = 24;
    // 0 is uncompressed, 1 run-length at 8 bits, 3 bit fields described by masks. Only the number
    // reaches the file: bmp_bytes writes plain rows whatever it says.
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;  // after a 40-byte header, or inside a longer one
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    // Called with y counted from the top of the picture, whichever way the rows are stored. It is
    // not called when height is 0.
    std::function<std::uint32_t(int, int)> value;
    std::uint16_t planes = 1;
    // Added to the true pixel offset in the file header, so that a bad file can point somewhere
    // else while its parts stay in place.
    std::int64_t pixel_offset_change = 0;
};

// Writes the low byte first and drops whatever lies above the given byte count: 2835 in four bytes
// becomes 13 0B 00 00. A negative number cast to 32 bits therefore comes out in two's complement,
// as BMP stores it.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Builds the header, masks, palette and rows as separate parts, because the pixel offset and the
// file size near the front depend on the lengths of all of them. The fields are not checked
// against each other, which is what lets bad_files ask for contradictory files.
std::vector<std::uint8_t> bmp_bytes(const BmpFields& fields) {
    std::vector<std::uint8_t> header;
    put_le(header, fields.header_size, 4);
    put_le(header, static_cast<std::uint32_t>(fields.width), 4);
    put_le(header, static_cast<std::uint32_t>(fields.top_down ? -fields.height : fields.height), 4);
    put_le(header, fields.planes, 2);
    put_le(header, fields.bits, 2);
    put_le(header, fields.compression, 4);
    put_le(header, 0, 4);  // image size: may be 0 for uncompressed bitmaps
    put_le(header, 2835, 4);
    put_le(header, 2835, 4);
    put_le(header, fields.palette.size(), 4);
    put_le(header, 0, 4);
    std::vector<std::uint8_t> masks;
    for (std::uint32_t mask : fields.masks) put_le(masks, mask, 4);
    // After a 40-byte header the masks follow as a part of their own. A longer header holds them
    // from its byte 40 on, so they are padded with zeros to the stated size, then cleared lest
    // they be written twice. A size of 124 leaves 84 bytes: four masks and 68 zeros.
    if (fields.header_size > 40) {
        masks.resize(fields.header_size - 40, 0);
        header.insert(header.end(), masks.begin(), masks.end());
        masks.clear();
    }
    std::vector<std::uint8_t> palette;
    for (std::uint32_t color : fields.palette) put_le(palette, color, 4);
    std::vector<std::uint8_t> rows;
    // Rows are padded to a multiple of four bytes: seven pixels of 24 bits are 168 bits, and 199 /
    // 32 * 4 gives 24 bytes for 21 of data. A width of -9 wraps to a huge stride here, so that
    // case also sets height 0 and no line is allocated.
    const std::size_t stride = (static_cast<std::size_t>(fields.width) * fields.bits + 31) / 32 * 4;
    for (int row = 0; row < fields.height; ++row) {
        // Bottom-up files begin with the picture's last row: with height 3, row 0 takes y = 2.
        const int y = fields.top_down ? row : fields.height - 1 - row;
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < fields.width; ++x) {
            const std::uint32_t v = fields.value(x, y);
            if (fields.bits < 8) {
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is
                // shifted by 4 and x = 1 by 0; at 1 bit, x = 0 is shifted by 7. The value must fit
                // the bit count, or it spills into its neighbour.
                const int per_byte = 8 / fields.bits;
                // By bit position, so that an odd bit count (a bad file) stays within the row too.
                line[static_cast<std::size_t>(x * fields.bits / 8)] |=
                    static_cast<std::uint8_t>(v << (8 - fields.bits * (x % per_byte + 1)));
            } else {
                // Low byte first, so 0x00RRGGBB lies in the file as blue, green, red. At 24 bits
                // the top byte of the value is not written.
                for (int i = 0; i < fields.bits / 8; ++i) {
                    line[static_cast<std::size_t>(x * fields.bits / 8 + i)] = static_cast<std::uint8_t>(v >> (8 * i));
                }
            }
        }
        rows.insert(rows.end(), line.begin(), line.end());
    }
    // The file header takes 14 bytes, and the other parts count in the order in which they are
    // appended below. A plain 24-bit file has its pixels at 14 + 40 = 54.
    const std::size_t offset = 14 + header.size() + masks.size() + palette.size();
    std::vector<std::uint8_t> out{'B', 'M'};
    put_le(out, offset + rows.size(), 4);
    put_le(out, 0, 4);
    // The sum is signed so that the change can be negative: -4 turns 54 into 50, inside the
    // header.
    put_le(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(offset) + fields.pixel_offset_change), 4);
    for (const auto* part : {&header, &masks, &palette, &rows}) out.insert(out.end(), part->begin(), part->end());
    return out;
}

// The 3 x 2 pattern every failing load must leave in place.
Surface untouched_destination() {
    Surface surface(3, 2);
    // Six different words with a zero top byte: a partial write, a shift or an opaque decoded
    // pixel would all show.
    for (int i = 0; i < 6; ++i) surface.pixels[i] = 0x00123456u + static_cast<std::uint32_t>(i);
    return surface;
}

void expect_untouched(const Surface& surface) {
    // The size is asserted first because the loop reads six pixels. A failed assertion returns
    // only from this helper; the calling test goes on to its next case.
    ASSERT_EQ(surface.width, 3);
    ASSERT_EQ(surface.height, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(surface.pixels[i], 0x00123456u + static_cast<std::uint32_t>(i));
}

struct Case {
    std::string name;
    // Empty when the fixture's encoder cannot produce the layout.
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> expected;
    int width;
    int height;
    // The largest difference allowed in any one channel; 0 asks for identical words.
    int tolerance;
};

// Works on its own copy, so a caller's vector stays as it was. It gives the expected words
// wherever the file carries no alpha, since loading must then fill the top byte with 0xFF.
std::vector<std::uint32_t> opaque(std::vector<std::uint32_t> words) {
    for (std::uint32_t& w : words) w |= 0xFF000000u;
    return words;
}

// Every expectation is computed here from the source colours and never through the loader, so a
// mistake in decoding cannot cancel itself out. The direct-colour cases share one 7 x 3 picture
// and the indexed ones a simple pattern of palette entries.
std::vector<Case> bmp_cases() {
    const int w = 7;  // odd: every bit count needs row padding
    const int h = 3;
    const Picture picture = sample(w, h);
    auto packed24 = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF; };
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080,
                                                0x123456, 0xABCDEF, 0x00FFFF, 0xFF00FF, 0x7F7F00, 0x010203,
                                                0x0A0B0C, 0x111111, 0x222222, 0x333333};
    // Uses the same index formula as index_of, and the two must change together. Pixel (6, 2) has
    // index 12: with 16 colours that is 0x0A0B0C, with 2 colours it is entry 0.
    auto indexed = [&](unsigned colors) {
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) expected.push_back(0xFF000000u | palette[static_cast<unsigned>(x + 3 * y) % colors]);
        }
        return expected;
    };
    auto index_of = [](unsigned colors) {
        // The count is captured by value because the returned function is called after index_of
        // has ended.
        return [colors](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y) % colors; };
    };
    std::vector<std::uint32_t> pal2(palette.begin(), palette.begin() + 2);
    std::vector<std::uint32_t> pal16(palette.begin(), palette.end());
    const std::vector<std::uint32_t> expected24 = opaque(picture.pixels);

    // 16 bits, 5-6-5: the expected words scale each field up to 8 bits.
    auto to565 = [&](int x, int y) {
        const std::uint32_t p = packed24(x, y);
        // Keeps the top five bits of red, six of green and five of blue. Pixel (0, 0) is 10, 20,
        // 0, which becomes 1, 5, 0 and packs to 0x08A0.
        return ((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F);
    };
    std::vector<std::uint32_t> expected565;
    std::vector<std::uint32_t> expected555;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = to565(x, y);
            // Rounds to the nearest step and maps the largest field value to exactly 255. One step
            // of 31 gives 270 / 31 = 8, and 5 of 63 gives 20.
            auto scale = [](std::uint32_t v2, std::uint32_t max) { return (v2 * 255 + max / 2) / max; };
            expected565.push_back(0xFF000000u | scale(v >> 11, 31) << 16 | scale((v >> 5) & 63, 63) << 8 |
                                  scale(v & 31, 31));
            const std::uint32_t p = packed24(x, y);
            expected555.push_back(0xFF000000u | scale((p >> 19) & 31, 31) << 16 | scale((p >> 11) & 31, 31) << 8 |
                                  scale((p >> 3) & 31, 31));
        }
    }
    auto to555 = [&](int x, int y) {
        const std::uint32_t p = packed24(x, y);
        // The layout a 16-bit BMP has when its compression is 0 and no masks are given; the top
        // bit is left clear.
        return ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F);
    };
    // A V5 header with an alpha mask: alpha from the top byte, premultiplied on loading.
    const Picture translucent = sample(w, h, [](int x, int) { return static_cast<unsigned>(x * 40); });

    std::vector<Case> cases;
    cases.push_back({"bmp 1 bit", bmp_bytes({40, w, h, false, 1, 0, {}, pal2, index_of(2)}), indexed(2), w, h, 0});
    cases.push_back({"bmp 4 bits", bmp_bytes({40, w, h, false, 4, 0, {}, pal16, index_of(16)}), indexed(16), w, h, 0});
    // Eight bits could address 256 entries but only 16 are stored, with the header's colour count
    // saying so. The loader must place the pixels right after the shorter table.
    cases.push_back({"bmp 8 bits, short palette", bmp_bytes({40, w, h, false, 8, 0, {}, pal16, index_of(16)}),
                     indexed(16), w, h, 0});
    cases.push_back({"bmp 24 bits", bmp_bytes({40, w, h, false, 24, 0, {}, {}, packed24}), expected24, w, h, 0});
    // The expected words are the same as for the bottom-up file: the flag changes the order of
    // rows on disk, not the picture.
    cases.push_back({"bmp 24 bits top-down", bmp_bytes({40, w, h, true, 24, 0, {}, {}, packed24}), expected24, w, h, 0});
    // The 0x5A in the spare byte must not be taken for alpha; the result has to be opaque.
    cases.push_back({"bmp 32 bits (unused byte ignored)",
                     bmp_bytes({40, w, h, false, 32, 0, {}, {}, [&](int x, int y) { return packed24(x, y) | 0x5A000000u; }}),
                     expected24, w, h, 0});
    cases.push_back({"bmp 16 bits 5-5-5", bmp_bytes({40, w, h, false, 16, 0, {}, {}, to555}), expected555, w, h, 0});
    cases.push_back({"bmp 16 bits bit fields 5-6-5", bmp_bytes({40, w, h, false, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, to565}),
                     expected565, w, h, 0});
    // The masks put red in bits 8 to 15, green in 16 to 23 and blue in 24 to 31, so a loader that
    // assumes the usual order fails. The fourth mask is zero padding, meaning no alpha, and the
    // pixels come back opaque.
    cases.push_back({"bmp V4 32 bits bit fields, blue first",
                     bmp_bytes({108, w, h, true, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, {},
                                [&](int x, int y) {
                                    const std::uint32_t p = packed24(x, y);
                                    return (p & 0xFF) << 24 | ((p >> 8) & 0xFF) << 16 | ((p >> 16) & 0xFF) << 8;
                                }}),
                     expected24, w, h, 0});
    // Tolerance 0 with alphas from 0 to 240 fixes the rounding as well: the loader has to
    // premultiply to the nearest step, just as premultiplied does.
    cases.push_back({"bmp V5 32 bits with alpha",
                     bmp_bytes({124, w, h, false, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, {},
                                [&](int x, int y) { return translucent.pixels[static_cast<std::size_t>(y * w + x)]; }}),
                     premultiplied(translucent), w, h, 0});
    return cases;
}

std::vector<Case> library_cases() {
    const Picture picture = sample(9, 5);
    const Picture translucent = sample(9, 5, [](int x, int y) { return static_cast<unsigned>((x * 31 + y * 7) % 256); });
    Picture gray = picture;
    // Copies green into all three channels: 0x50 times 0x010101 is 0x505050. With equal channels a
    // gray file can hold the picture without loss.
    for (std::uint32_t& p : gray.pixels) p = 0xFF000000u | ((p >> 8) & 0xFF) * 0x010101u;
    Picture holed = picture;
    // Every third pixel is fully transparent and the rest share one colour, so a palette with one
    // transparent entry stores the picture exactly and no partial alpha is needed.
    for (std::size_t i = 0; i < holed.pixels.size(); ++i) {
        holed.pixels[i] = i % 3 == 0 ? 0 : 0xFF336699u;
    }
    // The GIF's frame stands at (2, 1) on a 12 x 8 screen; the rest is transparent.
    Picture screen{12, 8, std::vector<std::uint32_t>(96, 0)};
    for (int y = 0; y < 5; ++y) {
        // Moves each frame pixel right by 2 and down by 1 in rows of 12: the frame's first pixel
        // lands at index 12 + 2 = 14.
        for (int x = 0; x < 9; ++x) screen.pixels[static_cast<std::size_t>((y + 1) * 12 + x + 2)] = holed.pixels[static_cast<std::size_t>(y * 9 + x)];
    }
    std::vector<Case> cases;
    cases.push_back({"png rgb", png_bytes(picture, PngLayout::rgb), premultiplied(picture), 9, 5, 0});
    cases.push_back({"png rgb interlaced", png_bytes(picture, PngLayout::rgb_interlaced), premultiplied(picture), 9, 5, 0});
    // Partial alpha is allowed one step of rounding per channel; the opaque or fully clear PNG
    // pictures around it must match exactly.
    cases.push_back({"png rgba", png_bytes(translucent, PngLayout::rgba), premultiplied(translucent), 9, 5, 1});
    cases.push_back({"png gray 16 bits", png_bytes(gray, PngLayout::gray16), premultiplied(gray), 9, 5, 0});
    cases.push_back({"png palette with transparency", png_bytes(holed, PngLayout::palette_with_transparency),
                     premultiplied(holed), 9, 5, 0});
    // JPEG: blocks of one colour, each a whole 16 x 16 coding unit, which come back close
    // whatever the encoder's chroma sampling.
    Picture blocks{32, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) blocks.pixels.push_back(x < 16 ? 0xFFC83C28u : 0xFF3C78DCu);
    }
    Picture gray_blocks = blocks;
    for (std::uint32_t& p : gray_blocks.pixels) p = 0xFF000000u | ((p >> 8) & 0xFF) * 0x010101u;
    // JPEG is lossy, so each channel may be 12 steps off; the gray version has no chroma to
    // convert and is held to 3.
    cases.push_back({"jpeg", jpeg_bytes(blocks, false), premultiplied(blocks), 32, 16, 12});
    cases.push_back({"jpeg gray", jpeg_bytes(gray_blocks, true), premultiplied(gray_blocks), 32, 16, 3});
    cases.push_back({"gif on its screen", gif_bytes(holed, 2, 1, 12, 8), premultiplied(screen), 12, 8, 0});
    return cases;
}

TEST(ImageLoading, EachFormatGivesItsPixels) {
    TempFolder folder;
    std::vector<Case> cases = bmp_cases();
    for (Case& c : library_cases()) cases.push_back(std::move(c));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(_WIN32)
        // The Windows build's encoders make only some of the layouts (image_fixtures_wic.cpp).
        if (c.bytes.empty()) continue;
#endif
        // Without this, a fixture that failed to encode would look like a fault of the loader.
        ASSERT_FALSE(c.bytes.empty());
        // The name has no extension, so only the content can tell the loader which format it has.
        // Each case overwrites the file of the one before.
        write_bytes(folder.path("image"), c.bytes);
        // Starting from a surface without pixels shows that the load sets the size itself.
        Surface surface(0, 0);
        ASSERT_TRUE(load_image(surface, folder.narrow("image").c_str())) << describe_error(GetLastError());
        ASSERT_EQ(surface.width, c.width);
        ASSERT_EQ(surface.height, c.height);
        EXPECT_TRUE(pixels_near(surface_words(surface), c.expected, c.tolerance));
    }
}

// A surface drawn with distinct colours, an odd width so that BMP rows are padded.
void draw_sample(Surface& surface) {
    const Picture picture = sample(surface.width, surface.height);
    std::copy(picture.pixels.begin(), picture.pixels.end(), surface.pixels);
    // Clears the top byte, so that an alpha of 0xFF after a round trip must have come from saving
    // or loading, not from the drawing.
    for (int i = 0; i < surface.width * surface.height; ++i) surface.pixels[i] &= 0xFFFFFF;
}

TEST(SaveSurface, RoundTripsGiveThePixelsBack) {
    TempFolder folder;
    Surface original(6, 5);
    draw_sample(original);
    for (ImageFileFormat format : {IMAGE_BMP, IMAGE_PNG}) {
        SCOPED_TRACE(format);
        // Both formats go to the same name without an extension: the format argument alone chooses
        // the encoder, and the second save has to replace the first file completely.
        ASSERT_TRUE(save_surface(original, folder.narrow("saved").c_str(), format));
        Surface loaded(1, 1);
        ASSERT_TRUE(load_image(loaded, folder.narrow("saved").c_str()));
        ASSERT_EQ(loaded.width, 6);
        ASSERT_EQ(loaded.height, 5);
        // Saved opaque: the top byte comes back 0xFF.
        EXPECT_EQ(surface_words(loaded), opaque(surface_words(original)));
    }
}

TEST(SaveSurface, PathsWithSpacesAndOtherScripts) {
    TempFolder folder;
    Surface original(4, 3);
    draw_sample(original);
    const std::string name = "a folder/\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xE5\x9B\xBE.png";  // été ☃ 图
    // Made beforehand because saving does not create folders; FailuresLeaveNoFile expects an error
    // for a missing one.
    fs::create_directories(folder.path("a folder"));
#if defined(_WIN32)
    // The narrow calls take the code page; a name the code page cannot hold goes through the wide ones only.
    ASSERT_TRUE(save_surface_wide(original, folder.wide(name).c_str(), IMAGE_PNG));
#else
    ASSERT_TRUE(save_surface(original, folder.narrow(name).c_str(), IMAGE_PNG));
#endif
    Surface loaded(0, 0);
    // On POSIX the file was saved through the narrow call, so this also checks that both kinds of
    // call turn a non-ASCII name into the same file.
    ASSERT_TRUE(load_image_wide(loaded, folder.wide(name).c_str()));
    EXPECT_EQ(surface_words(loaded), opaque(surface_words(original)));
    // The other direction, saved wide and loaded narrow. The name is plain ASCII, so a Windows
    // code page can hold it.
    ASSERT_TRUE(save_surface_wide(original, folder.wide("a folder/b.bmp").c_str(), IMAGE_BMP));
    Surface again(0, 0);
    ASSERT_TRUE(load_image(again, folder.narrow("a folder/b.bmp").c_str()));
    EXPECT_EQ(surface_words(again), opaque(surface_words(original)));
}

TEST(ImageLoading, ScalesToTheSizeAsked) {
    TempFolder folder;
    // Left half red, right half blue.
    Surface original(8, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) original.pixels[y * 8 + x] = x < 4 ? 0xFF0000u : 0x0000FFu;
    }
    ASSERT_TRUE(save_surface(original, folder.narrow("wide.png").c_str(), IMAGE_PNG));
    struct Request {
        int width, height, expected_width, expected_height;
    };
    // A zero means that side follows from the picture's proportions: width 16 of an 8 x 4 picture
    // gives height 8, and height 2 gives width 4. The requests cover shrinking and enlarging.
    for (const Request& r : {Request{4, 2, 4, 2}, Request{16, 0, 16, 8}, Request{0, 2, 4, 2}, Request{16, 8, 16, 8}}) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        Surface scaled(0, 0);
        ASSERT_TRUE(load_image(scaled, folder.narrow("wide.png").c_str(), r.width, r.height));
        ASSERT_EQ(scaled.width, r.expected_width);
        ASSERT_EQ(scaled.height, r.expected_height);
        // The outer columns keep their colour whatever averaging happens at the seam.
        for (int y = 0; y < scaled.height; ++y) {
            // Only the colour bits are compared, for each row's first pixel here and its last one
            // below.
            EXPECT_EQ(scaled.pixels[y * scaled.width] & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(scaled.pixels[y * scaled.width + scaled.width - 1] & 0xFFFFFF, 0x0000FFu);
        }
    }
}

// Sets the PNG's IHDR size and mends the chunk's checksum.
std::vector<std::uint8_t> png_claiming(std::vector<std::uint8_t> bytes, std::uint32_t width, std::uint32_t height);

struct BadCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // What GetLastError must return once load_image has said false.
    DWORD error;
};

// Takes small valid files and damages them, so the expected error comes from the damage and not
// from the base. The table tells three kinds of refusal apart: broken data, a real BMP variant
// that is not handled, and a size over the limit.
std::vector<BadCase> bad_files() {
    const Picture picture = sample(9, 5);
    const std::vector<std::uint8_t> png = png_bytes(picture, PngLayout::rgb);
    const std::vector<std::uint8_t> jpeg = jpeg_bytes(picture, false);
    const std::vector<std::uint8_t> gif = gif_bytes(picture, 0, 0, 9, 5);
    auto packed = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * 9 + x)] & 0xFFFFFF; };
    const BmpFields good{40, 9, 5, false, 24, 0, {}, {}, packed};
    const std::vector<std::uint8_t> bmp = bmp_bytes(good);
    // keep must not exceed the size of bytes. A build whose fixture makes no GIF passes an empty
    // vector, which is why the GIF entries below test for that before they subtract.
    auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t keep) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    };
    // Each change is applied to a fresh copy of the good fields, so cases cannot affect one
    // another. Those that lower the bit count also replace value with zeros, because 24-bit
    // colours would not fit as palette indices.
    auto bmp_with = [&](auto change) {
        BmpFields fields = good;
        change(fields);
        return bmp_bytes(fields);
    };
    std::vector<std::uint8_t> corrupt_png = png;
    corrupt_png[png.size() / 2] ^= 0xFF;  // inside the image data: its checksum no longer matches
    std::vector<std::uint8_t> huge_jpeg = jpeg;
    // The scan starts after the two-byte start marker, and its bound keeps i + 8 inside the file.
    // A frame header is FF C0, two length bytes and one precision byte, so height is at i + 5 and
    // width at i + 7, high byte first: EA 60 is 60000.
    for (std::size_t i = 2; i + 8 < huge_jpeg.size(); ++i) {
        if (huge_jpeg[i] == 0xFF && huge_jpeg[i + 1] == 0xC0) {  // the frame header: height, then width
            // 60000 x 60000: within the format's limit, far over ours.
            huge_jpeg[i + 5] = huge_jpeg[i + 7] = 0xEA;
            huge_jpeg[i + 6] = huge_jpeg[i + 8] = 0x60;
            break;
        }
    }
    std::vector<std::uint8_t> huge_gif = gif;
    // The screen's width and height are two bytes each, right after the six-byte signature.
    if (huge_gif.size() > 10) huge_gif[6] = huge_gif[7] = huge_gif[8] = huge_gif[9] = 0xFF;  // a 65535 x 65535 screen
    std::vector<std::uint8_t> bmp_beyond = bmp;
    // The width is the four bytes from 18 on, low byte first: after the 14-byte file header and
    // the header's own size. Clearing byte 18 and setting byte 21 to 1 gives 0x01000000. The
    // expected error shows that the size limit is checked before the file's length.
    bmp_beyond[18] = 0x00;  // width 2^24: the file is far too short for it, and the size too large
    bmp_beyond[21] = 0x01;

    // Run-length data is valid but not handled, while run-length stored top-down breaks the
    // format, hence the different errors. In the mask cases 0x1FF00 shares bit 16 with red,
    // 0xF0F000 has a gap at bits 16 to 19, and 0x1F0000 lies above a 16-bit pixel. The GIF without
    // a frame is cut after 13 bytes of header and 256 colours of three bytes.
    return {
        {"empty", {}, ERROR_INVALID_DATA},
        {"unknown format", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ERROR_INVALID_DATA},
        {"png truncated", cut(png, png.size() - 20), ERROR_INVALID_DATA},
        {"png signature only", cut(png, 8), ERROR_INVALID_DATA},
        {"png corrupt data", corrupt_png, ERROR_INVALID_DATA},
        {"png bomb: a tiny file claiming 40000 x 40000", png_claiming(png, 40000, 40000), ERROR_NOT_ENOUGH_MEMORY},
        {"png claiming one pixel more than it holds", png_claiming(png, 9, 6), ERROR_INVALID_DATA},
        {"jpeg truncated", cut(jpeg, jpeg.size() / 2), ERROR_INVALID_DATA},
        {"jpeg header only", cut(jpeg, 20), ERROR_INVALID_DATA},
        {"jpeg claiming 60000 x 60000", huge_jpeg, ERROR_NOT_ENOUGH_MEMORY},
        {"gif truncated", cut(gif, gif.empty() ? 0 : gif.size() - 8), ERROR_INVALID_DATA},
        {"gif with no frame", cut(gif, gif.empty() ? 0 : 13 + 3 * 256), ERROR_INVALID_DATA},
        {"gif claiming 65535 x 65535", huge_gif, ERROR_NOT_ENOUGH_MEMORY},
        {"bmp truncated pixels", cut(bmp, bmp.size() - 30), ERROR_INVALID_DATA},
        {"bmp truncated header", cut(bmp, 30), ERROR_INVALID_DATA},
        {"bmp claiming 16777216 x 5", bmp_beyond, ERROR_NOT_ENOUGH_MEMORY},
        {"bmp two planes", bmp_with([](BmpFields& s) { s.planes = 2; }), ERROR_INVALID_DATA},
        {"bmp 7 bits", bmp_with([](BmpFields& s) { s.bits = 7; s.value = [](int, int) { return 0u; }; }), ERROR_INVALID_DATA},
        {"bmp zero height", bmp_with([](BmpFields& s) { s.height = 0; }), ERROR_INVALID_DATA},
        {"bmp negative width", bmp_with([](BmpFields& s) { s.width = -9; s.height = 0; }), ERROR_INVALID_DATA},
        {"bmp unknown header size", bmp_with([](BmpFields& s) { s.header_size = 44; }), ERROR_INVALID_DATA},
        {"bmp core header", bmp_with([](BmpFields& s) { s.header_size = 12; }), ERROR_NOT_SUPPORTED},
        {"bmp run-length", bmp_with([](BmpFields& s) { s.bits = 8; s.compression = 1; s.palette = {0}; s.value = [](int, int) { return 0u; }; }), ERROR_NOT_SUPPORTED},
        {"bmp run-length top-down", bmp_with([](BmpFields& s) { s.bits = 8; s.compression = 1; s.top_down = true; s.palette = {0}; s.value = [](int, int) { return 0u; }; }), ERROR_INVALID_DATA},
        {"bmp unknown compression", bmp_with([](BmpFields& s) { s.compression = 9; }), ERROR_INVALID_DATA},
        {"bmp bit fields at 24 bits", bmp_with([](BmpFields& s) { s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; }), ERROR_INVALID_DATA},
        {"bmp overlapping masks", bmp_with([](BmpFields& s) { s.bits = 32; s.compression = 3; s.masks = {0xFF0000, 0x1FF00, 0xFF}; }), ERROR_INVALID_DATA},
        {"bmp broken mask", bmp_with([](BmpFields& s) { s.bits = 32; s.compression = 3; s.masks = {0xF0F000, 0xFF00, 0xFF}; }), ERROR_INVALID_DATA},
        {"bmp mask wider than 16 bits", bmp_with([](BmpFields& s) { s.bits = 16; s.compression = 3; s.masks = {0x1F0000, 0x7E0, 0x1F}; s.value = [](int, int) { return 0u; }; }), ERROR_INVALID_DATA},
        {"bmp palette larger than its bits", bmp_with([](BmpFields& s) { s.bits = 1; s.palette = {0, 1, 2}; s.value = [](int, int) { return 0u; }; }), ERROR_INVALID_DATA},
        {"bmp pixels said to start inside the header", bmp_with([](BmpFields& s) { s.pixel_offset_change = -4; }), ERROR_INVALID_DATA},
        {"bmp pixels said to start past the end", bmp_with([](BmpFields& s) { s.pixel_offset_change = 1 << 20; }), ERROR_INVALID_DATA},
    };
}

TEST(ImageLoading, BadFilesAreRefusedAndTheDestinationKept) {
    TempFolder folder;
    for (const BadCase& c : bad_files()) {
        SCOPED_TRACE(c.name);
#if defined(_WIN32)
        if (c.bytes.empty() && c.name != "empty") continue;  // made from a layout this build cannot write
#endif
        write_bytes(folder.path("bad"), c.bytes);
        Surface destination = untouched_destination();
        // Cleared before each case, so an error left over from the previous one cannot pass for
        // this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(load_image(destination, folder.narrow("bad").c_str()));
        EXPECT_EQ(GetLastError(), c.error) << describe_error(GetLastError());
        expect_untouched(destination);
        // Scaling is asked for after decoding: it changes nothing in the refusal.
        EXPECT_FALSE(load_image(destination, folder.narrow("bad").c_str(), 2, 2));
        expect_untouched(destination);
    }
}

TEST(ImageLoading, BadPathsAndArgumentsAreRefused) {
    TempFolder folder;
    // A valid 2 x 2 picture, so the refusals about size come from the arguments and not from the
    // content. Its name also serves as the supposed folder in one path.
    write_bytes(folder.path("file"), png_bytes(sample(2, 2), PngLayout::rgb));
    struct PathCase {
        std::string name;
        std::function<bool(Surface&)> load;
        DWORD error;
    };
    // The functions capture the test's folder by reference and run before it is destroyed. The
    // last case asks for ten thousand million pixels from a four-pixel file, so the limit has to
    // apply to the requested size, not just to the decoded one.
    const std::vector<PathCase> cases = {
        {"missing file", [&](Surface& s) { return load_image(s, folder.narrow("missing.png").c_str()); },
         ERROR_FILE_NOT_FOUND},
        {"missing file, wide", [&](Surface& s) { return load_image_wide(s, folder.wide("missing \xC3\xA9.png").c_str()); },
         ERROR_FILE_NOT_FOUND},
#if !defined(_WIN32)
        // Windows's C runtime reports a missing folder as a missing file.
        {"a file used as a folder", [&](Surface& s) { return load_image(s, folder.narrow("file/x.png").c_str()); },
         ERROR_PATH_NOT_FOUND},
#endif
        {"a folder", [&](Surface& s) { return load_image(s, folder.narrow("").c_str()); }, ERROR_ACCESS_DENIED},
        {"null path", [](Surface& s) { return load_image(s, nullptr); }, ERROR_INVALID_PARAMETER},
        {"null wide path", [](Surface& s) { return load_image_wide(s, nullptr); }, ERROR_INVALID_PARAMETER},
        {"negative size", [&](Surface& s) { return load_image(s, folder.narrow("file").c_str(), -1, 5); },
         ERROR_INVALID_PARAMETER},
        {"scaled beyond the limit", [&](Surface& s) { return load_image(s, folder.narrow("file").c_str(), 100000, 100000); },
         ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface destination = untouched_destination();
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.load(destination));
        EXPECT_EQ(GetLastError(), c.error);
        expect_untouched(destination);
    }
}

TEST(SaveSurface, FailuresLeaveNoFile) {
    TempFolder folder;
    // A surface that can be saved, so the cases using it fail because of the path or the format
    // alone.
    Surface drawn(3, 3);
    Surface empty(0, 0);
    struct SaveCase {
        std::string name;
        std::function<bool()> save;
        DWORD error;
    };
    // A missing folder is expected to report the same error as a missing file, where loading
    // through a file used as a folder gives ERROR_PATH_NOT_FOUND.
    const std::vector<SaveCase> cases = {
        {"missing folder", [&] { return save_surface(drawn, folder.narrow("no/such.png").c_str(), IMAGE_PNG); },
         ERROR_FILE_NOT_FOUND},
        {"a surface without pixels", [&] { return save_surface(empty, folder.narrow("x.png").c_str(), IMAGE_PNG); },
         ERROR_INVALID_PARAMETER},
        {"unknown format",
         [&] { return save_surface(drawn, folder.narrow("x.png").c_str(), static_cast<ImageFileFormat>(7)); },
         ERROR_INVALID_PARAMETER},
        {"null path", [&] { return save_surface(drawn, nullptr, IMAGE_BMP); }, ERROR_INVALID_PARAMETER},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.save());
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Two of the cases name x.png in a folder that exists. Neither may leave even an empty file
    // behind, so this is checked after all of them have run.
    EXPECT_FALSE(fs::exists(folder.path("x.png")));
}

TEST(DescribeError, NamesEveryErrorTheImageCallsLeave) {
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY,
                       ERROR_INVALID_DATA, ERROR_NOT_SUPPORTED, ERROR_INVALID_PARAMETER, ERROR_READ_FAULT,
                       ERROR_WRITE_FAULT, ERROR_DISK_FULL, ERROR_NO_UNICODE_TRANSLATION}) {
        // 0xFFFF stands for a code without a text of its own. Comparing the strings catches a
        // listed error that falls through to the general answer.
        EXPECT_STRNE(describe_error(code), describe_error(0xFFFFu)) << code;
    }
    // Fixes the fallback text that the loop above compares against.
    EXPECT_STREQ(describe_error(0xFFFFu), "Unknown error.");
}

}  // namespace

namespace {

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table: it starts from all ones
// and is inverted at the end. The ASCII digits 123456789 give 0xCBF43926.
std::uint32_t crc_of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only when a one is shifted out. The constant is the bit-reversed form, which
        // is why the shift goes right.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores numbers high byte first, unlike the BMP fields put_le writes: 40000 becomes 00 00 9C
// 40. The caller must provide four bytes at p.
void put_be(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// After the 8-byte signature come IHDR's length at 8, its type at 12, width at 16, height at 20
// and five more bytes, so the checksum sits at 29. The vector must hold at least those 33 bytes.
std::vector<std::uint8_t> png_claiming(std::vector<std::uint8_t> bytes, std::uint32_t width, std::uint32_t height) {
    put_be(bytes.data() + 16, width);
    put_be(bytes.data() + 20, height);
    // The checksum covers the type and the 13 data bytes, 17 in all, and must be taken after both
    // sizes are written. With a stale one the file could be refused as corrupt before its claimed
    // size is ever looked at.
    put_be(bytes.data() + 29, crc_of(bytes.data() + 12, 17));
    return bytes;
}

}  // namespace
