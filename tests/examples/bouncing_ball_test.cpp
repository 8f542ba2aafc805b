// The bouncing ball example end to end, in xterm on a private Xvfb: a whole
// ball shows inside the window, it moves between two looks, and a key ends
// the program with status 0. Skipped when Xvfb, xterm or xdotool is missing.
#include <gtest/gtest.h>

#include "tests/examples/example_in_xterm.h"

namespace kelvo::test {
namespace {

constexpr std::uint32_t kBall = 0xFFC800;

// A whole ball of radius 20: no frame shows it half drawn, nor cut by an
// edge it went past.
bool whole_ball(const ColorPatch& ball) {
    return ball.count > 1100 && ball.count < 1400 && ball.width() == 41 && ball.height() == 41;
}

TEST(BouncingBallInXterm, TheBallMovesUntilAKeyIsPressed) {
    if (!ExampleInXterm::available()) GTEST_SKIP() << "Xvfb, xterm or xdotool is not installed";
    ExampleInXterm example;
    std::string error;
    ASSERT_TRUE(example.start(KELVO_BOUNCING_BALL, &error)) << error;

    const auto first = example.wait_for([](const WindowLook& look) { return find_color(look, kBall).count > 0; });
    ASSERT_TRUE(first) << "no ball showed";
    ASSERT_EQ(first->width, 640);
    ASSERT_EQ(first->height, 480);
    const ColorPatch before = find_color(*first, kBall);
    EXPECT_TRUE(whole_ball(before)) << before.count << " pixels in " << before.width() << " x "
                                            << before.height() << " at " << before.left << ", " << before.top;

    // Several looks, each a whole frame, until the ball is somewhere else.
    const auto later = example.wait_for([&](const WindowLook& look) {
        const ColorPatch now = find_color(look, kBall);
        return now.left != before.left && now.top != before.top;
    });
    ASSERT_TRUE(later) << "the ball did not move";
    const ColorPatch after = find_color(*later, kBall);
    EXPECT_TRUE(whole_ball(after)) << after.count << " pixels in " << after.width() << " x "
                                           << after.height() << " at " << after.left << ", " << after.top;

    example.press("space");
    EXPECT_EQ(example.exit_status(), 0);
    EXPECT_TRUE(example.window_gone());
}

}  // namespace
}  // namespace kelvo::test
