/*
 * The module calls of the kernel stand-in: the executable's handle and names,
 * its file name against /proc/self/exe, and the platform's truncation rules
 * for buffers that are too small.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares the module calls with the path that realpath gives for /proc/self/exe, worked out
// afresh in each test that needs it. A failed lookup gives an empty string, which one test rules
// out before comparing. Where truncation or refusal is tested, the buffer holds known bytes
// beforehand, so the test can tell what was written and what was left alone.
std::string real_executable_path() {
    char resolved[PATH_MAX];
    return realpath("/proc/self/exe", resolved) ? resolved : "";
}

TEST(KernelModule, ExecutableHandleAnswersToNullAndItsOwnNames) {
    const std::string path = real_executable_path();
    // For /a/b the last slash is at index 2 and the name starts at 3. With no slash, npos + 1
    // wraps to 0 and the whole string is kept.
    const std::string base = path.substr(path.rfind('/') + 1);
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), self);
    EXPECT_EQ(GetModuleHandleA(base.c_str()), self);

    for (const char* other : {"user32.dll", "", "/no/such/module"}) {
        SCOPED_TRACE(other);
        SetLastError(0);
        EXPECT_EQ(GetModuleHandleA(other), nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    }
}

TEST(KernelModule, FileNameIsTheRealExecutablePath) {
    const std::string path = real_executable_path();
    ASSERT_FALSE(path.empty());
    for (HMODULE module : {HMODULE{nullptr}, GetModuleHandleA(nullptr)}) {
        SCOPED_TRACE(module ? "own handle" : "null");
        char buffer[PATH_MAX + 1];
        EXPECT_EQ(GetModuleFileNameA(module, buffer, sizeof buffer), path.size());
        EXPECT_EQ(std::string(buffer), path);
    }
}

TEST(KernelModule, SmallBuffersGetTheTruncatedPath) {
    const std::string path = real_executable_path();
    const DWORD length = static_cast<DWORD>(path.size());
    struct Case {
        const char* name;
        DWORD size;
        DWORD result;
        DWORD error;  // ERROR_SUCCESS: the last error is left alone
    };
    // A cut path returns the buffer size, and a full one returns the length without the
    // terminator. At size = length both give the same number, so the last error is what tells them
    // apart.
    for (const Case& c : {Case{"no room", 0, 0, ERROR_INSUFFICIENT_BUFFER},
                          Case{"terminator only", 1, 1, ERROR_INSUFFICIENT_BUFFER},
                          Case{"two", 2, 2, ERROR_INSUFFICIENT_BUFFER},
                          Case{"one short of the terminator", length, length, ERROR_INSUFFICIENT_BUFFER},
                          Case{"exact fit", length + 1, length, ERROR_SUCCESS},
                          Case{"roomy", length + 10, length, ERROR_SUCCESS}}) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(length + 20, '#');
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(GetLastError(), c.error);

        // One byte goes to the terminator: size 2 keeps 1 character, size 1 keeps none, and length
        // + 10 is capped at length. Size 0 is split off because 0 - 1 would wrap to a huge value.
        const std::size_t kept = c.size == 0 ? 0 : std::min<std::size_t>(c.size - 1, length);
        std::string expected = c.size == 0 ? "" : path.substr(0, kept) + '\0';
        expected.append(buffer.size() - expected.size(), '#');  // nothing written past the terminator
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected);
    }
}

TEST(KernelModule, FileNameRefusesOtherModulesAndNoBuffer) {
    char buffer[16] = "untouched";
    SetLastError(0);
    // The address of a local buffer serves as a module handle that was never issued.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(buffer), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_STREQ(buffer, "untouched");

    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 64), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
