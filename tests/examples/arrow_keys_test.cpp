// The arrow keys example end to end, in xterm on a private Xvfb: the square
// moves while an arrow key is held down and no longer once it is let go,
// stops at the window's edge, and Escape ends the program with status 0.
// Skipped when Xvfb, xterm or xdotool is missing.
#include <gtest/gtest.h>

#include "tests/examples/example_in_xterm.h"

namespace kelvo::test {
namespace {

constexpr std::uint32_t kSquare = 0x00C8FF;

TEST(ArrowKeysInXterm, TheSquareMovesWhileAKeyIsHeldAndEscapeEnds) {
    if (!ExampleInXterm::available()) GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    ExampleInXterm example;
    std::string error;
    ASSERT_TRUE(example.start(KELVO_ARROW_KEYS, &error)) << error;
    const auto square = [](const WindowLook& look) { return find_color(look, kSquare); };

    const auto first = example.wait_for([&](const WindowLook& look) { return square(look).count > 0; });
    ASSERT_TRUE(first) << "no square showed";
    const ColorPatch start = square(*first);
    EXPECT_EQ(start.count, 40 * 40);
    EXPECT_EQ(start.left, 300);
    EXPECT_EQ(start.top, 220);

    // The keys' state is the X server's, given to the program while its window has the focus.
    ASSERT_TRUE(example.xdotool({"windowfocus", "--sync", std::to_string(example.window())}));
    ASSERT_TRUE(example.xdotool({"keydown", "Left"}));
    const auto at_edge = example.wait_for([&](const WindowLook& look) { return square(look).left == 0; });
    ASSERT_TRUE(at_edge) << "the square did not reach the left edge";
    EXPECT_EQ(square(*at_edge).top, 220) << "Left moves it sideways only";
    // Left still held while Up takes the square to the top, many frames on:
    // it stays at the left edge rather than leaving the window.
    ASSERT_TRUE(example.xdotool({"keydown", "Up"}));
    const auto in_corner = example.wait_for([&](const WindowLook& look) { return square(look).top == 0; });
    ASSERT_TRUE(example.xdotool({"keyup", "Up", "keyup", "Left"}));
    ASSERT_TRUE(in_corner) << "the square did not reach the top, or left the window";
    EXPECT_EQ(square(*in_corner).left, 0);
    EXPECT_EQ(square(*in_corner).count, 40 * 40);

    // Right, held a while and let go before Down is pressed: the one frame
    // that may see both is before any look that shows the square gone down,
    // so every such look shows it where Right left it.
    ASSERT_TRUE(example.xdotool({"keydown", "Right"}));
    const auto right = example.wait_for([&](const WindowLook& look) { return square(look).left > 100; });
    ASSERT_TRUE(example.xdotool({"keyup", "Right"}));
    ASSERT_TRUE(right) << "the square did not move right";
    ASSERT_TRUE(example.xdotool({"keydown", "Down"}));
    const auto down = example.wait_for([&](const WindowLook& look) { return square(look).top > 20; });
    const auto further =
        example.wait_for([&](const WindowLook& look) { return down && square(look).top > square(*down).top; });
    ASSERT_TRUE(example.xdotool({"keyup", "Down"}));
    ASSERT_TRUE(down && further) << "the square did not move down";
    const ColorPatch was = square(*down), now = square(*further);
    EXPECT_EQ(now.left, was.left) << "moved sideways after Right was let go";
    EXPECT_EQ(now.count, 40 * 40);

    example.press("Escape");
    EXPECT_EQ(example.exit_status(), 0);
    EXPECT_TRUE(example.window_gone());
}

}  // namespace
}  // namespace kelvo::test
