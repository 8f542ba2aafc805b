// GetDIBits: completing the caller's header, then copying scan lines in
// either row order, partial ranges, 1-bit bitmaps, 1-bit output, and reading
// a bitmap that is selected into a DC.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::dib_info;
using kelvo::test::TestSurface;

// Width and height differ, so swapping rows and columns gives wrong pixels here. At 32 bits a row
// takes 3 * 4 = 12 bytes and needs no padding, which lets the tests index a buffer as row * kWidth
// + x.
constexpr int kWidth = 3;
constexpr int kHeight = 4;

// A pixel word that names its own position.
std::uint32_t marker(int x, int y) { return 0x00100000u * (y + 1) + 0x100u * (x + 1) + 0x7u; }

// Gives each test a fresh bitmap whose pixels are all distinct, so an expectation tells exactly
// which pixel was copied: marker(1, 2) is 0x00300207, with the row counted from bit 20 and the
// column from bit 8.
class DibReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) surface.at(x, y) = marker(x, y);
    }
    TestSurface surface{kWidth, kHeight};
};

TEST_F(DibReadTest, CompletesTheHeaderFromTheBitmapThenCopiesBottomUp) {
    BITMAPINFO info{};
    // With biBitCount still zero and no buffer, GetDIBits describes the bitmap in the header and
    // copies no pixels. biSize must be set beforehand, as it tells the call which header layout it
    // was given.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(surface.dc(), surface.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, kWidth);
    EXPECT_EQ(info.bmiHeader.biHeight, kHeight);
    EXPECT_EQ(info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<DWORD>(kWidth * kHeight * 4));

    std::vector<std::uint32_t> bits(kWidth * kHeight, 0xDEADBEEF);
    // The header completed above is passed back unchanged; its positive height is what makes this
    // copy bottom-up.
    EXPECT_EQ(GetDIBits(surface.dc(), surface.bitmap(), 0, kHeight, bits.data(), &info, DIB_RGB_COLORS), kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            SCOPED_TRACE(testing::Message() << "buffer row " << row << " column " << x);
            EXPECT_EQ(bits[row * kWidth + x], marker(x, kHeight - 1 - row));  // first buffer row = bottom row
        }
    }
}

TEST_F(DibReadTest, TopDownRequestCopiesTopRowFirst) {
    // A negative height asks for top-down rows, so buffer row and device row are the same number.
    BITMAPINFO info = dib_info(kWidth, -kHeight);
    std::vector<std::uint32_t> bits(kWidth * kHeight, 0);
    EXPECT_EQ(GetDIBits(surface.dc(), surface.bitmap(), 0, kHeight, bits.data(), &info, DIB_RGB_COLORS), kHeight);
    for (int row = 0; row < kHeight; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(bits[row * kWidth + 1], marker(1, row));
    }
}

// The start line counts from the DIB's own first row. Bottom-up, start 1 with two lines means
// device rows 2 and 1; start 3 with five lines finds only device row 0 left and returns 1.
TEST_F(DibReadTest, PartialRangesCountScanLinesInTheDibsOrder) {
    const struct {
        const char* name;
        LONG height;
        UINT start;
        UINT lines;
        int copied;
        std::vector<int> device_rows;  // the device row each buffer row shows
    } cases[] = {
        {"bottom-up middle", kHeight, 1, 2, 2, {2, 1}},
        {"bottom-up past the end", kHeight, 3, 5, 1, {0}},
        {"top-down middle", -kHeight, 1, 2, 2, {1, 2}},
        {"top-down last", -kHeight, 3, 1, 1, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info = dib_info(kWidth, c.height);
        std::vector<std::uint32_t> bits(kWidth * kHeight, 0xDEADBEEF);
        EXPECT_EQ(GetDIBits(surface.dc(), surface.bitmap(), c.start, c.lines, bits.data(), &info, DIB_RGB_COLORS),
                  c.copied);
        for (std::size_t row = 0; row < c.device_rows.size(); ++row) {
            EXPECT_EQ(bits[row * kWidth], marker(0, c.device_rows[row])) << "buffer row " << row;
        }
        // The cases copy two rows at most, so this index stays inside the four-row buffer, and the
        // fill value there shows that the copy stopped in time.
        EXPECT_EQ(bits[c.device_rows.size() * kWidth], 0xDEADBEEFu) << "the row after the copied ones";
    }
}

TEST_F(DibReadTest, StartBeyondTheDibCopiesNothing) {
    BITMAPINFO info = dib_info(kWidth, kHeight);
    std::vector<std::uint32_t> bits(kWidth, 0xDEADBEEF);
    // Clearing the error first keeps a value left by an earlier call from satisfying the check
    // below.
    SetLastError(0);
    EXPECT_EQ(GetDIBits(surface.dc(), surface.bitmap(), kHeight, 1, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bits[0], 0xDEADBEEFu);
}

TEST_F(DibReadTest, OneBitOutputHasABlackAndWhiteTable) {
    surface.fill(0);
    surface.at(0, 0) = 0x00FFFFFF;
    surface.at(2, 3) = 0x00C0C0C0;  // nearer white
    surface.at(1, 1) = 0x00404040;  // nearer black
    // BITMAPINFO declares a single colour, while a 1-bit DIB gets a table of two, so the second
    // needs room directly behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header = dib_info(kWidth, -kHeight, 1).bmiHeader;
    auto* as_info = reinterpret_cast<BITMAPINFO*>(&info);
    ASSERT_NE(GetDIBits(surface.dc(), surface.bitmap(), 0, 0, nullptr, as_info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.header.biSizeImage, 4u * kHeight);  // rows padded to 32 bits

    std::uint8_t bits[4 * kHeight] = {};
    EXPECT_EQ(GetDIBits(surface.dc(), surface.bitmap(), 0, kHeight, bits, as_info, DIB_RGB_COLORS), kHeight);
    // The leftmost pixel is the highest bit: white at column 0 gives 0x80, and the light grey at
    // column 2 of row 3 gives 0x20 in byte 12. The dark grey in row 1 becomes black and leaves
    // byte 4 at zero.
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[4], 0x00);
    EXPECT_EQ(bits[12], 0x20);
    EXPECT_EQ(info.colors[0].rgbRed + info.colors[0].rgbGreen + info.colors[0].rgbBlue, 0);
    // The AND of the three channels is 255 only if each of them is 255.
    EXPECT_EQ(info.colors[1].rgbRed & info.colors[1].rgbGreen & info.colors[1].rgbBlue, 255);
}

TEST(DibRead, MonochromeBitmapReadsAsBlackAndWhite) {
    HBITMAP bitmap = kelvo::test::mono_bitmap({"10", "01"});
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(dc, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biBitCount, 1);

    // Replaces the completed 1-bit header with a top-down 32-bit one, so the second read converts:
    // set bits come out white and clear bits black.
    info = dib_info(2, -2);
    std::uint32_t bits[4] = {};
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(bits[0], 0x00FFFFFFu);
    EXPECT_EQ(bits[1], 0u);
    EXPECT_EQ(bits[2], 0u);
    EXPECT_EQ(bits[3], 0x00FFFFFFu);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
