// What the drawing-operation tests share: a fixture that makes the screen (on
// the headless display natively) or an off-screen surface the target, and
// readers of what a figure drew.
#ifndef KELVO_TESTS_GRAPHICS_DRAW_DRAW_TEST_SUPPORT_H
#define KELVO_TESTS_GRAPHICS_DRAW_DRAW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"

namespace draw_test {

constexpr int kSize = 64;

enum class Target { screen, surface };

inline std::string target_name(Target target) { return target == Target::screen ? "screen" : "surface"; }

// Reads a DC's pixels through a surface of our own.
inline std::vector<std::uint32_t> dc_pixels(HDC dc, int width, int height) {
    Surface copy(width, height);
    BitBlt(copy.memory_dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    std::vector<std::uint32_t> pixels(copy.pixels, copy.pixels + width * height);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

class DrawOps : public testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef _WIN32
        setenv("KELVO_DISPLAY", "headless", 1);
#endif
    }
    void TearDown() override {
        select_draw_target(nullptr);
        graph_close();
    }

    // Makes `target` current, black, with the default drawing state.
    void use(Target target) {
        if (target == Target::screen) {
            HWND window = graph_open(kSize, kSize, 0);
            ASSERT_NE(window, nullptr);
            // The window's first paint is over before anything is drawn, so
            // that a repaint from the window surface cannot come in between.
            UpdateWindow(window);
        } else {
            select_draw_target(&surface_);
            reset_defaults();
            std::fill(surface_.pixels, surface_.pixels + kSize * kSize, 0u);
        }
    }

public:
    // For helpers outside the fixture: use() and drawn().
    void use_target(Target target) { use(target); }
    std::vector<std::vector<std::uint32_t>> images(Target target) { return drawn(target); }

protected:
    // The pixels of the target's drawing (for the screen: the window surface and the window alike).
    std::vector<std::vector<std::uint32_t>> drawn(Target target) {
        if (target == Target::surface) return {dc_pixels(surface_.memory_dc, kSize, kSize)};
        return {dc_pixels(graphics_context.target_dc, kSize, kSize), dc_pixels(graphics_context.window_dc, kSize, kSize)};
    }

    Surface surface_{kSize, kSize};
};

// What `draw` makes on `target` in red lines and green fills, from black and
// the default state; on the screen, the window shows the same (checked).
inline std::vector<std::uint32_t> figure_image(Target target, const std::function<void()>& draw) {
    if (target == Target::screen) {
        HWND window = graph_open(kSize, kSize, 0);
        if (!window) return {};
        UpdateWindow(window);
    } else {
        reset_defaults();
        std::fill(graphics_context.current_surface->pixels, graphics_context.current_surface->pixels + kSize * kSize, 0u);
    }
    set_line_color(RGB(255, 0, 0));
    set_fill_color(RGB(0, 255, 0));
    EnterCriticalSection(&graphics_context.lock);  // no repaint in between
    draw();
    std::vector<std::uint32_t> image = dc_pixels(graphics_context.target_dc, kSize, kSize);
    if (target == Target::screen) {
        EXPECT_EQ(dc_pixels(graphics_context.window_dc, kSize, kSize), image);
    }
    LeaveCriticalSection(&graphics_context.lock);
    reset_defaults();
    if (target == Target::screen) graph_close();
    return image;
}

// The smallest box holding every pixel of `image` other than 0, as (left, top, right, bottom).
inline RECT extent_of(const std::vector<std::uint32_t>& image) {
    RECT box{kSize, kSize, -1, -1};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (image[y * kSize + x] == 0) continue;
            box = {std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x),
                   std::max<int>(box.bottom, y)};
        }
    }
    return box;
}

}  // namespace draw_test

#endif
