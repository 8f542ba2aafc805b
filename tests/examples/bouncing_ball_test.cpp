// The bouncing ball example end to end, in xterm on a private Xvfb: a whole
// ball shows inside the window, it moves between two looks, and a key ends
// the program with status 0. Skipped when Xvfb, xterm or xdotool is missing.
#include <gtest/gtest.h>

#include "tests/examples/example_in_xterm.h"

namespace kelvo::test {
namespace {

constexpr std::uint32_t kBall = 0xFFC800;

// A whole ball of radius 20. NOTE: a look may come while the window is
// being sent a frame, which goes to the server in strips from the top: some
// looks show the ball of two frames, or half of one, and are passed over.
// A ball cut by an edge it went past would never be whole.
bool whole_ball(const WindowLook& look) {
    const ColorPatch ball = find_color(look, kBall);
    return ball.count > 1100 && ball.count < 1400 && ball.width() == 41 && ball.height() == 41;
}

TEST(BouncingBallInXterm, TheBallMovesUntilAKeyIsPressed) {
    if (!ExampleInXterm::available()) GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    ExampleInXterm example;
    std::string error;
    ASSERT_TRUE(example.start(KELVO_BOUNCING_BALL, &error)) << error;

    const auto first = example.wait_for(whole_ball);
    ASSERT_TRUE(first) << "no whole ball showed";
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->height, 480);
    const ColorPatch before = find_color(*first, kBall);

    const auto later = example.wait_for([&](const WindowLook& look) {
        const ColorPatch now = find_color(look, kBall);
        return whole_ball(look) && now.left != before.left && now.top != before.top;
    });
    EXPECT_TRUE(later) << "the ball did not move from " << before.left << ", " << before.top;

    example.press("space");
    EXPECT_EQ(example.exit_status(), 0);
    EXPECT_TRUE(example.window_gone());
}

}  // namespace
}  // namespace kelvo::test
