// Rectangles and area fills as the platform draws them: which pixels
// Rectangle, RoundRect, FillRect, FrameRect, InvertRect and PatBlt cover in
// each graphics mode, what each of PatBlt's raster operations does to a
// pixel, and what the calls refuse. Built against the stand-in and for
// Windows (run under Wine); the pictures are the platform's, measured there.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// Draws on a 12 by 10 surface and reads the result back as rows of characters or as single pixel
// words. Figure owns the surface, pen and brush; the Coverage tests build one from a CoverCase,
// let call() pick the GDI function, and compare both the return value and the picture. PatBltRop
// does the same with a table of raster operations and a few probe pixels. The remaining tests
// cover extreme coordinates and refused arguments, and those outside Windows builds also check the
// error codes.
constexpr int kWidth = 12;
constexpr int kHeight = 10;
// Must differ from the pen and brush pixels, and so must its inverse, or picture() could not tell
// the cases apart.
constexpr std::uint32_t kBackdrop = 0x00333333;
constexpr COLORREF kPenColor = RGB(255, 255, 255);
constexpr COLORREF kBrushColor = RGB(200, 60, 30);
constexpr std::uint32_t kPenPixel = 0x00FFFFFF;
// The same colour as kBrushColor in the surface's byte order: 200, 60, 30 is C8, 3C, 1E with red
// on top, while a COLORREF keeps red in the lowest byte. The two constants must change together,
// as must the pen's pair.
constexpr std::uint32_t kBrushPixel = 0x00C83C1E;

// A surface of kBackdrop with a white 1-pixel pen and a solid brush selected.
class Figure {
public:
    // Without a pen the stock NULL_PEN is selected, so shapes have no outline. It goes through the
    // same DeleteObject in the destructor, which GDI permits for stock objects.
    explicit Figure(int mode, bool pen = true)
        : pen_(pen ? CreatePen(PS_SOLID, 1, kPenColor) : static_cast<HPEN>(GetStockObject(NULL_PEN))),
          brush_(CreateSolidBrush(kBrushColor)) {
        surface_.fill(kBackdrop);
        // The mode decides whether Rectangle and RoundRect include the right and bottom edges, so
        // it is set before anything is drawn.
        SetGraphicsMode(surface_.dc(), mode);
        SelectObject(surface_.dc(), pen_);
        SelectObject(surface_.dc(), brush_);
    }
    // Stock objects take the place of the pen and brush, because GDI does not delete what is still
    // selected. surface_ is destroyed after this body, so its DC is still there.
    ~Figure() {
        SelectObject(surface_.dc(), GetStockObject(BLACK_PEN));
        SelectObject(surface_.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    // A copy would hold the same handles and delete them a second time.
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    HDC dc() const { return surface_.dc(); }
    HBRUSH brush() const { return brush_; }

    // The surface as rows of characters: '.' untouched, '#' pen, 'o' brush,
    // 'x' inverted, '?' anything else.
    std::vector<std::string> picture() const {
        // Windows may hold drawing calls back in a batch; flushing first makes the pixels in
        // memory current before they are read directly.
        GdiFlush();
        std::vector<std::string> rows;
        for (int y = 0; y < kHeight; ++y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t pixel = surface_.at(x, y);
                // Whole words are compared, including the byte above the colour: an inverted
                // backdrop is 0xFFCCCCCC, and the same colour with a zero top byte would show as
                // '?'.
                row += pixel == kBackdrop ? '.'
                       : pixel == kPenPixel ? '#'
                       : pixel == kBrushPixel ? 'o'
                       : pixel == ~kBackdrop ? 'x'
                                             : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Gives the exact word, for values that picture() would only show as '?'.
    std::uint32_t pixel(int x, int y) const {
        GdiFlush();
        return surface_.at(x, y);
    }

private:
    TestSurface surface_{kWidth, kHeight};
    HPEN pen_;
    HBRUSH brush_;
};

enum class Call { rectangle, round_rect, fill_rect, frame_rect, invert_rect, pat_blt };

// One call and what it must leave behind. The name becomes part of a test name, so it must be
// unique and alphanumeric; the picture needs kHeight rows of kWidth characters to match.
struct CoverCase {
    const char* name;
    Call call;
    int mode;
    // False draws with the null pen, which shows how much of the box the fill alone covers.
    bool pen;
    RECT box;  // PatBlt: x, y, width, height
    // Kept apart from the picture because a call may succeed and still draw nothing, as the
    // one-pixel rectangles do.
    bool succeeds;
    std::vector<std::string> picture;
};

// Must stay above kCoverCases, which copies it: objects in one source file are initialised from
// top to bottom.
const std::vector<std::string> kNothing(kHeight, std::string(kWidth, '.'));

// Each case's picture, rows 0..kHeight-1.
const CoverCase kCoverCases[] = {
    {"RectangleCompatibleLeavesOutRightAndBottom", Call::rectangle, GM_COMPATIBLE, true, {2, 2, 7, 6}, true,
     {"............", "............", "..#####.....", "..#ooo#.....", "..#ooo#.....", "..#####.....", "............",
      "............", "............", "............"}},
    {"RectangleAdvancedKeepsRightAndBottom", Call::rectangle, GM_ADVANCED, true, {2, 2, 7, 6}, true,
     {"............", "............", "..######....", "..#oooo#....", "..#oooo#....", "..#oooo#....", "..######....",
      "............", "............", "............"}},
    {"RectangleReversedCornersCompatible", Call::rectangle, GM_COMPATIBLE, true, {7, 6, 2, 2}, true,
     {"............", "............", "..#####.....", "..#ooo#.....", "..#ooo#.....", "..#####.....", "............",
      "............", "............", "............"}},
    {"RectangleWithoutPenIsOneSmallerCompatible", Call::rectangle, GM_COMPATIBLE, false, {2, 2, 7, 6}, true,
     {"............", "............", "..oooo......", "..oooo......", "..oooo......", "............", "............",
      "............", "............", "............"}},
    {"RectangleWithoutPenIsOneSmallerAdvanced", Call::rectangle, GM_ADVANCED, false, {2, 2, 7, 6}, true,
     {"............", "............", "..ooooo.....", "..ooooo.....", "..ooooo.....", "..ooooo.....", "............",
      "............", "............", "............"}},
    {"RectangleTwoAcrossIsAllPen", Call::rectangle, GM_COMPATIBLE, true, {2, 2, 4, 6}, true,
     {"............", "............", "..##........", "..##........", "..##........", "..##........", "............",
      "............", "............", "............"}},
    {"RectangleOfOnePixelDrawsNothing", Call::rectangle, GM_COMPATIBLE, true, {2, 2, 3, 3}, true, kNothing},
    {"RectangleOfOnePixelDrawsNothingAdvanced", Call::rectangle, GM_ADVANCED, true, {2, 2, 2, 2}, true, kNothing},
    {"RectangleWithoutWidthCompatible", Call::rectangle, GM_COMPATIBLE, true, {2, 2, 2, 6}, true, kNothing},
    {"RectangleWithoutWidthIsAColumnAdvanced", Call::rectangle, GM_ADVANCED, true, {2, 2, 2, 6}, true,
     {"............", "............", "..#.........", "..#.........", "..#.........", "..#.........", "..#.........",
      "............", "............", "............"}},
    {"RoundRectCutsItsCorners", Call::round_rect, GM_COMPATIBLE, true, {2, 2, 9, 8}, true,
     {"............", "............", "...#####....", "..#ooooo#...", "..#ooooo#...", "..#ooooo#...", "..#ooooo#...",
      "...#####....", "............", "............"}},
    {"RoundRectWithoutPenKeepsItsSize", Call::round_rect, GM_COMPATIBLE, false, {2, 2, 9, 8}, true,
     {"............", "............", "...ooooo....", "..ooooooo...", "..ooooooo...", "..ooooooo...", "..ooooooo...",
      "...ooooo....", "............", "............"}},
    {"FillRectLeavesOutRightAndBottomInEitherMode", Call::fill_rect, GM_ADVANCED, true, {2, 2, 7, 6}, true,
     {"............", "............", "..ooooo.....", "..ooooo.....", "..ooooo.....", "..ooooo.....", "............",
      "............", "............", "............"}},
    {"FillRectReversedEndsAtItsFirstCorner", Call::fill_rect, GM_COMPATIBLE, true, {7, 6, 2, 2}, true,
     {"............", "............", "............", "...ooooo....", "...ooooo....", "...ooooo....", "...ooooo....",
      "............", "............", "............"}},
    {"FillRectEmpty", Call::fill_rect, GM_COMPATIBLE, true, {2, 2, 2, 6}, true, kNothing},
    {"FrameRectOnePixelInside", Call::frame_rect, GM_ADVANCED, true, {2, 2, 7, 6}, true,
     {"............", "............", "..ooooo.....", "..o...o.....", "..o...o.....", "..ooooo.....", "............",
      "............", "............", "............"}},
    {"FrameRectReversedDrawsNothingAndFails", Call::frame_rect, GM_COMPATIBLE, true, {7, 6, 2, 2}, false, kNothing},
    {"InvertRect", Call::invert_rect, GM_COMPATIBLE, true, {2, 2, 7, 6}, true,
     {"............", "............", "..xxxxx.....", "..xxxxx.....", "..xxxxx.....", "..xxxxx.....", "............",
      "............", "............", "............"}},
    {"PatBltNegativeSizeEndsAtItsCorner", Call::pat_blt, GM_COMPATIBLE, true, {7, 6, -5, -4}, true,
     {"............", "............", "............", "...ooooo....", "...ooooo....", "...ooooo....", "...ooooo....",
      "............", "............", "............"}},
    {"PatBltOffTheCanvas", Call::pat_blt, GM_COMPATIBLE, true, {-5, 8, 8, 10}, true,
     {"............", "............", "............", "............", "............", "............", "............",
      "............", "ooo.........", "ooo........."}},
};

// Makes the case's call on the figure's DC and passes its BOOL on unchanged.
BOOL call(const CoverCase& c, const Figure& figure) {
    const RECT& b = c.box;
    switch (c.call) {
    // Corners go in as written, reversed ones too. For 2, 2, 7, 6 the compatible mode ends at
    // column 6 and row 5, the advanced mode at column 7 and row 6.
    case Call::rectangle: return Rectangle(figure.dc(), b.left, b.top, b.right, b.bottom);
    // The corner ellipse is fixed at 3 by 3, which takes a single pixel off each corner.
    case Call::round_rect: return RoundRect(figure.dc(), b.left, b.top, b.right, b.bottom, 3, 3);
    // FillRect and FrameRect take the brush as an argument and do not depend on the selected one.
    // The reversed box 7, 6, 2, 2 fills columns 3 to 7 and rows 3 to 6.
    case Call::fill_rect: return FillRect(figure.dc(), &b, figure.brush());
    case Call::frame_rect: return FrameRect(figure.dc(), &b, figure.brush());
    case Call::invert_rect: return InvertRect(figure.dc(), &b);
    // Here right and bottom carry the width and height. A size of -5 by -4 at (7, 6) runs back
    // from that corner and includes it, covering columns 3 to 7 and rows 3 to 6, the same pixels
    // as the reversed FillRect.
    case Call::pat_blt: return PatBlt(figure.dc(), b.left, b.top, b.right, b.bottom, PATCOPY);
    }
    // Each enumerator returns above; this only gives the function a value for anything else.
    return FALSE;
}

class Coverage : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Coverage, CoversThePlatformsPixels) {
    const CoverCase& c = GetParam();
    Figure figure(c.mode, c.pen);
    // A BOOL may be any non-zero value on success, so it is reduced to true or false before the
    // comparison.
    EXPECT_EQ(call(c, figure) != 0, c.succeeds);
    EXPECT_EQ(figure.picture(), c.picture);
}

// Each case runs as its own test under its name, with a fresh Figure, so one picture cannot affect
// the next.
INSTANTIATE_TEST_SUITE_P(Calls, Coverage, ::testing::ValuesIn(kCoverCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(RoundRectAdvanced, KeepsRightAndBottom) {
    KNOWN_WINE_DIFFERENCE(RoundRectInAdvancedModeLeavesOutRightAndBottomEdges);
    Figure figure(GM_ADVANCED);
    ASSERT_TRUE(RoundRect(figure.dc(), 2, 2, 8, 7, 3, 3));
    // With the right and bottom edges included, the box 2, 2, 8, 7 gives the same picture as 2, 2,
    // 9, 8 does in compatible mode.
    const std::vector<std::string> expected = {"............", "............", "...#####....", "..#ooooo#...",
                                               "..#ooooo#...", "..#ooooo#...", "..#ooooo#...", "...#####....",
                                               "............", "............"};
    EXPECT_EQ(figure.picture(), expected);
}

TEST(RoundRect, CornersLargerThanTheBoxMakeTheEllipse) {
    Figure rounded(GM_COMPATIBLE);
    Figure ellipse(GM_COMPATIBLE);
    // In compatible mode this box is 10 pixels wide and 8 high, and its ellipse is the reference
    // for all three corner sizes.
    ASSERT_TRUE(Ellipse(ellipse.dc(), 1, 1, 11, 9));
    // 50 exceeds both sides of the box, -50 must act like its absolute value, and INT_MAX tests
    // the arithmetic at the end of the int range.
    for (const int corner : {50, -50, INT_MAX}) {
        SCOPED_TRACE(corner);
        ASSERT_TRUE(RoundRect(rounded.dc(), 1, 1, 11, 9, corner, corner));
        EXPECT_EQ(rounded.picture(), ellipse.picture());
    }
}

// A raster operation and the word it must leave in a pixel; the name is used as the test's name.
struct RopCase {
    const char* name;
    DWORD rop;
    std::uint32_t result;  // from kBackdrop under a kBrushColor brush
};

// NOTE: the operations work on the whole pixel word, the byte above the colour too.
const RopCase kRops[] = {
    {"PATCOPY", PATCOPY, kBrushPixel},
    {"PATINVERT", PATINVERT, kBackdrop ^ kBrushPixel},
    {"DSTINVERT", DSTINVERT, ~kBackdrop},
    {"BLACKNESS", BLACKNESS, 0},
    {"WHITENESS", WHITENESS, 0xFFFFFFFFu},
};

class PatBltRop : public ::testing::TestWithParam<RopCase> {};

TEST_P(PatBltRop, ChangesEachPixelOfTheArea) {
    Figure figure(GM_COMPATIBLE);
    // Covers columns 1 to 3 and rows 1 to 2 with the brush that Figure selected.
    ASSERT_TRUE(PatBlt(figure.dc(), 1, 1, 3, 2, GetParam().rop));
    // Two opposite corners inside the area are checked, then the first pixel to the right and the
    // first below. For PATINVERT the inside reads 0x00333333 ^ 0x00C83C1E = 0x00FB0F2D.
    EXPECT_EQ(figure.pixel(1, 1), GetParam().result);
    EXPECT_EQ(figure.pixel(3, 2), GetParam().result);
    EXPECT_EQ(figure.pixel(4, 2), kBackdrop);
    EXPECT_EQ(figure.pixel(3, 3), kBackdrop);
}

INSTANTIATE_TEST_SUITE_P(EachOperation, PatBltRop, ::testing::ValuesIn(kRops),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(PatBlt, HatchGapsFollowTheBackgroundMode) {
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode);
        Figure figure(GM_COMPATIBLE);
        HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBrushColor);
        SelectObject(figure.dc(), hatch);
        SetBkMode(figure.dc(), mode);
        // Black makes an opaque gap read as 0, which neither the backdrop nor the hatch colour can
        // be mistaken for.
        SetBkColor(figure.dc(), RGB(0, 0, 0));
        ASSERT_TRUE(PatBlt(figure.dc(), 0, 0, 4, 8, PATCOPY));
        EXPECT_EQ(figure.pixel(2, 3), kBrushPixel);  // the hatch's line is its fourth row
        // An opaque background paints the gaps in the background colour, while a transparent one
        // leaves the backdrop showing.
        EXPECT_EQ(figure.pixel(2, 4), mode == OPAQUE ? 0u : kBackdrop);
        // The figure's own brush goes back in so that the hatch is no longer selected when it is
        // deleted.
        SelectObject(figure.dc(), figure.brush());
        DeleteObject(hatch);
    }
}

TEST(Rectangle, CoordinatesAcrossTheWholeIntRange) {
    Figure figure(GM_COMPATIBLE);
    // The width, 2^32 - 1, does not fit an int, so a plain subtraction of the corners would
    // overflow. The outline lies far outside the surface, so only brush pixels are visible.
    ASSERT_TRUE(Rectangle(figure.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(figure.picture(), std::vector<std::string>(kHeight, std::string(kWidth, 'o')));
    // Runs back from 1000000000 to -1000000000 in both directions and so crosses the whole
    // surface.
    ASSERT_TRUE(PatBlt(figure.dc(), 1000000000, 1000000000, -2000000000, -2000000000, DSTINVERT));
    EXPECT_EQ(figure.picture(), std::vector<std::string>(kHeight, std::string(kWidth, '?')));
    // The '?' in the picture only says that the pixel is none of the known ones; this pins it to
    // the inverse of the brush, 0xFF37C3E1.
    EXPECT_EQ(figure.pixel(0, 0), ~kBrushPixel);
}

TEST(BadInput, InvalidDeviceContextsAreRefused) {
    const RECT box{0, 0, 4, 4};
    HBRUSH brush = CreateSolidBrush(kBrushColor);
    // A null handle and a value that no GDI call returned. FillRect is not among these calls; the
    // NOTE further down tells how Wine answers it.
    for (HDC dc : {static_cast<HDC>(nullptr), reinterpret_cast<HDC>(static_cast<INT_PTR>(0x7ABC))}) {
        EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));
        EXPECT_FALSE(RoundRect(dc, 0, 0, 4, 4, 2, 2));
        EXPECT_FALSE(PatBlt(dc, 0, 0, 4, 4, PATCOPY));
        EXPECT_FALSE(FrameRect(dc, &box, brush));
        EXPECT_FALSE(InvertRect(dc, &box));
    }
    DeleteObject(brush);
}

TEST(BadInput, PatBltRefusesOperationsThatNeedASource) {
    Figure figure(GM_COMPATIBLE);
    SetLastError(0);
    // PatBlt has no source DC, so SRCCOPY cannot be carried out. Only the refusal and the
    // untouched surface are checked here; the error code is checked under StandInLimits.
    EXPECT_FALSE(PatBlt(figure.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(figure.picture(), kNothing);
}

#if !defined(_WIN32)
// The stand-in's own limits and choices, which the platform does not share
// or does not document. NOTE: Wine's FillRect reports success whatever its
// DC and brush, and fills with the DC's brush when given none; the stand-in
// refuses both and draws nothing.
TEST(StandInLimits, FillRectAndFrameRectRefuseWhatIsNoDcOrNoBrush) {
    Figure figure(GM_COMPATIBLE);
    const RECT box{0, 0, 4, 4};
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // No brush at all, and a live handle of the wrong kind: a pen passed as a brush.
    for (HBRUSH brush : {static_cast<HBRUSH>(nullptr), reinterpret_cast<HBRUSH>(pen)}) {
        // Clears what the previous round left, so the code read below must have been set in this
        // one.
        SetLastError(0);
        EXPECT_FALSE(FillRect(figure.dc(), &box, brush));
        EXPECT_FALSE(FrameRect(figure.dc(), &box, brush));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    DeleteObject(pen);
    // The brush is good this time, so the refusal can only come from the missing DC.
    EXPECT_FALSE(FillRect(nullptr, &box, figure.brush()));
    // One look at the end is enough, since none of the calls above may have changed a pixel.
    EXPECT_EQ(figure.picture(), kNothing);
}

TEST(StandInLimits, SystemColourBrushesAndMissingRectanglesAreRefused) {
    Figure figure(GM_COMPATIBLE);
    const RECT box{0, 0, 4, 4};
    SetLastError(0);
    // Windows lets a system colour index plus one stand in for a brush handle; here such a value
    // is refused as an invalid handle.
    EXPECT_FALSE(FillRect(figure.dc(), &box, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5 + 1))));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(FillRect(figure.dc(), nullptr, figure.brush()));
    EXPECT_FALSE(FrameRect(figure.dc(), nullptr, figure.brush()));
    EXPECT_FALSE(InvertRect(figure.dc(), nullptr));
    // Read once after three refusals, so it reports the code that stands after the last of them.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(PatBlt(figure.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Cleared again, because the next call must report a different code: a missing DC is an
    // invalid handle, not an invalid parameter.
    SetLastError(0);
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 4, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(figure.picture(), kNothing);
}

TEST(StandInLimits, MonochromeBitmapsCannotBeDrawnOn) {
    HDC dc = CreateCompatibleDC(nullptr);  // holds the 1x1 monochrome stock bitmap
    // Lies within the 1x1 bitmap, so the refusal is not a matter of the box missing the surface.
    const RECT box{0, 0, 1, 1};
    SetLastError(0);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));
    // A stock brush is valid and needs no deletion, which leaves the bitmap's format as the ground
    // for refusal.
    EXPECT_FALSE(FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    DeleteDC(dc);
}
#endif

}  // namespace
