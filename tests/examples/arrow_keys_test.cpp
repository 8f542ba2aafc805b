// The arrow keys example end to end, in xterm on a private Xvfb: the square
// moves while an arrow key is held down and no longer once it is let go,
// stops at the window's edge, and Escape ends the program with status 0.
// Skipped when Xvfb, xterm or xdotool is missing.
#include <gtest/gtest.h>

#include "tests/examples/example_in_xterm.h"

namespace kelvo::test {
namespace {

constexpr std::uint32_t kSquare = 0x00C8FF;

// NOTE: a look may come while the window is being sent a frame, which goes to
// the server in strips from the top: such a look shows parts of the square of
// two frames, and no whole square.
bool whole_square(const ColorPatch& square) {
    return square.count == 40 * 40 && square.width() == 40 && square.height() == 40;
}

TEST(ArrowKeysInXterm, TheSquareMovesWhileAKeyIsHeldAndEscapeEnds) {
    if (!ExampleInXterm::available()) GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    ExampleInXterm example;
    std::string error;
    ASSERT_TRUE(example.start(KELVO_ARROW_KEYS, &error)) << error;
    const auto square = [](const WindowLook& look) { return find_color(look, kSquare); };
    // A look that shows a whole square and `where` holds of it.
    const auto whole_where = [&](auto where) {
        return example.wait_for([&](const WindowLook& look) {
            const ColorPatch now = square(look);
            return whole_square(now) && where(now);
        });
    };

    const auto first = whole_where([](const ColorPatch&) { return true; });
    ASSERT_TRUE(first) << "no square showed";
    const ColorPatch start = square(*first);
    EXPECT_EQ(start.left, 300);
    EXPECT_EQ(start.top, 220);

    // The keys' state is the X server's, given to the program while its window has the focus.
    ASSERT_TRUE(example.xdotool({"windowfocus", "--sync", std::to_string(example.window())}));
    ASSERT_TRUE(example.xdotool({"keydown", "Left"}));
    const auto at_edge = whole_where([](const ColorPatch& now) { return now.left == 0; });
    ASSERT_TRUE(at_edge) << "the square did not reach the left edge";
    EXPECT_EQ(square(*at_edge).top, 220) << "Left moves it sideways only";
    // Left still held while Up takes the square to the top, many frames on:
    // it stays at the left edge rather than leaving the window.
    ASSERT_TRUE(example.xdotool({"keydown", "Up"}));
    const auto in_corner = whole_where([](const ColorPatch& now) { return now.top == 0; });
    ASSERT_TRUE(example.xdotool({"keyup", "Up", "keyup", "Left"}));
    ASSERT_TRUE(in_corner) << "the square did not reach the top, or left the window";
    EXPECT_EQ(square(*in_corner).left, 0);

    // Right, held a while and let go before Down is pressed: the one frame
    // that may see both is before any look that shows the square gone down,
    // so every such look shows it where Right left it.
    ASSERT_TRUE(example.xdotool({"keydown", "Right"}));
    const auto right = whole_where([](const ColorPatch& now) { return now.left > 100; });
    ASSERT_TRUE(example.xdotool({"keyup", "Right"}));
    ASSERT_TRUE(right) << "the square did not move right";
    ASSERT_TRUE(example.xdotool({"keydown", "Down"}));
    const auto down = whole_where([](const ColorPatch& now) { return now.top > 20; });
    const auto further = whole_where([&](const ColorPatch& now) { return down && now.top > square(*down).top; });
    ASSERT_TRUE(example.xdotool({"keyup", "Down"}));
    ASSERT_TRUE(down && further) << "the square did not move down";
    const ColorPatch was = square(*down), now = square(*further);
    EXPECT_EQ(now.left, was.left) << "moved sideways after Right was let go";

    example.press("Escape");
    EXPECT_EQ(example.exit_status(), 0);
    EXPECT_TRUE(example.window_gone());
}

}  // namespace
}  // namespace kelvo::test
