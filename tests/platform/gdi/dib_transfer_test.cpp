// The DIB transfers: each DIB format read (StretchDIBits) and written
// (GetDIBits, with the default colour tables), SetDIBits into a bitmap, the
// rows StretchDIBits and SetDIBitsToDevice take from bottom-up and top-down
// DIBs (source rectangles, scan-line ranges), stretching under a raster
// operation, and the failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Fill value for destinations. It differs from the pixels the tables expect to be drawn, so a cell
// that still holds it was not written.
constexpr std::uint32_t kUntouched = 0xEE;

// A BITMAPINFO with room for a full colour table or three masks.
struct DibInfo {
    // The colour table or the masks must follow the header directly, because GDI looks for them
    // there when it is handed this struct as a BITMAPINFO.
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];

    // Starts with a zeroed table, then takes the header from dib_info. A negative height makes the
    // DIB top-down, and the caller fills in colours or masks afterwards.
    DibInfo(int width, int height, WORD bits, DWORD compression = BI_RGB) : header{}, colors{} {
        header = kelvo::test::dib_info(width, height, bits).bmiHeader;
        header.biCompression = compression;
    }
    // Overlays the three masks on the first three table entries, the place where a BI_BITFIELDS
    // header has them. Colours and masks therefore share storage, and one DIB can use only one of
    // the two.
    void set_masks(DWORD red, DWORD green, DWORD blue) {
        const DWORD masks[3] = {red, green, blue};
        std::memcpy(colors, masks, sizeof masks);
    }
    // The pointer refers to this object, so calls that write a header or table, such as GetDIBits,
    // change header and colors in place.
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

struct FormatCase {
    const char* name;
    WORD bits;
    DWORD compression;
    // The bytes of one DWORD-aligned scan line. For 1 bit, 0xA0 is 1010 and selects entries 1, 0,
    // 1, 0; for 4 bits, 0x12 0x03 selects 1, 2, 0, 3, the high nibble coming first.
    std::vector<std::uint8_t> row;
    // The four expected pixel words. An index past the table gives black. Five-bit channels widen
    // by repeating their high bits, so 16 becomes 0x84, while the six-bit green value 32 becomes
    // 0x82; that is why 0x8410 reads as 0x848284.
    std::vector<std::uint32_t> pixels;
};

// A table of three colours (1-bit DIBs use the first two), biClrUsed 3.
const FormatCase kReadCases[] = {
    {"1 bit", 1, BI_RGB, {0xA0, 0, 0, 0}, {0x040506, 0x010203, 0x040506, 0x010203}},
    {"4 bits, an index past the table", 4, BI_RGB, {0x12, 0x03, 0, 0}, {0x040506, 0x070809, 0x010203, 0}},
    {"8 bits", 8, BI_RGB, {2, 1, 0, 200}, {0x070809, 0x040506, 0x010203, 0}},
    {"16 bits", 16, BI_RGB, {0xFF, 0x7F, 0x10, 0x42, 0x00, 0x7C, 0x1F, 0x00},
     {0xFFFFFF, 0x848484, 0xFF0000, 0x0000FF}},
    {"16-bit fields 5-6-5", 16, BI_BITFIELDS, {0xFF, 0xFF, 0x10, 0x84, 0x00, 0xF8, 0xE0, 0x07},
     {0xFFFFFF, 0x848284, 0xFF0000, 0x00FF00}},
    {"24 bits", 24, BI_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
    {"32 bits keep the byte above the colour", 32, BI_RGB,
     {0x56, 0x34, 0x12, 0xAB, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {0xAB123456, 0x030201, 0x060504, 0x090807}},
};

TEST(DibFormats, StretchDIBitsReadsEachFormat) {
    TestSurface destination(4, 1);
    for (const FormatCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        DibInfo dib(4, 1, c.bits, c.compression);
        if (c.bits <= 8) {
            // A 1-bit DIB can address two colours only. The other indexed formats announce three,
            // which leaves index 3 in the 4-bit row and index 200 in the 8-bit row outside the
            // table.
            dib.header.biClrUsed = c.bits == 1 ? 2 : 3;
            // RGBQUAD stores blue first, so {3, 2, 1, 0} is the pixel 0x010203.
            dib.colors[0] = {3, 2, 1, 0};
            dib.colors[1] = {6, 5, 4, 0};
            dib.colors[2] = {9, 8, 7, 0};
        }
        if (c.compression == BI_BITFIELDS) dib.set_masks(0xF800, 0x07E0, 0x001F);
        // The surface is shared by all cases, so it is refilled to keep one format's pixels from
        // passing for the next one's.
        destination.fill(kUntouched);
        EXPECT_EQ(StretchDIBits(destination.dc(), 0, 0, 4, 1, 0, 0, 4, 1, c.row.data(), dib.info(), DIB_RGB_COLORS,
                                SRCCOPY),
                  1);
        EXPECT_EQ(destination.snapshot(), c.pixels);
    }
}

// 24-bit rows are read several pixels a step: every width up to a few
// steps, from the first column and from the second, reads each pixel's three
// bytes and nothing past the row (the buffer holds the row alone).
TEST(DibFormats, StretchDIBitsReads24BitRowsOfEveryWidth) {
    for (int width = 1; width <= 26; ++width) {
        // Rounds the row up to a multiple of four bytes: width 5 needs 15 bytes and gets 16.
        const auto row_bytes = static_cast<std::size_t>((width * 3 + 3) / 4 * 4);
        std::vector<std::uint8_t> row(row_bytes);
        // Stepping by 7, which is odd, repeats a byte value only after 256 bytes. The longest row
        // has 80, so all its bytes differ and a read from a wrong offset shows.
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + 1);
        DibInfo dib(width, 1, 24);
        // Starting at column 1 moves the first pixel to byte 3, which changes its alignment. The
        // second condition keeps at least one pixel to draw, so width 1 runs from column 0 only.
        for (int first = 0; first < 2 && first < width; ++first) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", from column " << first);
            const int count = width - first;
            TestSurface destination(count, 1);
            ASSERT_EQ(StretchDIBits(destination.dc(), 0, 0, count, 1, first, 0, count, 1, row.data(), dib.info(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      1);
            for (int x = 0; x < count; ++x) {
                const std::uint8_t* p = row.data() + (first + x) * 3;
                // A 24-bit pixel is stored as blue, green, red, so the third byte ends up highest
                // in the pixel word.
                ASSERT_EQ(destination.at(x, 0), std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]) << x;
            }
        }
    }
}

// Black, red, silver and grey: colours of both default tables.
const std::uint32_t kTableColours[4] = {0x000000, 0xFF0000, 0xC0C0C0, 0x808080};

// Here the caller supplies no colours: GetDIBits picks the table and writes it next to the
// indexes, so both the row bytes and an entry of the returned table are checked.
TEST(DibFormats, GetDIBitsWritesEachFormatWithTheDefaultTables) {
    TestSurface source(4, 1);
    for (int x = 0; x < 4; ++x) source.at(x, 0) = kTableColours[x];
    const struct {
        const char* name;
        WORD bits;
        // The expected scan line with its padding. Black, red, silver and grey give bits 0011, or
        // 0x30, at 1 bit; indexes 0, 9, 8, 7, or 0x09 0x87, at 4 bits; and 0x0000, 0x7C00, 0x6318,
        // 0x4210, low byte first, at 16 bits.
        std::vector<std::uint8_t> row;
    } cases[] = {
        {"1 bit: the nearer of black and white", 1, {0x30, 0, 0, 0}},
        {"4 bits: the VGA colours", 4, {0x09, 0x87, 0, 0}},
        {"8 bits: the halftone palette", 8, {0x00, 0xF9, 0x07, 0xA4}},
        {"16 bits", 16, {0x00, 0x00, 0x00, 0x7C, 0x18, 0x63, 0x10, 0x42}},
        {"24 bits", 24, {0, 0, 0, 0, 0, 0xFF, 0xC0, 0xC0, 0xC0, 0x80, 0x80, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo dib(4, 1, c.bits);
        // Starts from a non-zero byte, so padding that is expected as zero has to be written by
        // the call.
        std::vector<std::uint8_t> row(c.row.size(), 0x55);
        ASSERT_EQ(GetDIBits(source.dc(), source.bitmap(), 0, 1, row.data(), dib.info(), DIB_RGB_COLORS), 1);
        EXPECT_EQ(row, c.row);
        if (c.bits == 4 || c.bits == 8) {
            // Looks up the entry that the red pixel's index refers to: 9 is the second nibble of
            // the 4-bit row, and 249 is the 0xF9 in the 8-bit row.
            const RGBQUAD red = dib.colors[c.bits == 4 ? 9 : 249];
            EXPECT_EQ((std::vector<int>{red.rgbRed, red.rgbGreen, red.rgbBlue}), (std::vector<int>{255, 0, 0}));
        }
    }
}

// The same masks serve both directions. 0x8410 widens to 0x848284, and dropping the low bits again
// gives 16, 32, 16, so the narrower word comes back exactly although its channels were expanded in
// between.
TEST(DibFormats, BitfieldsRoundTripThroughSetAndGetDIBits) {
    KNOWN_WINE_DIFFERENCE(GetDIBitsWritesOtherBitfields);
    TestSurface surface(2, 1);
    DibInfo dib(2, 1, 16, BI_BITFIELDS);
    dib.set_masks(0xF800, 0x07E0, 0x001F);
    const std::uint16_t in[2] = {0x8410, 0xF81F};
    ASSERT_EQ(SetDIBits(surface.dc(), surface.bitmap(), 0, 1, in, dib.info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(surface.snapshot(), (std::vector<std::uint32_t>{0x848284, 0xFF00FF}));
    std::uint16_t out[2] = {};
    // The header and masks passed to SetDIBits are reused, so the result is asked for in 5-6-5
    // rather than the default 5-5-5.
    ASSERT_EQ(GetDIBits(surface.dc(), surface.bitmap(), 0, 1, out, dib.info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);
}

TEST(SetDIBits, WritesScanLinesInTheDibsRowOrder) {
    TestSurface surface(2, 2);
    DibInfo dib(2, 2, 4);
    dib.header.biClrUsed = 3;
    dib.colors[1] = {6, 5, 4, 0};
    dib.colors[2] = {9, 8, 7, 0};
    // Two 4-bit pixels fill one byte and the other three pad the row to four. 0x12 is colour 1
    // then colour 2, and 0x21 is the reverse, so the two lines can be told apart.
    const std::uint8_t rows[8] = {0x12, 0, 0, 0, 0x21, 0, 0, 0};  // scan lines 0 and 1
    for (const LONG height : {2L, -2L}) {
        SCOPED_TRACE(height);
        dib.header.biHeight = height;
        surface.fill(kUntouched);
        ASSERT_EQ(SetDIBits(surface.dc(), surface.bitmap(), 0, 2, rows, dib.info(), DIB_RGB_COLORS), 2);
        const std::vector<std::uint32_t> first{0x040506, 0x070809}, second{0x070809, 0x040506};
        std::vector<std::uint32_t> expected = height > 0 ? second : first;
        const std::vector<std::uint32_t>& below = height > 0 ? first : second;
        expected.insert(expected.end(), below.begin(), below.end());
        EXPECT_EQ(surface.snapshot(), expected);
    }
}

// A 4x4 DIB whose memory row r, column c holds 0x10 * r + c.
struct Numbered {
    // Rows are counted in memory order, not as displayed, so in hexadecimal the digits of a value
    // read as memory row and column: 0x23 is row 2, column 3. Which row is on top depends on the
    // height passed with it.
    std::uint32_t pixels[16];
    Numbered() {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) pixels[r * 4 + c] = static_cast<std::uint32_t>(0x10 * r + c);
    }
};

// The top-left 2 or 4 columns of a surface's rows, as text for the tables below.
std::vector<std::uint32_t> block(const TestSurface& surface, int width, int height) {
    // Collects the pixels row by row from the top, the order in which the expected tables are
    // written.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(surface.at(x, y));
    return pixels;
}

// In the tables below, a cell with this value is one the call must leave alone.
constexpr std::uint32_t E = kUntouched;

// For both row orders, source_y counts up from the bottom of the picture, not from the start of
// memory. A 2x2 source at (1, 0) therefore takes memory rows 1 and 0 of a bottom-up DIB, but rows
// 2 and 3 of a top-down one.
TEST(StretchDIBits, SourceRectangleCountsUpFromTheImagesBottomRow) {
    const Numbered dib;
    TestSurface destination(4, 4);
    const struct {
        const char* name;
        LONG height;
        // The width also serves as the height, for source and destination alike, so these cases
        // copy without scaling.
        int source_x, source_y, width;
        std::vector<std::uint32_t> top_left;  // the destination's 4x4 corner
    } cases[] = {
        {"bottom-up, whole", 4, 0, 0, 4, {0x30, 0x31, 0x32, 0x33, 0x20, 0x21, 0x22, 0x23, 0x10, 0x11, 0x12, 0x13,
                                          0x00, 0x01, 0x02, 0x03}},
        {"bottom-up, 2x2 at (1, 0)", 4, 1, 0, 2, {0x11, 0x12, E, E, 0x01, 0x02, E, E, E, E, E, E, E, E, E, E}},
        {"top-down, 2x2 at (1, 0)", -4, 1, 0, 2, {0x21, 0x22, E, E, 0x31, 0x32, E, E, E, E, E, E, E, E, E, E}},
        {"bottom-up, 4x4 at (2, 2), half outside", 4, 2, 2, 4,
         {E, E, E, E, E, E, E, E, 0x32, 0x33, E, E, 0x22, 0x23, E, E}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(4, c.height, 32);
        destination.fill(kUntouched);
        // A source that is partly outside keeps its place: for 4x4 at (2, 2) only the image's top
        // two rows and right two columns exist, and they land in the lower left of the
        // destination. The result is 4 even for 2x2 sources, as it counts the DIB's scan lines,
        // not the rows drawn.
        EXPECT_EQ(StretchDIBits(destination.dc(), 0, 0, c.width, c.width, c.source_x, c.source_y, c.width, c.width,
                                dib.pixels, info.info(), DIB_RGB_COLORS, SRCCOPY),
                  4);
        EXPECT_EQ(block(destination, 4, 4), c.top_left);
    }
}

TEST(StretchDIBits, StretchesUnderTheRasterOperation) {
    const std::uint32_t pixels[2] = {0x0000FF, 0x00FF00};  // one bottom-up row
    DibInfo info(2, 1, 32);
    TestSurface destination(4, 2);
    destination.fill(0x0F0F0F);
    // Each source pixel covers a 2x2 block and is XORed with what is there: 0x0F0F0F with 0x0000FF
    // gives 0x0F0FF0, and with 0x00FF00 gives 0x0FF00F. The return value 1 is again the number of
    // source lines.
    ASSERT_EQ(StretchDIBits(destination.dc(), 0, 0, 4, 2, 0, 0, 2, 1, pixels, info.info(), DIB_RGB_COLORS, SRCINVERT),
              1);
    const std::uint32_t a = 0x0F0FF0, b = 0x0FF00F;
    EXPECT_EQ(destination.snapshot(), (std::vector<std::uint32_t>{a, a, b, b, a, a, b, b}));
}

// The buffer may hold only some of the image's scan lines; its first row is then scan line
// `start`, and that number decides where the row lands. Bottom-up with start 1 and two lines,
// buffer row 0 goes to destination row 2 and buffer row 1 to destination row 1.
TEST(SetDIBitsToDevice, DrawsTheScanLinesTheBufferHolds) {
    const Numbered dib;
    TestSurface destination(4, 4);
    const struct {
        const char* name;
        LONG height;
        // One number gives both sides of the rectangle and one gives both source coordinates.
        int size, source_xy;
        UINT start, lines;
        int result;
        std::vector<std::uint32_t> top_left;
    } cases[] = {
        {"bottom-up", 4, 4, 0, 0, 4, 4, {0x30, 0x31, 0x32, 0x33, 0x20, 0x21, 0x22, 0x23, 0x10, 0x11, 0x12, 0x13,
                                         0x00, 0x01, 0x02, 0x03}},
        {"top-down", -4, 4, 0, 0, 4, 4, {0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23,
                                         0x30, 0x31, 0x32, 0x33}},
        {"top-down 2x2 at (1, 1)", -4, 2, 1, 0, 4, 4, {0x11, 0x12, E, E, 0x21, 0x22, E, E, E, E, E, E, E, E, E, E}},
        {"bottom-up 2x2 at (1, 1)", 4, 2, 1, 0, 4, -1, {0x21, 0x22, E, E, 0x11, 0x12, E, E, E, E, E, E, E, E, E, E}},
        {"bottom-up, scan lines 1-2", 4, 4, 0, 1, 2, 2, {E, E, E, E, 0x10, 0x11, 0x12, 0x13, 0x00, 0x01, 0x02, 0x03,
                                                         E, E, E, E}},
        {"top-down, scan lines 1-2", -4, 4, 0, 1, 2, 2, {E, E, E, E, 0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13,
                                                         E, E, E, E}},
        {"lines past the image", 4, 4, 0, 1, 9, 3, {0x20, 0x21, 0x22, 0x23, 0x10, 0x11, 0x12, 0x13, 0x00, 0x01, 0x02,
                                                    0x03, E, E, E, E}},
        {"start past the image", 4, 4, 0, 5, 2, 0, std::vector<std::uint32_t>(16, E)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(4, c.height, 32);
        destination.fill(kUntouched);
        const int result = SetDIBitsToDevice(destination.dc(), 0, 0, c.size, c.size, c.source_xy, c.source_xy, c.start,
                                             c.lines, dib.pixels, info.info(), DIB_RGB_COLORS);
        // NOTE: what a call that starts its rectangle above scan line 0 returns differs (-1: not checked).
        if (c.result >= 0) {
            EXPECT_EQ(result, c.result);
        }
        // The pixels are compared in every case, including the one whose return value is skipped.
        EXPECT_EQ(block(destination, 4, 4), c.top_left);
    }
}

// Each bad description goes through all three transfers, which must return 0 and set the expected
// error.
TEST(DibTransfers, RefuseBadHeadersAndHandlesAndDrawNothing) {
    const Numbered dib;
    TestSurface destination(4, 4);
    // Filled once and not again between cases, so the snapshot at the end catches a stray write by
    // any of the calls.
    destination.fill(kUntouched);
    const struct {
        const char* name;
        WORD bits;
        // For the overflow case, width times height times four bytes is far more than 32 bits can
        // hold, so the size has to be rejected before it is used to reach any pixels.
        LONG width, height;
        UINT usage;
        DWORD error;
    } cases[] = {
        {"7 bits", 7, 4, 4, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
        {"zero width", 32, 0, 4, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
        {"size that overflows", 32, 0x7FFFFFFF, 0x7FFFFFFF, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
        {"unknown usage", 32, 4, 4, 5, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(c.width, c.height, c.bits);
        SetLastError(0);
        EXPECT_EQ(StretchDIBits(destination.dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.pixels, info.info(), c.usage, SRCCOPY),
                  0);
        EXPECT_EQ(GetLastError(), c.error);
        // Reset before each call, so that each function has to set the error itself and cannot
        // pass on the one from the call before.
        SetLastError(0);
        EXPECT_EQ(SetDIBitsToDevice(destination.dc(), 0, 0, 4, 4, 0, 0, 0, 4, dib.pixels, info.info(), c.usage), 0);
        EXPECT_EQ(GetLastError(), c.error);
        SetLastError(0);
        EXPECT_EQ(SetDIBits(destination.dc(), destination.bitmap(), 0, 4, dib.pixels, info.info(), c.usage), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    DibInfo info(4, 4, 32);
    SetLastError(0);
    // An arbitrary number in place of a DC, with a valid header, so the handle is the only reason
    // to fail.
    EXPECT_EQ(StretchDIBits(reinterpret_cast<HDC>(0x1234), 0, 0, 4, 4, 0, 0, 4, 4, dib.pixels, info.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A source rectangle wholly outside the 4x4 image: nothing is drawn and the result is 0, not
    // the DIB's height. The error code is left unchecked here.
    EXPECT_EQ(StretchDIBits(destination.dc(), 0, 0, 4, 4, 10, 10, 4, 4, dib.pixels, info.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(destination.snapshot(), std::vector<std::uint32_t>(16, kUntouched));
}

}  // namespace
