/*
 * The key-state and cursor calls' answers to bad input, which the platform
 * must give too: codes outside the 256 virtual keys, and no place to put the
 * cursor's position. Built for Windows too (tests/windows/CMakeLists.txt);
 * the keys' own state is checked against real displays in
 * window_surface_test.cpp and x11_window_test.cpp.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(KeyState, CodesOutsideTheVirtualKeysAreNeverDown) {
    for (int vk : {INT_MIN, -1, 0, 256, 0x1025, INT_MAX}) {
        SCOPED_TRACE(vk);
        EXPECT_EQ(GetAsyncKeyState(vk), 0);
        EXPECT_EQ(GetKeyState(vk), 0);
    }
}

TEST(KeyState, CursorPositionIsOnTheScreen) {
    POINT at{-100000, -100000};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
}

#ifndef _WIN32
// The platform faults on a null pointer here; the stand-in refuses it instead.
TEST(KeyState, CursorPositionRefusesANullPointer) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOACCESS});
}
#endif

}  // namespace
