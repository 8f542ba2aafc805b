// Bitmaps: DIB sections (row order, pixel word layout, zeroed memory,
// description) and CreateBitmap (16-bit row padding, 1 and 32 bits).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::dib_info;

// Creates small bitmaps and checks what GDI reports about them against what their memory holds.
// The parameterized test runs once per row order: it writes through the DC and reads the section's
// memory, then writes memory and reads through the DC, so the two views must agree both ways. The
// CreateBitmap tests have no pointer to the pixels, so they select the bitmap into a memory DC and
// judge contents by GetPixel. Bitmaps created here are deleted after the DC that holds them.
class DibSectionOrder : public ::testing::TestWithParam<bool> {};

// SetPixel at device (x, y) must land on the memory word the header's row order says.
TEST_P(DibSectionOrder, PixelWordsFollowTheHeadersRowOrder) {
    const bool bottom_up = GetParam();
    constexpr int kWidth = 3;
    constexpr int kHeight = 4;
    const BITMAPINFO info = dib_info(kWidth, bottom_up ? kHeight : -kHeight);
    // Starts as a non-null dummy, so the later reads work only if the call stores the real address
    // here.
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* words = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(words[i], 0u) << "initial word " << i;

    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    EXPECT_EQ(SetPixel(dc, 2, 1, RGB(0x11, 0x22, 0x33)), RGB(0x11, 0x22, 0x33));
    // Device row 1 of 4 is memory row 2 when bottom-up, so the pixel is word 2 * 3 + 2 = 8;
    // top-down it is word 1 * 3 + 2 = 5.
    const int memory_row = bottom_up ? kHeight - 1 - 1 : 1;
    EXPECT_EQ(words[memory_row * kWidth + 2], 0x00112233u);  // red in bits 16-23, blue in 0-7

    words[(bottom_up ? kHeight - 1 : 0) * kWidth + 0] = 0x00AABBCC;  // device (0, 0)
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xAA, 0xBB, 0xCC));

    BITMAP description{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmType, 0);
    EXPECT_EQ(description.bmWidth, kWidth);
    EXPECT_EQ(description.bmHeight, kHeight);
    EXPECT_EQ(description.bmWidthBytes, 4 * kWidth);
    EXPECT_EQ(description.bmPlanes, 1);
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(description.bmBits, bits);

    // The DC goes first because GDI won't delete a bitmap that is still selected into one.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

INSTANTIATE_TEST_SUITE_P(TopDownAndBottomUp, DibSectionOrder, ::testing::Values(false, true),
                         [](const auto& test_info) { return test_info.param ? "BottomUp" : "TopDown"; });

TEST(DibSection, AcceptsACompatibleDcAndTheLargerHeaders) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (DWORD header_size : {40u, 108u, 124u}) {
        SCOPED_TRACE(header_size);
        BITMAPINFO info = dib_info(2, 2);
        info.bmiHeader.biSize = header_size;
        // The out pointer for the bits is null here: the caller may decline the address and still
        // get a bitmap.
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        EXPECT_NE(bitmap, nullptr);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}

TEST(CreateBitmap, MonochromeRowsArePaddedToSixteenBits) {
    // 9 pixels a row: 2 bytes, where 32-bit padding would take 4.
    const std::uint8_t bits[] = {0x80, 0x80, 0x40, 0x00};
    HBITMAP bitmap = CreateBitmap(9, 2, 1, 1, bits);
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    EXPECT_EQ(description.bmWidthBytes, 2);
    EXPECT_EQ(description.bmBitsPixel, 1);
    EXPECT_EQ(description.bmBits, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            // The leftmost pixel is a byte's high bit, so 0x80, 0x80 sets x = 0 and x = 8 in row
            // 0, and 0x40 sets x = 1 in row 1. Set bits read as white.
            const bool white = (y == 0 && (x == 0 || x == 8)) || (y == 1 && x == 1);
            EXPECT_EQ(GetPixel(dc, x, y), white ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(CreateBitmap, ThirtyTwoBitsAndNullBits) {
    const std::uint32_t bits[] = {0x00010203, 0x00040506};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, bits);
    // With no initial bits the pixels are expected to read as zero, checked below at the far
    // corner.
    HBITMAP zeros = CreateBitmap(5, 5, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x04, 0x05, 0x06));
    SelectObject(dc, zeros);
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
    BITMAP description{};
    GetObjectA(zeros, sizeof description, &description);
    EXPECT_EQ(description.bmWidthBytes, 20);
    EXPECT_EQ(description.bmBitsPixel, 32);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(zeros);
}

TEST(CreateBitmap, ZeroSizeGivesTheStockBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = GetCurrentObject(dc, OBJ_BITMAP);
    // Compared by handle with what a fresh DC holds. The result is the shared stock object, so
    // nothing is deleted here.
    EXPECT_EQ(CreateBitmap(0, 5, 1, 32, nullptr), stock);
    EXPECT_EQ(CreateBitmap(5, 0, 1, 1, nullptr), stock);
    DeleteDC(dc);
}

}  // namespace
