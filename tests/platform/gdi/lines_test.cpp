// Lines at the GDI level, as the platform draws them: which calls use and move
// the current position, which pixels a line leaves out, the dash patterns of
// every 1-pixel pen and how they run across segments and calls, bad input, and
// ExtCreatePen's combinations and description. Uses the platform's API only,
// so it also builds for Windows and runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

// The three colours are picked so row() can compare raw pixels. A COLORREF stores red in its low
// byte while a 32-bit DIB pixel stores blue there, but white, pure green and an even grey read the
// same in both orders: RGB(0, 128, 0) is 0x00008000 either way. A colour with unequal red and blue
// would need swapping first.
constexpr std::uint32_t kUntouched = 0x00333333;
constexpr COLORREF kPenColor = RGB(255, 255, 255);
constexpr COLORREF kGapColor = RGB(0, 128, 0);
// The expected rows are strings of exactly this many characters, so changing the width means
// rewriting them.
constexpr int kWidth = 40;

// A 40 x 4 surface, every pixel kUntouched, the background colour kGapColor.
class LineSurface : public ::testing::Test {
protected:
    LineSurface() : surface_(kWidth, 4) {
        surface_.fill(kUntouched);
        SetBkColor(dc(), kGapColor);
    }
    // This body runs before surface_ is destroyed, so the DC still exists here. The old pen goes
    // back first because GDI does not delete a pen that is still selected.
    ~LineSurface() override {
        if (old_pen_) SelectObject(dc(), old_pen_);
        if (pen_) DeleteObject(pen_);
    }

    HDC dc() const { return surface_.dc(); }
    // GDI may hold drawing calls in a batch, while fill() writes straight to the bitmap's memory.
    // Without the flush, a pending line could land on top of the fresh fill. The current position
    // and the selected pen are left as they were.
    void clear() const {
        GdiFlush();
        surface_.fill(kUntouched);
    }

    // Selects `pen`, which the fixture then owns.
    void use(HPEN pen) {
        // A failed assertion returns from use() only. The calling test carries on with whatever
        // pen was selected before.
        ASSERT_NE(pen, nullptr);
        HGDIOBJ previous = SelectObject(dc(), pen);
        // Only the first call sees the DC's original pen. Later calls get back a pen made by the
        // test, which is deleted on the next line and must not be kept for the destructor.
        if (!old_pen_) old_pen_ = previous;
        // The former pen can go only now, after the new one has taken its place in the DC.
        if (pen_) DeleteObject(pen_);
        pen_ = pen;
    }

    // Row y as characters: '#' the pen, 'b' the background colour, '.' untouched.
    std::string row(int y) const {
        // The pixels are read directly from memory, so batched drawing has to be finished first.
        GdiFlush();
        std::string text;
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = surface_.at(x, y);
            // The whole 32-bit value has to match, the unused top byte included. Anything else
            // becomes '?', which no expected row contains, so a blended or wrong colour fails the
            // comparison instead of passing as untouched.
            text += pixel == 0x00FFFFFF ? '#' : pixel == 0x00008000 ? 'b' : pixel == kUntouched ? '.' : '?';
        }
        return text;
    }

    // Counts pen and background pixels alike over all four rows. Used next to row(), it shows that
    // nothing was drawn outside the row under test.
    int drawn_pixels() const {
        GdiFlush();
        int count = 0;
        for (std::uint32_t pixel : surface_.snapshot()) count += pixel != kUntouched ? 1 : 0;
        return count;
    }

    // The position comes back in logical units, which differ from pixels once a world transform is
    // set.
    POINT position() const {
        POINT point{};
        GetCurrentPositionEx(dc(), &point);
        return point;
    }

private:
    TestSurface surface_;
    HPEN pen_ = nullptr;
    HGDIOBJ old_pen_ = nullptr;
};

// Makes a solid-brush pen in kPenColor. An empty list is passed as a null pointer with a count of
// 0, the form ExtCreatePen expects for styles other than PS_USERSTYLE. The caller owns the result,
// which is null if the combination is refused.
HPEN extended(DWORD style, DWORD width, std::vector<DWORD> entries = {}) {
    const LOGBRUSH brush{BS_SOLID, kPenColor, 0};
    return ExtCreatePen(style, width, &brush, static_cast<DWORD>(entries.size()),
                        entries.empty() ? nullptr : entries.data());
}

TEST_F(LineSurface, LineToLeavesOutItsEndAndMakesItCurrent) {
    use(CreatePen(PS_SOLID, 1, kPenColor));
    MoveToEx(dc(), 2, 1, nullptr);
    ASSERT_TRUE(LineTo(dc(), 6, 1));
    // From x 2 to x 6 the line covers 2, 3, 4 and 5; pixel 6 is the end and stays untouched.
    EXPECT_EQ(row(1), "..####..................................");
    EXPECT_EQ(position().x, 6);
    ASSERT_TRUE(LineTo(dc(), 6, 1));  // no length: nothing drawn, still succeeds
    EXPECT_EQ(drawn_pixels(), 4);
}

// The same three points go through each call with the current position parked at (20, 0). Polyline
// and PolyPolyline ignore it and leave it there. PolylineTo first draws from x 20 back to x 1,
// which fills x 1 to 20 of row 0, and then moves the position to its last point, (5, 3).
TEST_F(LineSurface, OnlyTheToCallsUseAndMoveTheCurrentPosition) {
    use(CreatePen(PS_SOLID, 1, kPenColor));
    const POINT points[] = {{1, 0}, {5, 0}, {5, 3}};
    const DWORD counts[] = {3};
    struct Call {
        const char* name;
        std::function<BOOL(HDC)> draw;
        POINT position_after;
        const char* row0;
    };
    const Call calls[] = {
        {"Polyline", [&](HDC dc) { return Polyline(dc, points, 3); }, {20, 0}, ".#####.................................."},
        {"PolyPolyline", [&](HDC dc) { return PolyPolyline(dc, points, counts, 1); }, {20, 0},
         ".#####.................................."},
        {"PolylineTo", [&](HDC dc) { return PolylineTo(dc, points, 3); }, {5, 3},
         ".####################..................."},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        MoveToEx(dc(), 20, 0, nullptr);
        // Clearing wipes the previous call's pixels but not the position just set, so the order of
        // these two steps does not matter.
        clear();
        ASSERT_TRUE(call.draw(dc()));
        EXPECT_EQ(position().x, call.position_after.x);
        EXPECT_EQ(position().y, call.position_after.y);
        EXPECT_EQ(row(0), call.row0);
    }
    // The surface still holds the last call's output, PolylineTo. Its final segment runs down
    // column 5 from y 0 and stops before y 3.
    EXPECT_EQ(row(2), ".....#..................................");  // the corner's column, its end left out
    EXPECT_EQ(row(3), "........................................");
}

// The pen is made by a function rather than stored, so no GDI object exists until the test asks
// for it. Each call makes a new pen, which use() then takes over.
struct StyleCase {
    const char* name;
    std::function<HPEN()> make;
    int background_mode;
    const char* row;  // a line from x 0 to x 40
};

// NOTE: cosmetic dashes count in style units of 3 pixels.
const StyleCase kStyles[] = {
    {"solid", [] { return CreatePen(PS_SOLID, 0, kPenColor); }, OPAQUE, "########################################"},
    {"null", [] { return CreatePen(PS_NULL, 1, kPenColor); }, OPAQUE, "........................................"},
    {"dash opaque", [] { return CreatePen(PS_DASH, 1, kPenColor); }, OPAQUE, "##################bbbbbb################"},
    {"dash transparent", [] { return CreatePen(PS_DASH, 0, kPenColor); }, TRANSPARENT,
     "##################......################"},
    {"dot", [] { return CreatePen(PS_DOT, 1, kPenColor); }, OPAQUE, "###bbb###bbb###bbb###bbb###bbb###bbb###b"},
    {"dash dot", [] { return CreatePen(PS_DASHDOT, 1, kPenColor); }, OPAQUE,
     "#########bbbbbb###bbbbbb#########bbbbbb#"},
    {"dash dot dot", [] { return CreatePen(PS_DASHDOTDOT, 1, kPenColor); }, OPAQUE,
     "#########bbb###bbb###bbb#########bbb###b"},
    {"wide dash draws solid", [] { return CreatePen(PS_DASH, 3, kPenColor); }, OPAQUE,
     "########################################"},
    {"alternate", [] { return extended(PS_COSMETIC | PS_ALTERNATE, 1); }, TRANSPARENT,
     "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
    {"user style in style units", [] { return extended(PS_COSMETIC | PS_USERSTYLE, 1, {4, 2, 1, 3}); }, TRANSPARENT,
     "############......###.........##########"},
    {"odd user style swaps on the second pass", [] { return extended(PS_COSMETIC | PS_USERSTYLE, 1, {5, 1, 2}); },
     TRANSPARENT, "###############...######...............#"},
    {"geometric dash in widths", [] { return extended(PS_GEOMETRIC | PS_DASH, 1); }, OPAQUE,
     "###.###.###.###.###.###.###.###.###.###."},
    {"geometric dash dot", [] { return extended(PS_GEOMETRIC | PS_DASHDOT, 0); }, OPAQUE,
     "###.#.###.#.###.#.###.#.###.#.###.#.###."},
};

// Traces of the table: PS_DASH is 18 pixels on and 6 off, so 40 pixels hold 18, 6 and 16 more.
// User entries 4, 2, 1, 3 become 12 on, 6 off, 3 on, 9 off, and the last 10 start the next pass.
// The odd list 5, 1, 2 gives 15 on, 3 off, 6 on, after which the second pass begins with a gap of
// 15. Geometric pens count in pen widths instead and leave their gaps untouched even in OPAQUE
// mode.
TEST_F(LineSurface, EveryOnePixelStyleDrawsItsPattern) {
    for (const StyleCase& style : kStyles) {
        SCOPED_TRACE(style.name);
        clear();
        use(style.make());
        // The mode stays in the DC from one case to the next, so each case sets its own.
        SetBkMode(dc(), style.background_mode);
        MoveToEx(dc(), 0, 1, nullptr);
        // The end, x 40, is left out and lies just past the surface, so the line covers x 0 to 39
        // in full.
        ASSERT_TRUE(LineTo(dc(), kWidth, 1));
        EXPECT_EQ(row(1), style.row);
    }
}

// The pattern is the same 18 on, 6 off as CreatePen's PS_DASH. The test never sets a background
// mode and relies on OPAQUE being the default of a new DC.
TEST_F(LineSurface, TheExtendedCosmeticPensGapsTakeTheBackgroundWhenOpaque) {
    KNOWN_WINE_DIFFERENCE(ExtendedCosmeticPenLeavesGapsInOpaqueMode);
    use(extended(PS_COSMETIC | PS_DASH, 1));
    MoveToEx(dc(), 0, 1, nullptr);
    ASSERT_TRUE(LineTo(dc(), kWidth, 1));
    EXPECT_EQ(row(1), "##################bbbbbb################");
}

TEST_F(LineSurface, ThePatternRunsOnWithinACallAndStartsAfreshWithEach) {
    use(CreatePen(PS_DASH, 1, kPenColor));
    const POINT through[] = {{0, 0}, {7, 0}, {7, 0}, {40, 0}};
    ASSERT_TRUE(Polyline(dc(), through, 4));  // a vertex and a segment of no length change nothing
    EXPECT_EQ(row(0), "##################bbbbbb################");

    // Two LineTo calls instead of one Polyline: the first leaves 7 pen pixels, then the second
    // begins a full dash of 18 at x 7. The first gap therefore starts at x 25 rather than 18.
    MoveToEx(dc(), 0, 1, nullptr);
    LineTo(dc(), 7, 1);
    LineTo(dc(), 40, 1);
    EXPECT_EQ(row(1), "#########################bbbbbb#########");

    // Inside one PolyPolyline call each polyline also starts its own pattern. The first covers x 0
    // to 6, x 7 to 9 belong to neither, and the second has its dash at 10 to 27 and its gap at 28
    // to 33.
    const POINT two[] = {{0, 2}, {7, 2}, {10, 2}, {40, 2}};
    const DWORD counts[] = {2, 2};
    ASSERT_TRUE(PolyPolyline(dc(), two, counts, 2));
    EXPECT_EQ(row(2), "#######...##################bbbbbb######");

    // Drawn the other way, the pattern starts at the right; the left end is left out.
    MoveToEx(dc(), 39, 3, nullptr);
    // Counting from x 39 leftwards, the dash takes 39 to 22, the gap 21 to 16, and the next dash
    // 15 to 1.
    LineTo(dc(), 0, 3);
    EXPECT_EQ(row(3), ".###############bbbbbb##################");
}

// The test hands its own DC to the function; cases about a bad DC ignore that argument and pass
// their own.
struct BadCall {
    const char* name;
    std::function<BOOL(HDC)> call;
    DWORD error;  // 0: the platform leaves the last error alone
};

const POINT kTwo[] = {{1, 1}, {9, 1}};
// With a count of 1 these describe a single valid line of two points. With a count of 2 the second
// entry adds a polyline of one point, and the whole call is refused, the good first polyline
// included.
const DWORD kCounts[] = {2, 1};

const BadCall kBadCalls[] = {
    {"LineTo on no DC", [](HDC) { return LineTo(nullptr, 5, 5); }, ERROR_INVALID_HANDLE},
    {"Polyline on a pen", [](HDC) { return Polyline(reinterpret_cast<HDC>(GetStockObject(BLACK_PEN)), kTwo, 2); },
     ERROR_INVALID_HANDLE},
    {"PolylineTo on no DC", [](HDC) { return PolylineTo(nullptr, kTwo, 2); }, ERROR_INVALID_HANDLE},
    {"PolyPolyline on no DC", [](HDC) { return PolyPolyline(nullptr, kTwo, kCounts, 1); }, ERROR_INVALID_HANDLE},
    {"Polyline of one point", [](HDC dc) { return Polyline(dc, kTwo, 1); }, 0},
    {"Polyline of no points", [](HDC dc) { return Polyline(dc, kTwo, 0); }, 0},
    {"Polyline of a negative count", [](HDC dc) { return Polyline(dc, kTwo, -1); }, 0},
    {"Polyline of no array and no count", [](HDC dc) { return Polyline(dc, nullptr, 0); }, 0},
    {"PolylineTo of no points", [](HDC dc) { return PolylineTo(dc, kTwo, 0); }, 0},
    {"PolyPolyline with a polyline of one point", [](HDC dc) { return PolyPolyline(dc, kTwo, kCounts, 2); }, 0},
    {"PolyPolyline of a negative count", [](HDC dc) { return PolyPolyline(dc, kTwo, kCounts, static_cast<DWORD>(-1)); },
     0},
#if !defined(_WIN32)
    // NOTE: the platform's own behaviour here is to fault on the null pointer.
    {"Polyline of no array", [](HDC dc) { return Polyline(dc, nullptr, 2); }, ERROR_INVALID_PARAMETER},
    {"PolylineTo of no array", [](HDC dc) { return PolylineTo(dc, nullptr, 2); }, ERROR_INVALID_PARAMETER},
    {"PolylineTo of a negative count", [](HDC dc) { return PolylineTo(dc, kTwo, static_cast<DWORD>(-1)); },
     ERROR_INVALID_PARAMETER},
    {"PolyPolyline of no counts", [](HDC dc) { return PolyPolyline(dc, kTwo, nullptr, 1); }, ERROR_INVALID_PARAMETER},
    {"PolyPolyline of no points", [](HDC dc) { return PolyPolyline(dc, nullptr, kCounts, 1); },
     ERROR_INVALID_PARAMETER},
#endif
};

// The surface is not cleared between cases, so a stray pixel from one bad call also fails the
// cases after it.
TEST_F(LineSurface, BadInputFailsAndChangesNothing) {
    use(CreatePen(PS_SOLID, 1, kPenColor));
    for (const BadCall& bad : kBadCalls) {
        SCOPED_TRACE(bad.name);
        MoveToEx(dc(), 3, 2, nullptr);
        // A marker value tells a call that sets no error from one that does. It is set after
        // MoveToEx so that nothing but the call under test can replace it.
        SetLastError(0xDEAD);
        EXPECT_FALSE(bad.call(dc()));
        EXPECT_EQ(GetLastError(), bad.error ? bad.error : 0xDEADu);
        EXPECT_EQ(drawn_pixels(), 0);
        EXPECT_EQ(position().x, 3);
        EXPECT_EQ(position().y, 2);
    }
    // A count of zero polylines succeeds, whereas a Polyline of zero points fails in the table
    // above.
    const DWORD none[] = {0};
    EXPECT_TRUE(PolyPolyline(dc(), kTwo, none, 0));  // no polylines: nothing to do
}

// The first segment is 200,000,000 pixels long and crosses the surface in row 1; the second lies
// wholly off to the right. Products of such lengths overflow 32 bits, so clipping has to work in
// wider arithmetic. The pixel count shows that the other three rows stay untouched.
TEST_F(LineSurface, LinesFarOffTheSurfaceDrawOnlyTheirVisiblePart) {
    use(CreatePen(PS_SOLID, 1, kPenColor));
    const POINT distant[] = {{-100000000, 1}, {100000000, 1}, {100000000, -50000000}};
    ASSERT_TRUE(Polyline(dc(), distant, 3));
    EXPECT_EQ(row(1), "########################################");
    EXPECT_EQ(drawn_pixels(), kWidth);
}

TEST_F(LineSurface, TheWorldTransformMovesTheEndsButAPenOfWidthZeroStaysOnePixel) {
    use(CreatePen(PS_DOT, 0, kPenColor));
    // SetWorldTransform fails unless the DC is in advanced mode first.
    ASSERT_TRUE(SetGraphicsMode(dc(), GM_ADVANCED));
    // Maps x to 2x + 1 and y to 2y, so the line from (0, 1) to (10, 1) runs from pixel (1, 2) up
    // to, but not including, (21, 2).
    const XFORM doubled = {2, 0, 0, 2, 1, 0};
    ASSERT_TRUE(SetWorldTransform(dc(), &doubled));
    MoveToEx(dc(), 0, 1, nullptr);
    ASSERT_TRUE(LineTo(dc(), 10, 1));
    EXPECT_EQ(row(2), ".###bbb###bbb###bbb##...................");
    EXPECT_EQ(position().x, 10);  // the current position stays in logical units
    // 20 pixels means one row only: neither the pen's thickness nor its 3-pixel dots are doubled.
    EXPECT_EQ(drawn_pixels(), 20);
}

struct PenCase {
    const char* name;
    DWORD style;
    DWORD width;
    UINT brush_style;
    std::vector<DWORD> entries;
    bool made;
};

// Accepted and refused entries sit side by side to mark a limit: width 1 against 0 and 2 for
// cosmetic pens, 16 user entries against 17, and PS_ALTERNATE as cosmetic against geometric.
const PenCase kPens[] = {
    {"cosmetic solid", PS_COSMETIC | PS_SOLID, 1, BS_SOLID, {}, true},
    {"cosmetic of width 0", PS_COSMETIC | PS_SOLID, 0, BS_SOLID, {}, false},
    {"cosmetic of width 2", PS_COSMETIC | PS_SOLID, 2, BS_SOLID, {}, false},
    {"cosmetic with a hatch", PS_COSMETIC | PS_SOLID, 1, BS_HATCHED, {}, false},
    {"cosmetic inside frame", PS_COSMETIC | PS_INSIDEFRAME, 1, BS_SOLID, {}, false},
    {"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, BS_SOLID, {}, true},
    {"geometric alternate", PS_GEOMETRIC | PS_ALTERNATE, 1, BS_SOLID, {}, false},
    {"user style", PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, {4, 2, 1, 3}, true},
    {"user style of 16", PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, std::vector<DWORD>(16, 2), true},
    {"user style of 17", PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, std::vector<DWORD>(17, 2), false},
    {"entries without a user style", PS_COSMETIC | PS_DASH, 1, BS_SOLID, {4, 2}, false},
    {"geometric user style of no length", PS_GEOMETRIC | PS_USERSTYLE, 3, BS_SOLID, {0, 0}, false},
    {"geometric with caps and joins", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 5, BS_SOLID, {},
     true},
    {"unknown type", 0x20000 | PS_SOLID, 3, BS_SOLID, {}, false},
    {"unknown style", PS_GEOMETRIC | 9, 3, BS_SOLID, {}, false},
};

TEST(ExtCreatePen, TakesTheDocumentedCombinationsAndDescribesThem) {
    for (const PenCase& pen : kPens) {
        SCOPED_TRACE(pen.name);
        const LOGBRUSH brush{pen.brush_style, RGB(1, 2, 3), pen.brush_style == BS_HATCHED ? HS_CROSS : 0u};
        // The marker makes sure that the error checked below comes from this call and not from an
        // earlier refused case.
        SetLastError(0xDEAD);
        HPEN made = ExtCreatePen(pen.style, pen.width, &brush, static_cast<DWORD>(pen.entries.size()),
                                 pen.entries.empty() ? nullptr : pen.entries.data());
        if (!pen.made) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(GetObjectType(made), static_cast<DWORD>(OBJ_EXTPEN));
        // With a null buffer GetObjectA returns the size needed. That size counts only the entries
        // in use: a pen without any reports the offset of elpStyleEntry, not sizeof(EXTLOGPEN),
        // and one with four reports 16 bytes more.
        const int size = GetObjectA(made, 0, nullptr);
        EXPECT_EQ(size, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + pen.entries.size() * sizeof(DWORD)));
        // Large enough for the 16 entries a pen can have. The call must still return the pen's own
        // size rather than the buffer's.
        std::vector<unsigned char> buffer(sizeof(EXTLOGPEN) + 16 * sizeof(DWORD));
        ASSERT_EQ(GetObjectA(made, static_cast<int>(buffer.size()), buffer.data()), size);
        EXTLOGPEN description;
        // The bytes are copied out rather than cast, as the buffer is plain bytes. EXTLOGPEN
        // declares a single style entry, so longer lists are read from the buffer by offset
        // further down.
        std::memcpy(&description, buffer.data(), sizeof description);
        EXPECT_EQ(description.elpPenStyle, pen.style);
        EXPECT_EQ(description.elpWidth, pen.width);
        EXPECT_EQ(description.elpBrushStyle, pen.brush_style);
        EXPECT_EQ(description.elpColor, RGB(1, 2, 3));
        ASSERT_EQ(description.elpNumEntries, pen.entries.size());
        for (std::size_t i = 0; i < pen.entries.size(); ++i) {
            DWORD entry = 0;
            std::memcpy(&entry, buffer.data() + offsetof(EXTLOGPEN, elpStyleEntry) + i * sizeof(DWORD), sizeof entry);
            EXPECT_EQ(entry, pen.entries[i]);
        }
        // A LOGPEN is shorter than the fixed part of an EXTLOGPEN, so code that assumes a plain
        // pen gets 0 back.
        EXPECT_EQ(GetObjectA(made, static_cast<int>(sizeof(LOGPEN)), buffer.data()), 0);  // too small
        DeleteObject(made);
    }
}

// The two creation calls give different object types. A CreatePen pen, dashed or not, is an
// OBJ_PEN described by a LOGPEN, so callers have to check the type before choosing the structure.
TEST(ExtCreatePen, RefusesAMissingBrushAndCreatePenStaysALogpen) {
#if !defined(_WIN32)
    // NOTE: the platform's own behaviour here is to fault on the null pointer.
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, nullptr, 0, nullptr), nullptr);
#endif
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    LOGPEN description{};
    EXPECT_EQ(GetObjectA(pen, sizeof description, &description), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(description.lopnStyle, static_cast<UINT>(PS_DASH));
    DeleteObject(pen);
}

}  // namespace
