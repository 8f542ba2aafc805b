/*
 * Choosing the backend from KELVO_DISPLAY and DISPLAY: forced choices, the
 * fallback to headless, and the one-line messages when a choice fails.
 * Each case sets the environment before any display thread exists.
 */
#include "platform/display/choose_display.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/platform/display/xvfb_server.h"
#include "winbase.h"

namespace kelvo::display {
namespace {

// Sets (or, for null, removes) an environment variable for one test.
void set_environment(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

struct Choice {
    const char* name;
    const char* kelvo_display;
    const char* display;  // "xvfb": a private Xvfb's display; "absent": one nobody serves
    const char* chosen;   // the backend's name, or null for none
    const char* message;  // a part of the one stderr line, or empty for silence
};

// Names the case in test listings.
void PrintTo(const Choice& c, std::ostream* out) {
    *out << c.name;
}

class ChooseDisplayTest : public ::testing::TestWithParam<Choice> {};

TEST_P(ChooseDisplayTest, PicksWhatTheEnvironmentAsksFor) {
    const Choice& c = GetParam();
    test::XvfbServer server;
    std::string display = c.display ? c.display : "";
    if (display == "xvfb") {
        if (!test::program_available("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        std::string error;
        ASSERT_TRUE(server.start(320, 240, &error)) << error;
        display = server.display_name();
    } else if (display == "absent") {
        display = test::absent_display_name();
    }
    set_environment("KELVO_DISPLAY", c.kelvo_display);
    set_environment("DISPLAY", c.display ? display.c_str() : nullptr);

    ::testing::internal::CaptureStderr();
    std::unique_ptr<Backend> backend = open_display(nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.chosen) {
        ASSERT_TRUE(backend);
        EXPECT_STREQ(backend->name(), c.chosen);
    } else {
        EXPECT_FALSE(backend);
    }
    if (*c.message) {
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        if (!c.chosen && c.display) {
            EXPECT_NE(said.find('"' + display + '"'), std::string::npos) << said;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
        EXPECT_EQ(said, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseDisplayTest,
    ::testing::Values(
        Choice{"nothing_set", nullptr, nullptr, "headless", ""},
        Choice{"display_answers", nullptr, "xvfb", "x11", ""},
        Choice{"display_silent", nullptr, "absent", "headless", "cannot be opened; running without windows"},
        Choice{"forced_headless", "headless", "xvfb", "headless", ""},
        Choice{"forced_x11", "x11", "xvfb", "x11", ""},
        Choice{"forced_x11_unreachable", "x11", "absent", nullptr, "KELVO_DISPLAY=x11, but the X display"},
        Choice{"forced_x11_without_display", "x11", nullptr, nullptr, "KELVO_DISPLAY=x11"},
        Choice{"unknown_kind", "wayland", nullptr, nullptr, "KELVO_DISPLAY=wayland is not a display kind"}),
    [](const ::testing::TestParamInfo<Choice>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace kelvo::display
