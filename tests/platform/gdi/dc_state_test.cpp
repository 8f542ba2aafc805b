// DC state: what a new memory DC starts with, the setters and getters, the
// graphics-mode and world-transform rules, clipping, and the screen DC.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <limits>

namespace {

// Exact comparison of the floats is meant, as a transform has to come back just as it was set. A
// NaN is unequal even to itself, so this suits only transforms made of ordinary numbers.
bool same(const XFORM& a, const XFORM& b) {
    return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22 && a.eDx == b.eDx &&
           a.eDy == b.eDy;
}

// The fields run eM11, eM12, eM21, eM22, eDx, eDy: the scales are first and fourth, the offsets
// last.
constexpr XFORM kIdentity = {1, 0, 0, 1, 0, 0};

// The parameter chooses the DC: true takes the screen's, false makes a memory DC. Both must show
// the same defaults, apart from their object type.
class FreshDc : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { dc = GetParam() ? GetDC(nullptr) : CreateCompatibleDC(nullptr); }
    // Each kind of DC has its own way back: one from GetDC is released, one from
    // CreateCompatibleDC is deleted.
    void TearDown() override {
        if (GetParam()) {
            ReleaseDC(nullptr, dc);
        } else {
            DeleteDC(dc);
        }
    }
    HDC dc = nullptr;
};

TEST_P(FreshDc, HasTheDefaultObjectsAndState) {
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(GetParam() ? OBJ_DC : OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
    EXPECT_EQ(GetTextColor(dc), 0u);
    // Starting from -1 shows that the call really writes the position, which zeros from the start
    // would hide.
    POINT position{-1, -1};
    EXPECT_TRUE(GetCurrentPositionEx(dc, &position));
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    XFORM transform{};
    EXPECT_TRUE(GetWorldTransform(dc, &transform));
    EXPECT_TRUE(same(transform, kIdentity));
}

INSTANTIATE_TEST_SUITE_P(MemoryAndScreen, FreshDc, ::testing::Values(false, true),
                         [](const auto& test_info) { return test_info.param ? "Screen" : "Memory"; });

// No bitmap is selected here, so what the DC reports is the one it was created with. Its single
// pixel must read as black.
TEST(FreshMemoryDc, HoldsTheOneByOneMonochromeStockBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bitmap{};
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 1);
    EXPECT_EQ(bitmap.bmHeight, 1);
    EXPECT_EQ(bitmap.bmBitsPixel, 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    DeleteDC(dc);
}

// Setters are called in pairs, and the second call's return value proves that the first one took
// effect.
TEST(Setters, ReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), 0xFFFFFFu);
    EXPECT_EQ(SetBkColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), 0u);
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);

    POINT previous{};
    EXPECT_TRUE(MoveToEx(dc, 7, -8, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_TRUE(MoveToEx(dc, 1, 2, &previous));
    EXPECT_EQ(previous.x, 7);
    EXPECT_EQ(previous.y, -8);
    // The pointer for the old position is optional. The move must happen without it too, which is
    // why the position is read back below.
    EXPECT_TRUE(MoveToEx(dc, 3, 4, nullptr));
    POINT now{};
    GetCurrentPositionEx(dc, &now);
    EXPECT_EQ(now.x, 3);
    EXPECT_EQ(now.y, 4);
    DeleteDC(dc);
}

TEST(Setters, UnknownModesAreRefusedAndChangeNothing) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Both settings have 1 and 2 as their valid modes, so one list serves for both: the values on
    // either side and a negative one. A return of 0 means failure, as no valid mode is 0.
    for (int mode : {0, 3, -1}) {
        SCOPED_TRACE(mode);
        SetLastError(0);
        EXPECT_EQ(SetBkMode(dc, mode), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(SetGraphicsMode(dc, mode), 0);
    }
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
    DeleteDC(dc);
}

TEST(WorldTransform, OnlyInAdvancedMode) {
    HDC dc = CreateCompatibleDC(nullptr);
    // This maps x to 2x + 10 and y to 3y + 20. All four numbers differ, so swapped fields would
    // show when it is read back.
    const XFORM scale = {2, 0, 0, 3, 10, 20};
    // The DC is still in GM_COMPATIBLE here, where setting a transform has to fail.
    EXPECT_FALSE(SetWorldTransform(dc, &scale));
    SetGraphicsMode(dc, GM_ADVANCED);
    EXPECT_TRUE(SetWorldTransform(dc, &scale));
    XFORM read{};
    EXPECT_TRUE(GetWorldTransform(dc, &read));
    EXPECT_TRUE(same(read, scale));
    // Back to GM_COMPATIBLE only once the transform is the identity again.
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);
    EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
    // Setting the identity is what opens the way back; the same SetGraphicsMode call that was just
    // refused now succeeds.
    EXPECT_TRUE(SetWorldTransform(dc, &kIdentity));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
    DeleteDC(dc);
}

TEST(WorldTransform, RefusedTransformsLeaveTheOldOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Only scales and offsets are supported. The rotation row also has zeros in both scale fields,
    // yet it must report ERROR_NOT_SUPPORTED, so the cross terms have to be judged before the zero
    // scales. A zero scale would flatten an axis and cannot be undone, hence the invalid
    // parameter.
    const struct {
        const char* name;
        XFORM transform;
        DWORD error;
    } cases[] = {
        {"rotation", {0, 1, -1, 0, 0, 0}, ERROR_NOT_SUPPORTED},
        {"shear", {1, 0.5f, 0, 1, 0, 0}, ERROR_NOT_SUPPORTED},
        {"zero x scale", {0, 0, 0, 1, 0, 0}, ERROR_INVALID_PARAMETER},
        {"zero y scale", {1, 0, 0, 0, 0, 0}, ERROR_INVALID_PARAMETER},
        {"not a number", {nan, 0, 0, 1, 0, 0}, ERROR_INVALID_PARAMETER},
        {"infinite offset", {1, 0, 0, 1, inf, 0}, ERROR_INVALID_PARAMETER},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    SetGraphicsMode(dc, GM_ADVANCED);
    // The kept transform is not the identity, so a refused call that reset the DC to its default
    // would be noticed as well.
    const XFORM kept = {2, 0, 0, 2, 1, 1};
    SetWorldTransform(dc, &kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(SetWorldTransform(dc, &c.transform));
        EXPECT_EQ(GetLastError(), c.error);
        XFORM read{};
        GetWorldTransform(dc, &read);
        EXPECT_TRUE(same(read, kept));
    }
    DeleteDC(dc);
}

TEST(Clipping, NullRegionRemovesClippingAndRegionsAreUnsupported) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    SetLastError(0);
    // The handle passed is a stock brush and not a region, and still the expected error is
    // ERROR_NOT_SUPPORTED, not one about the handle. ERROR is the region result for failure.
    EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH))), ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    DeleteDC(dc);
}

// Calls that set or read a pixel report CLR_INVALID, while drawing calls such as Ellipse and
// BitBlt still report success.
TEST(ScreenDc, IsADisplayDcWithoutPixels) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(SetPixel(screen, 0, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
    EXPECT_TRUE(Ellipse(screen, 0, 0, 10, 10));
    // WHITENESS uses no source pixels, so the source DC may be null.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 10, 10, nullptr, 0, 0, WHITENESS));
    // Bitmaps go into memory DCs only.
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);

    // A DC made compatible with the screen is still a memory DC, and so DeleteDC is the right way
    // to end it.
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_TRUE(DeleteDC(memory));

    EXPECT_FALSE(DeleteDC(screen));  // a GetDC DC goes back through ReleaseDC
    // The refused DeleteDC must have left the DC alive, since this release still succeeds. After
    // it the handle has no object type, and a second release returns 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(GetObjectType(screen), 0u);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    DeleteObject(bitmap);
}

TEST(ScreenDc, ReleaseDcRefusesOtherDcsAndWindowsAreNotYetKnown) {
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    // The refused release must not have destroyed the memory DC, which still has to be ended by
    // DeleteDC.
    EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
    DeleteDC(memory);

    SetLastError(0);
    // Only a null window, meaning the whole screen, gives a DC in these tests; a window handle
    // that is not known fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
