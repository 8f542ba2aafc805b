// The gallery example end to end: in xterm on a private Xvfb, its window shows
// a handful of pixels of its cells as drawn, and a key ends it. Skipped when
// Xvfb or xterm is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/console/xterm_session.h"

namespace kelvo::test {
namespace {

using namespace std::chrono_literals;

TEST(GalleryInXterm, ShowsEveryCellAndEndsOnAKey) {
    if (!XtermSession::available()) GTEST_SKIP() << "Xvfb or xterm is not installed";
    XtermSession session;
    std::string error;
    ASSERT_TRUE(session.start(&error)) << error;
    ASSERT_GT(session.start_xterm({"-geometry", "80x24+30+40"}, {KELVO_GALLERY}), 0);
    ASSERT_TRUE(session.wait_until_class_mapped("Kelvo", 1));
    const std::uint64_t window = session.mapped_windows_of_class("Kelvo").at(0);

    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t pixel;  // 0x00RRGGBB
    };
    const Probe probes[] = {
        {"the fan's first line", 10, 80, 0xFF00FF},
        {"a rectangle's outline", 330, 40, 0xFFFF00},
        {"inside the outlined rectangle", 340, 40, 0x000000},
        {"a filled rectangle", 440, 40, 0x005AC8},
        {"a painted rectangle", 340, 120, 0x005AC8},
        {"the cleared middle of the last rectangle", 440, 120, 0x000000},
        {"the first flood fill", 350, 200, 0x00A03C},
        {"the fill of the circles' overlap", 400, 240, 0xC82828},
        {"the fill of the colour found", 445, 285, 0x2828C8},
        {"the first pixel of the pixel cell", 490, 170, 0x000080},
        {"a filled rounded rectangle", 120, 360, 0x007878},
        {"the middle of the star filled by the winding rule", 200, 362, 0xDC3C3C},
        {"the middle of the star filled by the even-odd rule", 275, 362, 0x000000},
        {"the frame of two polygons", 190, 410, 0x3C5ADC},
        {"the frame's hole", 240, 437, 0x000000},
        {"the wide arc, two pixels in from its middle", 332, 360, 0xFFFFFF},
        {"the wide arc, two pixels out from its middle", 328, 360, 0xFFFFFF},
        {"the pie slice", 420, 360, 0xF0C800},
        {"the pie's missing wedge", 460, 360, 0x000000},
        {"the orange bar", 510, 415, 0xFF8000},
        {"where the bars cross, white exclusive-or orange", 560, 415, 0x007FFF},
        {"the opaque label's cell, in the background colour", 519, 531, 0x1428A0},
    };
    // The batch reaches the window in one piece; the server may take it in a
    // moment later: wait for the last cell's last figure.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 500; ++i) {
        pixels = session.pixels(window, &width, &height);
        if (width == 640 && height == 640 && pixels[531 * 640 + 519] == 0x1428A0) break;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 640);
    for (const Probe& probe : probes) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(probe.y * width + probe.x)], probe.pixel) << probe.what;
    }

    run_with_display({"xdotool", "key", "--window", std::to_string(window), "space"}, session.display_name());
    EXPECT_TRUE(session.wait_until_class_mapped("Kelvo", 0));
}

}  // namespace
}  // namespace kelvo::test
