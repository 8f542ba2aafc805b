// Display DCs over a Drawable, the interface the user-interface family uses
// for windows: drawing lands in the drawable's canvas within its clip, and
// every drawing call reports the area it changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::TestSurface;

// A 10x8 window-like drawable whose visible part is (1, 1)-(9, 7).
class FakeWindow final : public kelvo::gdi::Drawable {
public:
    // Points straight into pixels with rows 10 words apart, so the vector must keep its storage
    // while a canvas is in use; the tests change its elements but never its size. The clip's right
    // and bottom, 9 and 7, are exclusive.
    kelvo::gdi::Canvas canvas() override { return {pixels.data(), 10, 10, 8, 1, 1, 9, 7}; }
    // Keeps the reports in call order, which lets a test match each entry to the drawing call that
    // caused it.
    void damaged(const RECT& area) override { damage.push_back(area); }

    // One word for each pixel of the 10x8 area, indexed as y * 10 + x. No test draws the initial
    // colour, so a different value means the pixel was changed.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(80, 0x00ABABAB);
    std::vector<RECT> damage;
};

// RECT is a plain C struct without a comparison of its own. The tests write EXPECT_TRUE(a == b),
// because the lookup inside EXPECT_EQ would not find an operator in this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Creates a DC over a fresh window for each test and gives it back at the end. The release has to
// succeed, so a test must not leave the DC released or deleted.
class DisplayDc : public ::testing::Test {
protected:
    void SetUp() override {
        dc = kelvo::gdi::create_display_dc(window);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(kelvo::gdi::release_display_dc(dc, window.get())); }

    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    HDC dc = nullptr;
};

// The DC can be given back only together with the drawable it was made for. Another drawable,
// ReleaseDC and DeleteDC are each refused, and the object type read at the end shows that the
// handle survived all three.
TEST_F(DisplayDc, IsAnObjDcOnlyItsOwnDrawableReleases) {
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    FakeWindow other;
    EXPECT_FALSE(kelvo::gdi::release_display_dc(dc, &other));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // not the screen's
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
}

TEST_F(DisplayDc, BlitWritesWithinTheClipAndReportsThatArea) {
    TestSurface source(10, 8);
    source.fill(0x00123456);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 5, 5, source.dc(), 0, 0, SRCCOPY));
    ASSERT_EQ(window->damage.size(), 1u);
    // The requested (0, 0)-(5, 5) meets the clip (1, 1)-(9, 7) in (1, 1)-(5, 5), so row 0 and
    // column 0 are neither written nor reported.
    EXPECT_TRUE(window->damage[0] == (RECT{1, 1, 5, 5}));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const bool written = x >= 1 && x < 5 && y >= 1 && y < 5;
            EXPECT_EQ(window->pixels[y * 10 + x], written ? 0x00123456u : 0x00ABABABu);
        }
    }
}

TEST_F(DisplayDc, ReadsBackOnlyTheVisiblePart) {
    window->pixels[2 * 10 + 3] = 0x00010203;
    TestSurface dest(10, 8);
    dest.fill(0);
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 10, 8, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.at(3, 2), 0x00010203u);
    EXPECT_EQ(dest.at(0, 0), 0u);  // outside the clip: not read
    // The pixel word has red in its high colour byte and COLORREF has it in the low one, so
    // 0x00010203 comes back as RGB(1, 2, 3).
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // The display DC was only a source here, and reading must not report damage.
    EXPECT_TRUE(window->damage.empty());
}

// Draws `box` with the call named `name` (one of kRectangleCalls).
BOOL draw_rectangle_call(const std::string& name, HDC dc, const RECT& box) {
    // Used by the two calls that take a brush argument. Rectangle and RoundRect paint with the
    // DC's selected pen and brush instead, and the inverting calls need no colour.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (name == "Rectangle") return Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (name == "RoundRect") return RoundRect(dc, box.left, box.top, box.right, box.bottom, 3, 3);
    // PatBlt takes a size where the others take edges, so the box (0, 2)-(6, 5) becomes 6 by 3.
    if (name == "PatBlt") return PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, DSTINVERT);
    if (name == "FillRect") return FillRect(dc, &box, white);
    if (name == "FrameRect") return FrameRect(dc, &box, white);
    return InvertRect(dc, &box);
}

TEST_F(DisplayDc, RectanglesAndAreaFillsReportTheirAreaWithinTheClip) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const RECT box{0, 2, 6, 5};
    const RECT area{1, 2, 6, 5};  // the box within the clip
    for (const char* name : {"Rectangle", "RoundRect", "PatBlt", "FillRect", "FrameRect", "InvertRect"}) {
        SCOPED_TRACE(name);
        // Both the reports and the pixels are reset, so each call is judged by itself and exactly
        // one report is expected.
        window->damage.clear();
        std::fill(window->pixels.begin(), window->pixels.end(), 0x00ABABABu);
        EXPECT_TRUE(draw_rectangle_call(name, dc, box));
        ASSERT_EQ(window->damage.size(), 1u);
        EXPECT_TRUE(window->damage[0] == area);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                // Only pixels outside the area are compared, since the six calls paint its inside
                // differently.
                if (!inside) {
                    EXPECT_EQ(window->pixels[y * 10 + x], 0x00ABABABu) << x << ", " << y;
                }
            }
        }
        // Column 3 of row 2 lies between RoundRect's small corners and on FrameRect's one-pixel
        // border, so it changes whichever call is used.
        EXPECT_NE(window->pixels[2 * 10 + 3], 0x00ABABABu);  // on every figure's top edge
    }
    window->damage.clear();
    EXPECT_TRUE(PatBlt(dc, 20, 20, 5, 5, WHITENESS));  // beyond the clip: nothing to report
    EXPECT_TRUE(window->damage.empty());
}

TEST_F(DisplayDc, EllipseAndSetPixelReportWhatTheyMayHaveChanged) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Ellipse(dc, 2, 2, 7, 6));
    EXPECT_EQ(SetPixel(dc, 8, 6, RGB(255, 0, 0)), RGB(255, 0, 0));
    ASSERT_EQ(window->damage.size(), 2u);
    // The exact rectangle is not fixed for an ellipse; the loop only requires that no pixel
    // outside the reported area has changed. The pixel at (8, 6) is left out because SetPixel drew
    // it.
    const RECT figure = window->damage[0];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= figure.left && x < figure.right && y >= figure.top && y < figure.bottom;
            if (!inside && !(x == 8 && y == 6)) {
                EXPECT_EQ(window->pixels[y * 10 + x], 0x00ABABABu) << x << ", " << y;
            }
        }
    }
    EXPECT_NE(window->pixels[4 * 10 + 4], 0x00ABABABu);
    // One pixel as a half-open rectangle. It is the last one inside the clip, whose edges are 9
    // and 7.
    EXPECT_TRUE(window->damage[1] == (RECT{8, 6, 9, 7}));
    EXPECT_EQ(window->pixels[6 * 10 + 8], 0x00FF0000u);
}

TEST_F(DisplayDc, LinesReportTheClippedBoundsOfTheirPoints) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    const POINT points[] = {{-5, 3}, {4, 3}, {4, 100}};
    EXPECT_TRUE(Polyline(dc, points, 3));
    ASSERT_EQ(window->damage.size(), 1u);
    // The points span columns -5 to 4 and rows 3 to 100. With exclusive right and bottom edges
    // that is (-5, 3)-(5, 101), and the clip cuts it to (1, 3)-(5, 7).
    EXPECT_TRUE(window->damage[0] == (RECT{1, 3, 5, 7}));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool on_line = (y == 3 && x >= 1 && x <= 4) || (x == 4 && y >= 3 && y < 7);
            EXPECT_EQ(window->pixels[y * 10 + x], on_line ? 0x00FFFFFFu : 0x00ABABABu) << x << ", " << y;
        }
    }
    MoveToEx(dc, 20, 20, nullptr);
    EXPECT_TRUE(LineTo(dc, 30, 20));  // wholly outside: nothing to report
    // The reports were not cleared, so a count still at 1 means LineTo added none.
    EXPECT_EQ(window->damage.size(), 1u);
}

}  // namespace
