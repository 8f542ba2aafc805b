// Ellipse at the GDI level: how the DC's mode, world transform, pen and brush
// become the box, stroke and paint the rasterizer draws. Figures are compared
// with the rasterizer's reference drawing of the expected records; brushes are
// checked pixel by pixel on surfaces the figure covers entirely.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/raster/raster.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::gdi::Box;
using kelvo::gdi::Canvas;
using kelvo::gdi::Paint;
using kelvo::gdi::Stroke;
using kelvo::test::cover_with_brush;
using kelvo::test::TestSurface;

// Every expected box ends at 20 or less, so the figures fit with room around them, and paint
// outside a figure shows up as a changed backdrop.
constexpr int kSize = 24;
constexpr std::uint32_t kBackdrop = 0x00808080;

struct FigureCase {
    const char* name;
    int mode;
    // Has an effect only in advanced mode, so the compatible-mode rows all use the identity.
    XFORM transform;
    LOGPEN pen;       // lopnStyle PS_NULL for no outline
    COLORREF brush;   // CLR_INVALID for the null brush
    RECT call;        // Ellipse's arguments
    bool drawn;       // false: nothing is expected on the surface
    // In device pixels, with right and bottom inside the figure. Compatible mode turns the call
    // (2, 3, 12, 10) into (2, 3, 11, 9); a mirrored or reversed call must arrive here with its
    // edges sorted.
    Box box;          // what the rasterizer should be asked for
    // Whether there is an outline, its pixel word, and its width in device pixels after scaling.
    Stroke stroke;
};

constexpr XFORM kIdentity = {1, 0, 0, 1, 0, 0};
// Only the x part of a LOGPEN's width counts. This pen is one unit wide and stays one pixel wide
// under any transform.
constexpr LOGPEN kBlackPen = {PS_SOLID, {1, 0}, 0};
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Worked values: scaling by 2 and 3 with offset (1, -2) sends (1, 1, 5, 4) to (3, 1, 11, 10);
// halving turns 3 into 1.5 and then 2, and 29 into 14.5 and then 15; x scaled by 1 and y by 4
// multiply a 3-unit pen by the square root of 4, giving 6.
const FigureCase kFigures[] = {
    {"compatible mode leaves out right and bottom", GM_COMPATIBLE, kIdentity, kBlackPen, RGB(255, 255, 255),
     {2, 3, 12, 10}, true, {2, 3, 11, 9}, {true, 0, 1}},
    {"advanced mode keeps right and bottom", GM_ADVANCED, kIdentity, kBlackPen, RGB(255, 255, 255),
     {2, 3, 12, 10}, true, {2, 3, 12, 10}, {true, 0, 1}},
    {"reversed box", GM_COMPATIBLE, kIdentity, kBlackPen, RGB(255, 255, 255), {12, 10, 2, 3}, true,
     {2, 3, 11, 9}, {true, 0, 1}},
    {"one-row box keeps its row", GM_COMPATIBLE, kIdentity, kBlackPen, RGB(255, 255, 255),
     {5, 5, 9, 6}, true, {5, 5, 8, 5}, {true, 0, 1}},
    {"zero-height box draws nothing", GM_COMPATIBLE, kIdentity, kBlackPen, RGB(255, 255, 255), {5, 5, 9, 5},
     false, {}, {}},
    {"scale and offset", GM_ADVANCED, {2, 0, 0, 3, 1, -2}, kBlackPen, RGB(255, 255, 255), {1, 1, 5, 4}, true,
     {3, 1, 11, 10}, {true, 0, 1}},
    {"mirroring transform", GM_ADVANCED, {-1, 0, 0, 1, 20, 0}, kBlackPen, RGB(255, 255, 255), {2, 2, 10, 8},
     true, {10, 2, 18, 8}, {true, 0, 1}},
    {"coordinates round to nearest", GM_ADVANCED, {0.5f, 0, 0, 0.5f, 0, 0}, kBlackPen, RGB(255, 255, 255),
     {3, 4, 31, 29}, true, {2, 2, 16, 15}, {true, 0, 1}},
    {"null pen", GM_COMPATIBLE, kIdentity, {PS_NULL, {1, 0}, 0}, RGB(10, 20, 30), {1, 1, 20, 20}, true,
     {1, 1, 19, 19}, {false, 0, 1}},
    {"pen colour becomes a pixel word", GM_COMPATIBLE, kIdentity, {PS_SOLID, {0, 0}, RGB(0x12, 0x34, 0x56)},
     RGB(255, 255, 255), {1, 1, 20, 20}, true, {1, 1, 19, 19}, {true, 0x00123456, 1}},
    {"cosmetic pen ignores the scale", GM_ADVANCED, {2, 0, 0, 2, 0, 0}, kBlackPen, RGB(255, 255, 255),
     {1, 1, 10, 10}, true, {2, 2, 20, 20}, {true, 0, 1}},
    {"geometric pen scales", GM_ADVANCED, {2, 0, 0, 2, 0, 0}, {PS_SOLID, {3, 0}, 0}, RGB(255, 255, 255),
     {1, 1, 10, 10}, true, {2, 2, 20, 20}, {true, 0, 6}},
    {"uneven scale uses the geometric mean", GM_ADVANCED, {1, 0, 0, 4, 0, 0}, {PS_SOLID, {3, 0}, 0},
     RGB(255, 255, 255), {2, 1, 20, 5}, true, {2, 4, 20, 20}, {true, 0, 6}},
    {"dashed pen draws solid", GM_COMPATIBLE, kIdentity, {PS_DASH, {1, 0}, 0}, RGB(255, 255, 255),
     {1, 1, 20, 20}, true, {1, 1, 19, 19}, {true, 0, 1}},
    {"null brush", GM_COMPATIBLE, kIdentity, kBlackPen, CLR_INVALID, {1, 1, 20, 20}, true, {1, 1, 19, 19},
     {true, 0, 1}},
};

class EllipseFigure : public ::testing::TestWithParam<FigureCase> {};

// Draws through GDI on one surface and has the rasterizer's reference draw the expected box,
// stroke and paint into a plain buffer. Comparing whole surfaces means that only the translation
// from DC state to those records is under test, not the shape of an ellipse.
TEST_P(EllipseFigure, AsksTheRasterizerForTheExpectedFigure) {
    const FigureCase& c = GetParam();
    TestSurface surface(kSize, kSize);
    surface.fill(kBackdrop);
    // The mode has to come first, because a world transform can be set in advanced mode only. In
    // compatible mode the call fails, which the assertion on the next line allows.
    SetGraphicsMode(surface.dc(), c.mode);
    ASSERT_TRUE(SetWorldTransform(surface.dc(), &c.transform) || c.mode == GM_COMPATIBLE);
    HPEN pen = CreatePen(static_cast<int>(c.pen.lopnStyle), c.pen.lopnWidth.x, c.pen.lopnColor);
    HBRUSH brush = c.brush == CLR_INVALID ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(c.brush);
    SelectObject(surface.dc(), pen);
    SelectObject(surface.dc(), brush);

    EXPECT_TRUE(Ellipse(surface.dc(), c.call.left, c.call.top, c.call.right, c.call.bottom));

    // Stays plain backdrop when the case expects no figure, so a single drawn pixel fails the
    // comparison.
    std::vector<std::uint32_t> expected(kSize * kSize, kBackdrop);
    if (c.drawn) {
        const Canvas canvas{expected.data(), kSize, kSize, kSize, 0, 0, kSize, kSize};
        // For the null brush the paint is left as constructed; only a real brush makes it solid.
        Paint paint;
        if (c.brush != CLR_INVALID) {
            paint.kind = Paint::Kind::solid;
            // Swaps red and blue, as COLORREF keeps red in the low byte and a pixel word keeps it
            // above green: RGB(10, 20, 30) is 0x001E140A and becomes 0x000A141E.
            paint.pixel = ((c.brush & 0xFF) << 16) | (c.brush & 0xFF00) | ((c.brush >> 16) & 0xFF);
        }
        kelvo::gdi::draw_ellipse_reference(canvas, c.box, c.stroke, paint);
    }
    EXPECT_EQ(surface.snapshot(), expected);

    // The pen and brush must leave the DC before they are deleted, so stock objects take their
    // place.
    SelectObject(surface.dc(), GetStockObject(BLACK_PEN));
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(ModesTransformsPens, EllipseFigure, ::testing::ValuesIn(kFigures),
                         [](const auto& test_info) {
                             // Test names may hold only letters, digits and underscores, so "null
                             // pen" becomes null_pen. The names must stay distinct after this
                             // replacement, or the suite cannot be registered.
                             std::string name = test_info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Brushes: the surface is covered entirely, so each pixel shows the paint.

struct HatchCase {
    int hatch;
    // One 8x8 tile, with row 0 at the top, that repeats over the whole surface.
    const char* rows[8];  // 'X' on a hatch line
};

const HatchCase kHatches[] = {
    {HS_HORIZONTAL, {"........", "........", "........", "XXXXXXXX", "........", "........", "........", "........"}},
    {HS_VERTICAL, {"....X...", "....X...", "....X...", "....X...", "....X...", "....X...", "....X...", "....X..."}},
    {HS_FDIAGONAL, {"X.......", ".X......", "..X.....", "...X....", "....X...", ".....X..", "......X.", ".......X"}},
    {HS_BDIAGONAL, {".......X", "......X.", ".....X..", "....X...", "...X....", "..X.....", ".X......", "X......."}},
    {HS_CROSS, {"....X...", "....X...", "....X...", "XXXXXXXX", "....X...", "....X...", "....X...", "....X..."}},
    {HS_DIAGCROSS, {"X......X", ".X....X.", "..X..X..", "...XX...", "...XX...", "..X..X..", ".X....X.", "X......X"}},
};

class HatchBrush : public ::testing::TestWithParam<std::tuple<HatchCase, int>> {};

// Checks the hatch tile pixel by pixel, with its gaps in the background colour or left
// transparent. The 16x16 surface shows two tiles each way, so a wrong repeat or a shifted origin
// is visible as well.
TEST_P(HatchBrush, LinesInBrushColourGapsByBackgroundMode) {
    const auto& [hatch, bk_mode] = GetParam();
    TestSurface surface(16, 16);
    surface.fill(kBackdrop);
    HBRUSH brush = CreateHatchBrush(hatch.hatch, RGB(0xAA, 0, 0));
    SelectObject(surface.dc(), brush);
    SetBkMode(surface.dc(), bk_mode);
    SetBkColor(surface.dc(), RGB(0, 0, 0xBB));
    ASSERT_TRUE(cover_with_brush(surface.dc()));

    // An opaque gap is painted in the background colour; a transparent one leaves what was there,
    // which is why the surface was filled with the backdrop first.
    const std::uint32_t gap = bk_mode == OPAQUE ? 0x000000BBu : kBackdrop;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) expected.push_back(hatch.rows[y % 8][x % 8] == 'X' ? 0x00AA0000u : gap);
    EXPECT_EQ(surface.snapshot(), expected);
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(EachKindBothModes, HatchBrush,
                         ::testing::Combine(::testing::ValuesIn(kHatches), ::testing::Values(OPAQUE, TRANSPARENT)),
                         [](const auto& test_info) {
                             // Combines the hatch number with the mode, for example Hatch0Opaque
                             // for HS_HORIZONTAL. Both parts are needed to keep the twelve names
                             // unique.
                             return "Hatch" + std::to_string(std::get<0>(test_info.param).hatch) +
                                    (std::get<1>(test_info.param) == OPAQUE ? "Opaque" : "Transparent");
                         });

// A monochrome pattern has no colours of its own: clear bits take the DC's text colour and set
// bits its background colour, looked up when the brush is used.
TEST(PatternBrushColours, MonochromeTakesTextAndBackgroundColoursAtDrawTime) {
    HBITMAP bits = kelvo::test::mono_bitmap({"100", "010"});
    HBRUSH brush = CreatePatternBrush(bits);
    // The brush keeps its own copy of the pattern, so the bitmap can go before anything is drawn.
    DeleteObject(bits);
    TestSurface surface(6, 4);
    SelectObject(surface.dc(), brush);
    SetBkMode(surface.dc(), TRANSPARENT);  // does not matter to pattern brushes
    // The brush stays selected while the text colour changes. A brush that had fixed its colours
    // on creation or selection would fail in the second round.
    for (COLORREF text : {RGB(0x11, 0x22, 0x33), RGB(0, 0xFF, 0)}) {
        SCOPED_TRACE(text);
        SetTextColor(surface.dc(), text);
        SetBkColor(surface.dc(), RGB(0xCC, 0xDD, 0xEE));
        ASSERT_TRUE(cover_with_brush(surface.dc()));
        // The text colour as a pixel word, with red and blue swapped: RGB(0x11, 0x22, 0x33)
        // becomes 0x00112233.
        const std::uint32_t zero = ((text & 0xFF) << 16) | (text & 0xFF00) | ((text >> 16) & 0xFF);
        const char* rows[] = {"100", "010"};
        std::vector<std::uint32_t> expected;
        // The 3x2 pattern repeats from the surface's corner, twice in each direction.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) expected.push_back(rows[y % 2][x % 3] == '1' ? 0x00CCDDEEu : zero);
        EXPECT_EQ(surface.snapshot(), expected);
    }
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(PatternBrushColours, ColourPatternKeepsItsOwnColours) {
    const std::uint32_t pixels[] = {0x00010203, 0x00040506};
    HBITMAP bits = CreateBitmap(2, 1, 1, 32, pixels);
    HBRUSH brush = CreatePatternBrush(bits);
    TestSurface surface(4, 2);
    SelectObject(surface.dc(), brush);
    // Text and background colours that do not occur in the pattern, so any use of them would show
    // in the result.
    SetTextColor(surface.dc(), RGB(255, 0, 0));
    SetBkColor(surface.dc(), RGB(0, 255, 0));
    ASSERT_TRUE(cover_with_brush(surface.dc()));
    const std::vector<std::uint32_t> expected = {0x00010203, 0x00040506, 0x00010203, 0x00040506,
                                                 0x00010203, 0x00040506, 0x00010203, 0x00040506};
    EXPECT_EQ(surface.snapshot(), expected);
    SelectObject(surface.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    DeleteObject(bits);
}

TEST(EllipseTarget, MonochromeBitmapsCannotBeDrawnOn) {
    HDC dc = CreateCompatibleDC(nullptr);  // holds the 1x1 monochrome stock bitmap
    SetLastError(0);
    EXPECT_FALSE(Ellipse(dc, 0, 0, 4, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // The failed call must leave the bitmap as it was, and its only pixel is still black.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    DeleteDC(dc);
}

// Draws the same figure on surfaces with opposite row orders and compares the snapshots. The
// ellipse lies nearer the top than the bottom, so an image drawn upside down on one of them would
// not match.
TEST(EllipseTarget, BottomUpSurfaceShowsTheSameFigure) {
    TestSurface top_down(kSize, kSize);
    TestSurface bottom_up(kSize, kSize, true);
    for (const TestSurface* surface : {&top_down, &bottom_up}) {
        HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(1, 2, 3));
        SelectObject(surface->dc(), brush);
        Ellipse(surface->dc(), 2, 1, 21, 17);
        // Frees the brush from the DC, so that it can be deleted before the next round creates its
        // own.
        SelectObject(surface->dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
    EXPECT_EQ(top_down.snapshot(), bottom_up.snapshot());
}

}  // namespace
