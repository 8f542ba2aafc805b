/*
 * COM initialisation of the stand-in: the per-thread count behind S_OK,
 * S_FALSE and CoUninitialize.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks the results of nested, surplus and refused CoInitialize calls against a count that
// belongs to the calling thread. The count outlives a test body, so each test closes what it
// opened; a call left open would turn the S_OK that the next test on this thread expects into
// S_FALSE.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

TEST(KernelCom, InitialisationIsCountedPerCall) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "one initialisation is still open";
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "all closed: the next one is the first again";
    CoUninitialize();
}

TEST(KernelCom, ExtraUninitialisationsAreHarmless) {
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(KernelCom, EachThreadHasItsOwnCount) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Starts as S_FALSE, so the S_OK check below passes only if the new thread really stored its
    // own result.
    HRESULT other = S_FALSE;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
}

TEST(KernelCom, ReservedArgumentMustBeNull) {
    int reserved = 0;
    EXPECT_EQ(CoInitialize(&reserved), kInvalidArgument);
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "the refused call did not count";
    CoUninitialize();
}

}  // namespace
