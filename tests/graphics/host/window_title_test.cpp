// The window title made from the executable's path.
#include <gtest/gtest.h>

#include <string>

#include "graphics/host/window_thread.h"

namespace {

// Checks that window_title_from_path takes what follows the last slash or backslash and drops only
// the last extension, so a.b.exe gives a.b. Dots in directory names must not count, and a leading
// dot starts no extension.
TEST(WindowTitle, IsTheFileNameWithoutDirectoryAndExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\work\\demo.exe", "demo"},
        {"C:\\work\\a.b.exe", "a.b"},
        {"/home/user/build/demo", "demo"},
        {"/home/user/my.project/demo", "demo"},
        {"C:\\my.dir\\demo", "demo"},
        {"/opt/kelvo/bin/.hidden", ".hidden"},
        {"demo.exe", "demo"},
        {"demo", "demo"},
        {"", ""},
    };
    for (const auto& [path, title] : cases) {
        SCOPED_TRACE(path);
        char buffer[MAX_PATH] = {};
        // copy writes no terminator; the zeroed buffer supplies it.
        path.copy(buffer, sizeof buffer - 1);
        EXPECT_EQ(std::string(window_title_from_path(buffer)), title);
    }
}

}  // namespace
