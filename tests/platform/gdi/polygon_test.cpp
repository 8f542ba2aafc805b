// Polygons at the GDI level, as the platform draws them: the fill modes and
// their setting, which pixels the brush and the pen cover (the outline over
// the interior), PolyPolygon's polygons counted together, the binary raster
// operation, the world transform, and the results of bad counts. Uses the
// platform's API only, so it also builds for Windows and runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::TestSurface;

// Draws polygons through GDI on a 16 by 16 surface and compares the pixels read back with the
// expected ones. The fixture selects a red one-pixel pen and a blue brush before a test body runs
// and puts the old objects back afterwards. GdiFlush completes the drawing before pixels are read,
// as rows of text or one by one. Changes to the device context last for the rest of a test, so
// later steps set or restore what they depend on.
constexpr std::uint32_t kUntouched = 0x00000000;
// A COLORREF keeps red in its lowest byte, but a surface pixel is 0x00RRGGBB: this red reads back
// as 0x00FF0000 and the blue brush as 0x000000FF.
constexpr COLORREF kPenColor = RGB(255, 0, 0);
constexpr COLORREF kBrushColor = RGB(0, 0, 255);
// Planted as the last error before a call, so that a call which leaves the error alone can be told
// from one that sets it.
constexpr DWORD kUnsetError = 0xDEAD;

class PolygonSurface : public ::testing::Test {
protected:
    PolygonSurface() : surface_(16, 16) {
        surface_.fill(kUntouched);
        pen_ = CreatePen(PS_SOLID, 1, kPenColor);
        brush_ = CreateSolidBrush(kBrushColor);
        old_pen_ = SelectObject(dc(), pen_);
        old_brush_ = SelectObject(dc(), brush_);
    }
    // The old objects go back first because a pen or brush must not be deleted while it is
    // selected. This body runs before surface_ is destroyed, so the device context still exists
    // here.
    ~PolygonSurface() override {
        SelectObject(dc(), old_pen_);
        SelectObject(dc(), old_brush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }

    HDC dc() const { return surface_.dc(); }
    const TestSurface& surface() const { return surface_; }
    void without_pen() const { SelectObject(dc(), GetStockObject(NULL_PEN)); }

    // The surface as rows: 'o' the pen, '#' the brush, '.' untouched, '?' anything else.
    std::string picture(int width, int height) const {
        GdiFlush();
        std::string text;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = surface_.at(x, y);
                text += pixel == 0x00FF0000 ? 'o' : pixel == 0x000000FF ? '#' : pixel == kUntouched ? '.' : '?';
            }
            text += '\n';
        }
        return text;
    }

private:
    TestSurface surface_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ old_pen_ = nullptr;
    HGDIOBJ old_brush_ = nullptr;
};

// SetPolyFillMode returns the mode it replaced, or 0 on failure, which is neither ALTERNATE (1)
// nor WINDING (2). WINDING is set before the bad values are tried, so a failed call that reset the
// mode to the default would be noticed.
TEST_F(PolygonSurface, TheFillModeStartsAlternateAndTakesOnlyTheTwoModes) {
    EXPECT_EQ(GetPolyFillMode(dc()), ALTERNATE);
    EXPECT_EQ(SetPolyFillMode(dc(), WINDING), ALTERNATE);
    EXPECT_EQ(GetPolyFillMode(dc()), WINDING);
    for (const int bad : {0, 3, -1}) {
        SetLastError(kUnsetError);
        EXPECT_EQ(SetPolyFillMode(dc(), bad), 0) << bad;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
    }
    EXPECT_EQ(GetPolyFillMode(dc()), WINDING);
    EXPECT_EQ(SetPolyFillMode(dc(), ALTERNATE), WINDING);
}

// One row of kPictures. points holds the polygons back to back and counts splits them: {4, 4}
// makes the first four points one polygon and the next four another. expected holds height rows of
// width characters, each ended by a newline, and the area must fit the 16 by 16 surface.
struct PictureCase {
    const char* name;
    bool pen;
    int fill_mode;
    std::vector<POINT> points;
    std::vector<INT> counts;  // empty: one Polygon of every point
    int width;
    int height;
    const char* expected;
};

// The square from 1 to 6 fills 1 to 5 without a pen; with one, the outline takes 1 and 6 and
// leaves 2 to 5. In the star and the nested squares the fill mode decides the middle. A ray from
// there crosses two edges, an even number and so a hole for ALTERNATE. WINDING adds the
// directions, giving 2 (filled) for equal ones and 0 (a hole) for opposite ones.
const PictureCase kPictures[] = {
    {"square without a pen leaves out its right column and bottom row", false, ALTERNATE,
     {{1, 1}, {6, 1}, {6, 6}, {1, 6}}, {}, 8, 8,
     "........\n.#####..\n.#####..\n.#####..\n.#####..\n.#####..\n........\n........\n"},
    {"square with a pen: the outline covers every corner, over the interior", true, ALTERNATE,
     {{1, 1}, {6, 1}, {6, 6}, {1, 6}}, {}, 8, 8,
     "........\n.oooooo.\n.o####o.\n.o####o.\n.o####o.\n.o####o.\n.oooooo.\n........\n"},
    {"triangle of three slopes with a pen", true, ALTERNATE, {{1, 1}, {12, 3}, {4, 11}}, {}, 14, 13,
     "..............\n.ooo..........\n.o##oooooo....\n..o#######ooo.\n..o########o..\n..o#######o...\n"
     "..o######o....\n...o####o.....\n...o###o......\n...o##o.......\n....oo........\n....o.........\n"
     "..............\n"},
    {"star by the alternate mode", false, ALTERNATE, {{7, 0}, {11, 14}, {0, 5}, {14, 5}, {3, 14}}, {}, 16, 15,
     "................\n.......#........\n.......#........\n.......#........\n......###.......\n"
     "######...#####..\n..####...####...\n...##....###....\n....#.....#.....\n................\n"
     ".....##.##......\n....###.###.....\n....##...##.....\n....#.....#.....\n................\n"},
    {"star by the winding mode", false, WINDING, {{7, 0}, {11, 14}, {0, 5}, {14, 5}, {3, 14}}, {}, 16, 15,
     "................\n.......#........\n.......#........\n.......#........\n......###.......\n"
     "##############..\n..###########...\n...#########....\n....#######.....\n.....#####......\n"
     ".....#####......\n....###.###.....\n....##...##.....\n....#.....#.....\n................\n"},
    {"two points: a line there and back", true, ALTERNATE, {{1, 1}, {5, 3}}, {}, 7, 5,
     ".......\n.oo....\n...oo..\n.....o.\n.......\n"},
    {"nested squares of one direction, alternate: a hole", true, ALTERNATE,
     {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {3, 3}, {5, 3}, {5, 5}, {3, 5}}, {4, 4}, 10, 10,
     "ooooooooo.\no#######o.\no#######o.\no##ooo##o.\no##o.o##o.\no##ooo##o.\no#######o.\no#######o.\n"
     "ooooooooo.\n..........\n"},
    {"nested squares of one direction, winding: no hole", true, WINDING,
     {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {3, 3}, {5, 3}, {5, 5}, {3, 5}}, {4, 4}, 10, 10,
     "ooooooooo.\no#######o.\no#######o.\no##ooo##o.\no##o#o##o.\no##ooo##o.\no#######o.\no#######o.\n"
     "ooooooooo.\n..........\n"},
    {"nested squares of opposite directions, winding: a hole", true, WINDING,
     {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {3, 3}, {3, 5}, {5, 5}, {5, 3}}, {4, 4}, 10, 10,
     "ooooooooo.\no#######o.\no#######o.\no##ooo##o.\no##o.o##o.\no##ooo##o.\no#######o.\no#######o.\n"
     "ooooooooo.\n..........\n"},
};

TEST_F(PolygonSurface, CoversThePixelsThePlatformCovers) {
    for (const PictureCase& test : kPictures) {
        SCOPED_TRACE(test.name);
        // Drawing still batched has to land before the clear, or it could show up in this case's
        // picture.
        GdiFlush();
        surface().fill(kUntouched);
        if (!test.pen) without_pen();
        SetPolyFillMode(dc(), test.fill_mode);
        if (test.counts.empty()) {
            ASSERT_TRUE(Polygon(dc(), test.points.data(), static_cast<int>(test.points.size())));
        } else {
            ASSERT_TRUE(PolyPolygon(dc(), test.points.data(), test.counts.data(), static_cast<int>(test.counts.size())));
        }
        EXPECT_EQ(picture(test.width, test.height), test.expected);
        SelectObject(dc(), GetStockObject(BLACK_PEN));
        DeleteObject(SelectObject(dc(), CreatePen(PS_SOLID, 1, kPenColor)));
    }
}

// The brush and then the pen meet the pixels below: the outline's pixels
// inside the interior (its top and left) meet both, the others the pen only.
TEST_F(PolygonSurface, TheRasterOperationMeetsTheInteriorAndThenTheOutline) {
    const POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    GdiFlush();
    // Background, pen and brush each use a bit of their own, so the XOR result tells which of them
    // reached a pixel: 0x100 ^ 0x01 is 0x101 for the brush alone, and a further ^ 0x10 gives
    // 0x111. A second pass of the same tool would cancel its bit.
    surface().fill(0x00000100);
    HGDIOBJ pen = SelectObject(dc(), CreatePen(PS_SOLID, 1, RGB(0, 0, 0x10)));
    HGDIOBJ brush = SelectObject(dc(), CreateSolidBrush(RGB(0, 0, 0x01)));
    SetROP2(dc(), R2_XORPEN);
    ASSERT_TRUE(Polygon(dc(), square, 4));
    GdiFlush();
    EXPECT_EQ(surface().at(0, 0), 0x00000100u);  // outside
    EXPECT_EQ(surface().at(3, 3), 0x00000101u);  // interior: the brush
    EXPECT_EQ(surface().at(3, 1), 0x00000111u);  // top edge: brush and pen
    EXPECT_EQ(surface().at(1, 3), 0x00000111u);  // left edge: brush and pen
    EXPECT_EQ(surface().at(5, 3), 0x00000110u);  // right edge: the pen
    EXPECT_EQ(surface().at(3, 5), 0x00000110u);  // bottom edge: the pen
    SetROP2(dc(), R2_COPYPEN);
    // Selecting the fixture's pen returns the temporary one, which is then out of the device
    // context and can be deleted.
    DeleteObject(SelectObject(dc(), pen));
    DeleteObject(SelectObject(dc(), brush));
}

// Under a world transform the points move and the pixels follow the same
// rules; graphics mode alone changes nothing.
TEST_F(PolygonSurface, TheWorldTransformMovesThePoints) {
    without_pen();
    const POINT square[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    // SetWorldTransform fails unless the graphics mode is GM_ADVANCED.
    ASSERT_EQ(SetGraphicsMode(dc(), GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(Polygon(dc(), square, 4));
    EXPECT_EQ(picture(8, 8), "........\n.#####..\n.#####..\n.#####..\n.#####..\n.#####..\n........\n........\n");
    GdiFlush();
    surface().fill(kUntouched);
    const XFORM scale{1.5f, 0, 0, 1.5f, 0, 0};
    ASSERT_TRUE(SetWorldTransform(dc(), &scale));
    ASSERT_TRUE(Polygon(dc(), square, 4));  // (2, 2) to (9, 9) in device space
    // 1 * 1.5 rounds up to 2 and 6 * 1.5 is 9, so the interior fills 2 to 8, seven pixels a side,
    // and leaves out column and row 9.
    EXPECT_EQ(picture(11, 11),
              "...........\n...........\n..#######..\n..#######..\n..#######..\n..#######..\n..#######..\n"
              "..#######..\n..#######..\n...........\n...........\n");
}

// A wide pen's outline straddles the edges, its width centred on them.
TEST_F(PolygonSurface, AWidePenOutlinesAcrossTheEdges) {
    const POINT square[] = {{3, 3}, {12, 3}, {12, 12}, {3, 12}};
    SelectObject(dc(), GetStockObject(NULL_BRUSH));
    HGDIOBJ pen = SelectObject(dc(), CreatePen(PS_SOLID, 3, kPenColor));
    ASSERT_TRUE(Polygon(dc(), square, 4));
    GdiFlush();
    for (int across = 1; across <= 5; ++across) {
        SCOPED_TRACE(across);
        // The edge lies at 3 and the pen is 3 wide, so it covers 2, 3 and 4; 1 and 5 are the
        // untouched neighbours.
        const std::uint32_t expected = across >= 2 && across <= 4 ? 0x00FF0000u : kUntouched;
        EXPECT_EQ(surface().at(7, across), expected);       // the top edge
        EXPECT_EQ(surface().at(across, 7), expected);       // the left edge
        // The bottom edge lies at 12, so rows 11 to 13 are covered. The probe starts at row 11,
        // which is why this range of across is one lower than the top edge's.
        EXPECT_EQ(surface().at(7, 10 + across), across >= 1 && across <= 3 ? 0x00FF0000u : kUntouched);  // the bottom edge
    }
    EXPECT_EQ(surface().at(7, 7), kUntouched);  // the middle: no brush
    DeleteObject(SelectObject(dc(), pen));
}

TEST_F(PolygonSurface, BadCountsFailAndLeaveTheLastErrorAlone) {
    const POINT points[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    // The first polygon is valid and the second is not, so the blank picture below also shows that
    // the valid one is not drawn by itself.
    const INT four_and_one[] = {4, 1};
    const INT negative[] = {-4};
    struct Case {
        const char* name;
        BOOL result;
        BOOL expected;
    };
    // The calls run while the table is being initialised, so the error is planted before it and
    // checked once after all of them.
    SetLastError(kUnsetError);
    const Case cases[] = {
        {"Polygon of one point", Polygon(dc(), points, 1), FALSE},
        {"Polygon of none", Polygon(dc(), points, 0), FALSE},
        {"Polygon of a negative count", Polygon(dc(), points, -1), FALSE},
        {"Polygon of one point and no array", Polygon(dc(), nullptr, 1), FALSE},
        {"PolyPolygon with a polygon of one point", PolyPolygon(dc(), points, four_and_one, 2), FALSE},
        {"PolyPolygon with a negative point count", PolyPolygon(dc(), points, negative, 1), FALSE},
        {"PolyPolygon of a negative polygon count", PolyPolygon(dc(), points, four_and_one, -1), FALSE},
        {"PolyPolygon of no polygons", PolyPolygon(dc(), points, four_and_one, 0), TRUE},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.result, test.expected) << test.name;
    }
    EXPECT_EQ(GetLastError(), kUnsetError);
    EXPECT_EQ(picture(8, 8), "........\n........\n........\n........\n........\n........\n........\n........\n");

    SetLastError(kUnsetError);
    // Here the counts are good, so only the null device context can cause the failure, and unlike
    // a bad count it sets the last error.
    EXPECT_FALSE(Polygon(nullptr, points, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(kUnsetError);
    EXPECT_FALSE(PolyPolygon(nullptr, points, four_and_one, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
