// GDI objects: stock objects, selection, deletion rules (the shared-brush
// sequence the graphics layer depends on, bitmaps held by one DC at a time),
// GetObjectA descriptions, palettes, batching, and use from several threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <thread>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::dib_info;

// One stock index and the type GetObjectType must report for it.
struct StockCase {
    int index;
    DWORD type;
};

// Carries no state; it only lets the test below run once for each StockCase.
class StockObjectTest : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockObjectTest, HasItsTypeAndSurvivesDeleteObject) {
    HGDIOBJ object = GetStockObject(GetParam().index);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(GetObjectType(object), GetParam().type);
    // Deleting a stock object reports success but does nothing. The checks that follow show that
    // the handle still has its type and that GetStockObject still returns the same one.
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetObjectType(object), GetParam().type);
    EXPECT_EQ(GetStockObject(GetParam().index), object);
}

// NULL_BRUSH and NULL_PEN are real objects with real handles, so they are held to the same rules
// as the visible ones.
INSTANTIATE_TEST_SUITE_P(
    AllStockObjects, StockObjectTest,
    ::testing::Values(StockCase{WHITE_BRUSH, OBJ_BRUSH}, StockCase{LTGRAY_BRUSH, OBJ_BRUSH},
                      StockCase{GRAY_BRUSH, OBJ_BRUSH}, StockCase{DKGRAY_BRUSH, OBJ_BRUSH},
                      StockCase{BLACK_BRUSH, OBJ_BRUSH}, StockCase{NULL_BRUSH, OBJ_BRUSH},
                      StockCase{WHITE_PEN, OBJ_PEN}, StockCase{BLACK_PEN, OBJ_PEN}, StockCase{NULL_PEN, OBJ_PEN},
                      StockCase{OEM_FIXED_FONT, OBJ_FONT}, StockCase{ANSI_FIXED_FONT, OBJ_FONT},
                      StockCase{ANSI_VAR_FONT, OBJ_FONT}, StockCase{SYSTEM_FONT, OBJ_FONT},
                      StockCase{DEVICE_DEFAULT_FONT, OBJ_FONT}, StockCase{SYSTEM_FIXED_FONT, OBJ_FONT},
                      StockCase{DEFAULT_GUI_FONT, OBJ_FONT}, StockCase{DEFAULT_PALETTE, OBJ_PAL}));

TEST(StockObjects, UnknownIndexGivesNull) {
    // Index 9 falls in the gap between NULL_PEN, which is 8, and OEM_FIXED_FONT, which is 10.
    for (int index : {-1, 9, DEFAULT_GUI_FONT + 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetStockObject(index), nullptr);
    }
}

// NULL_BRUSH is not listed because it paints nothing and so has no colour to compare.
TEST(StockObjects, StockBrushColours) {
    const struct {
        int index;
        COLORREF color;
    } cases[] = {{WHITE_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, RGB(192, 192, 192)},
                 {GRAY_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, RGB(64, 64, 64)},
                 {BLACK_BRUSH, RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LOGBRUSH brush{};
        ASSERT_EQ(GetObjectA(GetStockObject(c.index), sizeof brush, &brush), static_cast<int>(sizeof brush));
        EXPECT_EQ(brush.lbColor, c.color);
    }
}

TEST(Selection, SelectObjectReturnsThePreviousObjectOfThatKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGFONTA description{};
    std::strcpy(description.lfFaceName, "System");
    HFONT font = CreateFontIndirectA(&description);

    // A new memory DC starts with these stock objects selected, so the first selection of each
    // kind returns them. The handles themselves are compared, not just their types.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    // Swapping in a stock pen returns the test's pen and releases it from the DC.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);

    // The brush and the font are still selected, so the DC has to go before they can be deleted.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
}

// SelectObject refuses a palette and returns null with an error. SelectPalette takes it and
// returns the previous palette, which here is the same default one.
TEST(Selection, PalettesGoThroughSelectPaletteOnly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
    SetLastError(0);
    EXPECT_EQ(SelectObject(dc, palette), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(palette), FALSE), palette);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette);
    // The result is the number of entries remapped, so 0 means that nothing had to change, not
    // that the call failed.
    EXPECT_EQ(RealizePalette(dc), 0u);
    DeleteDC(dc);
}

// The graphics layer's sequence: two DCs share one brush; each in turn selects
// a new brush and deletes the old one. The first delete is refused (the brush
// is still in the second DC) and leaves it usable; the second one frees it.
TEST(Deletion, SharedBrushGoesOnlyWhenTheLastDcLetsGo) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBRUSH shared = CreateSolidBrush(RGB(10, 20, 30));
    SelectObject(first, shared);
    SelectObject(second, shared);

    HBRUSH first_new = CreateSolidBrush(RGB(1, 1, 1));
    SetLastError(0);
    // SelectObject returns the brush it replaces, so this single line swaps and tries to delete.
    // By the time DeleteObject runs, the first DC has let go and only the second still holds the
    // brush.
    EXPECT_FALSE(DeleteObject(SelectObject(first, first_new)));
    // Only some error is required here; the exact code is left open.
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetCurrentObject(second, OBJ_BRUSH), shared);
    LOGBRUSH still{};
    EXPECT_EQ(GetObjectA(shared, sizeof still, &still), static_cast<int>(sizeof still));
    EXPECT_EQ(still.lbColor, RGB(10, 20, 30));

    HBRUSH second_new = CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_TRUE(DeleteObject(SelectObject(second, second_new)));
    // A type of 0 means that the handle no longer names an object, so deleting it again fails.
    EXPECT_EQ(GetObjectType(shared), 0u);
    EXPECT_FALSE(DeleteObject(shared));

    // Each DC still holds its new brush; deleting the DCs first lets the two deletes below
    // succeed.
    DeleteDC(first);
    DeleteDC(second);
    EXPECT_TRUE(DeleteObject(first_new));
    EXPECT_TRUE(DeleteObject(second_new));
}

TEST(Deletion, DeleteDcUnselectsWithoutDeleting) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, 0);
    const BITMAPINFO info = dib_info(4, 4);
    // The pixels are never read, so no pointer to them is requested.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    SelectObject(dc, pen);
    SelectObject(dc, bitmap);
    // Both deletes are refused while the DC holds the objects. The same calls succeed after
    // DeleteDC, which shows that it released them and left them alive for their owner to delete.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(bitmap));

    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bitmap));
    // The handle is already dead, so a second delete reports failure.
    EXPECT_FALSE(DeleteDC(dc));
}

// DeleteObject refuses a DC handle and leaves the DC intact: it still reports OBJ_MEMDC, and
// DeleteDC then succeeds.
TEST(Deletion, DcHandlesAreNotObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(BitmapSelection, ABitmapHeldByOneDcIsRefusedByAnother) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = dib_info(2, 2);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);

    HGDIOBJ stock = SelectObject(first, bitmap);
    EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_BITMAP));
    // A refused selection returns null and leaves the second DC with the bitmap it had. That one
    // equals `stock`, since fresh memory DCs share a single default bitmap.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(second, OBJ_BITMAP), stock);
    // Selecting it again into the DC that holds it is no change.
    EXPECT_EQ(SelectObject(first, bitmap), bitmap);

    // Putting the stock bitmap back is what frees the test's bitmap for the second DC. The same
    // step on the second DC lets the final DeleteObject succeed.
    SelectObject(first, stock);
    EXPECT_EQ(SelectObject(second, bitmap), stock);
    SelectObject(second, stock);
    DeleteDC(first);
    DeleteDC(second);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Both depths use the DC's one bitmap slot, so each selection returns the one before it. A 1-bit
// bitmap fits any memory DC, while a colour one must match the device the DC was made for, here
// the screen.
TEST(BitmapSelection, OneBitAndThirtyTwoBitBitmapsBothSelect) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ stock = SelectObject(dc, mono);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(dc, color), mono);
    EXPECT_EQ(SelectObject(dc, stock), color);
    DeleteDC(dc);
    DeleteObject(mono);
    DeleteObject(color);
}

TEST(BitmapSelection, TheStockBitmapIsSharedByEveryFreshMemoryDc) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), GetCurrentObject(second, OBJ_BITMAP));
    // The default bitmap behaves like a stock object: the delete reports success, yet the bitmap
    // stays selected and keeps its type.
    EXPECT_TRUE(DeleteObject(GetCurrentObject(first, OBJ_BITMAP)));
    EXPECT_EQ(GetObjectType(GetCurrentObject(first, OBJ_BITMAP)), static_cast<DWORD>(OBJ_BITMAP));
    DeleteDC(first);
    DeleteDC(second);
}

TEST(Description, GetObjectDescribesEachKind) {
    // The description keeps the style asked for, even though a dashed pen wider than one pixel
    // draws solid.
    HPEN pen = CreatePen(PS_DASH, 4, RGB(9, 8, 7));
    LOGPEN logpen{};
    EXPECT_EQ(GetObjectA(pen, sizeof logpen, &logpen), static_cast<int>(sizeof logpen));
    EXPECT_EQ(logpen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(logpen.lopnWidth.x, 4);
    EXPECT_EQ(logpen.lopnColor, RGB(9, 8, 7));

    HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
    LOGBRUSH logbrush{};
    EXPECT_EQ(GetObjectA(brush, sizeof logbrush, &logbrush), static_cast<int>(sizeof logbrush));
    EXPECT_EQ(logbrush.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(logbrush.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(logbrush.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));

    LOGFONTA wanted{};
    wanted.lfHeight = 16;
    wanted.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(wanted.lfFaceName, "System");
    HFONT font = CreateFontIndirectA(&wanted);
    LOGFONTA logfont{};
    EXPECT_EQ(GetObjectA(font, sizeof logfont, &logfont), static_cast<int>(sizeof logfont));
    // Compares the whole structure, so fields left at zero and the bytes after the face name must
    // come back unchanged too. This works because `wanted` was zeroed before it was filled.
    EXPECT_EQ(std::memcmp(&logfont, &wanted, sizeof wanted), 0);

    // A palette is described by its number of entries alone, a 2-byte WORD, rather than by a
    // structure.
    WORD entries = 0;
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_PALETTE), sizeof entries, &entries), 2);
    EXPECT_GT(entries, 0);

    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

TEST(Description, NullBufferGivesTheSizeAndShortBufferIsRefused) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBITMAP bitmap = CreateBitmap(3, 3, 1, 1, nullptr);
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BITMAP description{};
    // A width no bitmap can have. If it is still there after the refused call, nothing was partly
    // written to the buffer.
    description.bmWidth = -7;
    SetLastError(0);
    EXPECT_EQ(GetObjectA(bitmap, sizeof(BITMAP) - 1, &description), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(description.bmWidth, -7);
    DeleteObject(pen);
    DeleteObject(bitmap);
}

// Each call returns the limit it replaces. The default is 20 and setting 0 restores it, which is
// why the third call sees 20 and not 0. A new thread starts at 20 whatever this one has set, and
// its own change to 1 does not show here, where the last call still gets 7. That call also puts
// this thread back to the default for later tests.
TEST(Batching, LimitIsPerThreadAndFlushSucceeds) {
    EXPECT_EQ(GdiSetBatchLimit(5), 20u);
    EXPECT_EQ(GdiSetBatchLimit(0), 5u);
    EXPECT_EQ(GdiSetBatchLimit(7), 20u);
    DWORD other_thread_saw = 0;
    // Joining at once guarantees that the other thread has written its result before it is read.
    std::thread([&] { other_thread_saw = GdiSetBatchLimit(1); }).join();
    EXPECT_EQ(other_thread_saw, 20u);
    EXPECT_EQ(GdiSetBatchLimit(0), 7u);
    EXPECT_TRUE(GdiFlush());
}

// Several threads make, share, select, draw with and delete objects at once;
// ThreadSanitizer checks the one GDI lock covers them all.
TEST(Threads, ConcurrentUseKeepsObjectsConsistent) {
    HBRUSH shared = CreateSolidBrush(RGB(0, 0, 255));
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    // One slot for each thread, so no two threads write the same element and the counters need no
    // lock. They are read only after the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while threads are running. The rest
        // is captured by reference and outlives the threads, which are joined before the test
        // returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                kelvo::test::TestSurface surface(8, 8);
                HGDIOBJ previous = SelectObject(surface.dc(), shared);
                HPEN pen = CreatePen(PS_SOLID, 2, RGB(t, round & 0xFF, 0));
                SelectObject(surface.dc(), pen);
                // WHITENESS uses no source, so the source DC can be null.
                if (!BitBlt(surface.dc(), 0, 0, 8, 8, nullptr, 0, 0, WHITENESS)) ++failures[t];
                // SetPixel returns the colour actually stored; a 32-bit surface keeps it exactly.
                if (SetPixel(surface.dc(), 1, 1, RGB(1, 2, 3)) != RGB(1, 2, 3)) ++failures[t];
                if (DeleteObject(shared)) ++failures[t];  // other DCs may hold it; this one surely does
                // Both objects leave the DC before the pen is deleted, as a selected pen would be
                // refused. The surface then goes at the end of the round, with its own DC and
                // bitmap.
                SelectObject(surface.dc(), previous);
                SelectObject(surface.dc(), GetStockObject(BLACK_PEN));
                if (!DeleteObject(pen)) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    // The brush has been through 800 refused deletes, 4 threads of 200 rounds. This one succeeds
    // only if no DC is still counted as holding it.
    EXPECT_TRUE(DeleteObject(shared));
}

}  // namespace
