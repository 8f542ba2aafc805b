// The paint example end to end, in xterm on a private Xvfb: a colour key
// changes the colour square, a drag with the left button draws a line in
// that colour, a move without it draws nothing, c clears, and q ends the
// program with status 0. Skipped when Xvfb, xterm or xdotool is missing.
#include <gtest/gtest.h>

#include "tests/examples/example_in_xterm.h"

namespace kelvo::test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlack = 0x000000;
constexpr int kSwatchX = 20, kSwatchY = 20;  // the middle of the colour square

TEST(PaintInXterm, DrawsWhereDraggedInTheColourChosenClearsAndEndsOnQ) {
    if (!ExampleInXterm::available()) GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    ExampleInXterm example;
    std::string error;
    ASSERT_TRUE(example.start(KELVO_PAINT, &error)) << error;
    const std::string window = std::to_string(example.window());

    ASSERT_TRUE(example.wait_for([](const WindowLook& look) { return look.at(kSwatchX, kSwatchY) == kWhite; }))
        << "the colour square did not show white";
    // The example reads keys and the mouse from two queues: the drag must not
    // come before the colour has changed.
    example.press("2");
    ASSERT_TRUE(example.wait_for([](const WindowLook& look) { return look.at(kSwatchX, kSwatchY) == kRed; }))
        << "the colour square did not turn red";

    // A move with no button held, then a drag from (100, 200) to (300, 300).
    ASSERT_TRUE(example.xdotool({"mousemove", "--window", window, "500", "100", "mousemove", "--window", window,
                                 "100", "200", "mousedown", "1", "mousemove", "--window", window, "300", "300",
                                 "mouseup", "1"}));
    const auto drawn = example.wait_for([](const WindowLook& look) { return look.at(300, 300) == kRed; });
    ASSERT_TRUE(drawn) << "the drag's end was not drawn";
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t pixel;
    };
    const Probe probes[] = {
        {"the drag's start", 100, 200, kRed},
        {"the middle of the drag", 200, 250, kRed},
        {"beside the drag's line", 200, 240, kBlack},
        {"the middle of the move without a button", 300, 150, kBlack},
    };
    for (const Probe& probe : probes) EXPECT_EQ(drawn->at(probe.x, probe.y), probe.pixel) << probe.what;

    // The clear reaches the server in strips from the top, and the colour
    // square is drawn again after it: a look with the line's last pixel
    // cleared and the square red has both whole.
    example.press("c");
    const auto cleared = example.wait_for(
        [](const WindowLook& look) { return look.at(300, 300) == kBlack && look.at(kSwatchX, kSwatchY) == kRed; });
    ASSERT_TRUE(cleared) << "c did not clear the window";
    const ColorPatch red = find_color(*cleared, kRed);
    EXPECT_EQ(red.count, 19 * 19) << "only the colour square's inside is left red";
    EXPECT_EQ(red.left, 11);
    EXPECT_EQ(red.top, 11);

    example.press("q");
    EXPECT_EQ(example.exit_status(), 0);
    EXPECT_TRUE(example.window_gone());
}

}  // namespace
}  // namespace kelvo::test
