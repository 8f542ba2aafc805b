// Wide pens at the GDI level, as the platform draws them: the pixels of wide
// lines along the axes with each end cap, round caps and joins, dashes that
// hold their caps, each pixel of one call met once by a raster operation,
// the miter limit's calls, arcs, pies, chords and Bézier curves taking the
// pen's width along them, and where Wine draws otherwise than the documented
// geometry. Uses the platform's API only, so it also builds for
// Windows and runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/known_differences.h"

namespace {

using kelvo::test::TestSurface;

constexpr std::uint32_t kUntouched = 0x00333333;
constexpr COLORREF kPenColor = RGB(255, 255, 255);
constexpr int kSize = 24;
// What R2_NOT leaves of kUntouched: the whole word inverted.
constexpr std::uint32_t kInverted = ~kUntouched;

HPEN geometric(DWORD style, DWORD width, DWORD count = 0, const DWORD* entries = nullptr) {
    const LOGBRUSH brush{BS_SOLID, kPenColor, 0};
    return ExtCreatePen(PS_GEOMETRIC | style, width, &brush, count, entries);
}

// A 24 x 24 surface, every pixel kUntouched, that draws with one pen.
class WideLines : public ::testing::Test {
protected:
    WideLines() : surface_(kSize, kSize) { surface_.fill(kUntouched); }
    ~WideLines() override {
        if (old_pen_) SelectObject(dc(), old_pen_);
        if (pen_) DeleteObject(pen_);
    }

    HDC dc() const { return surface_.dc(); }
    void clear() const {
        GdiFlush();
        surface_.fill(kUntouched);
    }

    void use(HPEN pen) {
        ASSERT_NE(pen, nullptr);
        HGDIOBJ previous = SelectObject(dc(), pen);
        if (!old_pen_) old_pen_ = previous;
        if (pen_) DeleteObject(pen_);
        pen_ = pen;
    }

    // Rows top..bottom as characters: '#' the pen, '.' untouched, '?' anything else.
    std::vector<std::string> rows(int top, int bottom) const {
        GdiFlush();
        std::vector<std::string> picture;
        for (int y = top; y <= bottom; ++y) {
            std::string text;
            for (int x = 0; x < kSize; ++x) {
                const std::uint32_t pixel = surface_.at(x, y);
                text += pixel == 0x00FFFFFF ? '#' : pixel == kUntouched ? '.' : '?';
            }
            picture.push_back(text);
        }
        return picture;
    }

    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return surface_.at(x, y);
    }

private:
    TestSurface surface_;
    HPEN pen_ = nullptr;
    HGDIOBJ old_pen_ = nullptr;
};

struct Picture {
    const char* what;
    HPEN (*pen)();
    std::vector<POINT> points;
    int top;
    std::vector<std::string> rows;
};

TEST_F(WideLines, AxisAlignedLinesCoverTheirWidthWithTheirCaps) {
    const Picture pictures[] = {
        {"CreatePen 5: round caps, the platform's ellipse", [] { return CreatePen(PS_SOLID, 5, kPenColor); },
         {{4, 5}, {12, 5}}, 2,
         {"........................",
          "...###########..........",
          "..#############.........",
          "..#############.........",
          "..#############.........",
          "...###########..........",
          "........................"}},
        {"even width: the extra row above, the round caps' extra column left",
         [] { return CreatePen(PS_SOLID, 4, kPenColor); }, {{4, 5}, {12, 5}}, 2,
         {"........................",
          "...##########...........",
          "..############..........",
          "..############..........",
          "...##########...........",
          "........................",
          "........................"}},
        {"flat caps end at the end points, the last column left out",
         [] { return geometric(PS_ENDCAP_FLAT, 5); }, {{4, 5}, {12, 5}}, 2,
         {"........................",
          "....########............",
          "....########............",
          "....########............",
          "....########............",
          "....########............",
          "........................"}},
        {"square caps reach on by half the width, rounded down",
         [] { return geometric(PS_ENDCAP_SQUARE, 5); }, {{12, 5}, {4, 5}}, 2,
         {"........................",
          "..############..........",
          "..############..........",
          "..############..........",
          "..############..........",
          "..############..........",
          "........................"}},
        {"a right-angled corner, mitred", [] { return geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 4); },
         {{4, 4}, {12, 4}, {12, 12}}, 1,
         {"........................",
          "....##########..........",
          "....##########..........",
          "....##########..........",
          "....##########..........",
          "..........####..........",
          "..........####..........",
          "..........####..........",
          "..........####..........",
          "..........####..........",
          "..........####..........",
          "........................"}},
        {"ends far off the surface", [] { return geometric(PS_ENDCAP_FLAT, 5); },
         {{-1000000000, 5}, {1000000000, 5}}, 2,
         {"........................",
          "########################",
          "########################",
          "########################",
          "########################",
          "########################",
          "........................"}},
        {"built-in dashes hold their square caps", [] { return geometric(PS_DASH | PS_ENDCAP_SQUARE, 2); },
         {{2, 3}, {22, 3}}, 1,
         {"........................",
          ".######..######..######.",
          ".######..######..######.",
          "........................"}},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.what);
        clear();
        use(picture.pen());
        ASSERT_TRUE(Polyline(dc(), picture.points.data(), static_cast<int>(picture.points.size())));
        EXPECT_EQ(rows(picture.top, picture.top + static_cast<int>(picture.rows.size()) - 1), picture.rows);
    }
}

TEST_F(WideLines, OneCallMeetsEachPixelOnce) {
    // A polyline that crosses itself and doubles back, and a PolyPolyline
    // whose polylines overlap: under R2_NOT each covered pixel is inverted
    // once, so nothing comes back to what it was inside the stroke.
    use(CreatePen(PS_SOLID, 6, kPenColor));
    const POINT crossing[] = {{3, 3}, {20, 20}, {20, 3}, {3, 20}, {12, 2}};
    SetROP2(dc(), R2_NOT);
    ASSERT_TRUE(Polyline(dc(), crossing, 5));
    const DWORD counts[] = {2, 2};
    const POINT overlapping[] = {{2, 12}, {21, 12}, {12, 2}, {12, 21}};
    int inverted = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) inverted += at(x, y) == kInverted ? 1 : 0;
    }
    EXPECT_GT(inverted, 200);
    EXPECT_EQ(at(12, 12), kInverted) << "the crossing, covered by two segments";
    // Drawn again, the same call puts every pixel back.
    ASSERT_TRUE(Polyline(dc(), crossing, 5));
    ASSERT_TRUE(PolyPolyline(dc(), overlapping, counts, 2));
    EXPECT_EQ(at(12, 12), kInverted) << "the polylines' crossing, inverted once";
    EXPECT_EQ(at(12, 5), kInverted);
    ASSERT_TRUE(PolyPolyline(dc(), overlapping, counts, 2));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) ASSERT_EQ(at(x, y), kUntouched) << x << "," << y;
    }
}

TEST_F(WideLines, MiterLimitIsKeptPerDcAndBoundsMiters) {
    FLOAT limit = 0;
    ASSERT_TRUE(GetMiterLimit(dc(), &limit));
    EXPECT_EQ(limit, 10.0f);
    FLOAT previous = 0;
    ASSERT_TRUE(SetMiterLimit(dc(), 0.5f, &previous));
    EXPECT_EQ(previous, 10.0f);
    ASSERT_TRUE(SetMiterLimit(dc(), 1.5f, nullptr));
    ASSERT_TRUE(GetMiterLimit(dc(), &limit));
    EXPECT_EQ(limit, 1.5f);
    SetLastError(0);
    EXPECT_FALSE(SetMiterLimit(nullptr, 2.0f, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetMiterLimit(nullptr, &limit));

    // A right angle's miter is sqrt(2) times the width: within a limit of
    // 1.5 it fills the corner; a limit of 1.2 bevels it.
    use(geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 6));
    const POINT corner[] = {{4, 8}, {14, 8}, {14, 20}};
    ASSERT_TRUE(Polyline(dc(), corner, 3));
    EXPECT_EQ(at(16, 5), 0x00FFFFFFu) << "the mitred corner";
    clear();
    SetMiterLimit(dc(), 1.2f, nullptr);
    ASSERT_TRUE(Polyline(dc(), corner, 3));
    EXPECT_EQ(at(16, 5), kUntouched) << "bevelled: the corner left out";
    EXPECT_EQ(at(15, 7), 0x00FFFFFFu) << "the bevel itself";
}

TEST_F(WideLines, SlantedLinesAreThePensWidthAcross) {
    KNOWN_WINE_DIFFERENCE(SlantedWideLineIsWiderOnOneSide);
    // (2, 2) to (22, 12) with width 5: the band reaches 2.5 pixels either
    // side of the path, 5.6 pixels either way along a row.
    use(geometric(PS_ENDCAP_FLAT, 5));
    const POINT line[] = {{2, 2}, {22, 12}};
    ASSERT_TRUE(Polyline(dc(), line, 2));
    EXPECT_EQ(at(7, 7), 0x00FFFFFFu);
    EXPECT_EQ(at(17, 7), 0x00FFFFFFu);
    EXPECT_EQ(at(18, 7), kUntouched);
    EXPECT_EQ(at(6, 7), kUntouched);
}

TEST_F(WideLines, GeometricDotsWithCapsRepeat) {
    KNOWN_WINE_DIFFERENCE(GeometricDotsWithCapsDrawOneDot);
    // PS_DOT counts w on, w off, and each dot holds its square caps: a dot
    // of no length every 2w pixels, reaching a pixel either way.
    use(geometric(PS_DOT | PS_ENDCAP_SQUARE, 3));
    const POINT line[] = {{2, 5}, {22, 5}};
    ASSERT_TRUE(Polyline(dc(), line, 2));
    EXPECT_EQ(at(2, 5), 0x00FFFFFFu);
    EXPECT_EQ(at(8, 5), 0x00FFFFFFu) << "the second dot";
    EXPECT_EQ(at(5, 5), kUntouched) << "a gap";
}

TEST_F(WideLines, CurvesAndTheLinesThatCloseThemTakeThePensWidth) {
    // The box (1, 1)-(23, 23) draws the circle of radius 10.5 round
    // (11.5, 11.5); the radials pick its top right quarter. A pen 5 wide
    // covers a pixel either side of the curve and stays 6 pixels off it.
    struct Curve {
        const char* what;
        BOOL (*draw)(HDC);
        std::vector<POINT> covered;
        std::vector<POINT> untouched;
    };
    const auto on_circle = [](double degrees, double radius) {
        const double radians = degrees * 3.14159265358979323846 / 180;
        return POINT{static_cast<LONG>(std::lround(11.5 + radius * std::cos(radians))),
                     static_cast<LONG>(std::lround(11.5 - radius * std::sin(radians)))};
    };
    std::vector<POINT> along;
    std::vector<POINT> inside;
    for (const double degrees : {25.0, 45.0, 65.0}) {
        for (const double radius : {9.3, 10.5, 11.7}) along.push_back(on_circle(degrees, radius));
        inside.push_back(on_circle(degrees, 4.5));
    }
    std::vector<POINT> off_arc;
    for (const double degrees : {135.0, 200.0, 250.0, 315.0}) off_arc.push_back(on_circle(degrees, 10.5));
    const std::vector<POINT> beside_radius = {{16, 11}, {16, 12}, {16, 13}, {20, 12}};
    const std::vector<POINT> below_radius = {{16, 17}, {20, 17}};
    auto with = [](std::vector<POINT> a, const std::vector<POINT>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Curve curves[] = {
        {"Arc", [](HDC dc) { return Arc(dc, 1, 1, 23, 23, 23, 12, 12, 0); }, along, with(off_arc, inside)},
        {"Pie", [](HDC dc) { return Pie(dc, 1, 1, 23, 23, 23, 12, 12, 0); }, with(along, beside_radius),
         with(off_arc, below_radius)},
        {"Chord", [](HDC dc) { return Chord(dc, 1, 1, 23, 23, 23, 12, 12, 0); }, along,
         with(off_arc, {{4, 12}, {12, 18}})},
        {"AngleArc",
         [](HDC dc) {
             MoveToEx(dc, 22, 12, nullptr);
             return AngleArc(dc, 12, 12, 10, 0, 90);
         },
         {{12, 2}, {12, 3}, {19, 5}, {18, 6}}, {{4, 12}, {12, 20}, {8, 8}}},
        {"PolyBezier",
         [](HDC dc) {
             const POINT arch[] = {{2, 20}, {8, 2}, {16, 2}, {22, 20}};
             return PolyBezier(dc, arch, 4);
         },
         {{12, 5}, {12, 6}, {12, 7}, {12, 8}}, {{12, 1}, {12, 13}, {12, 20}}},
    };
    use(CreatePen(PS_SOLID, 5, kPenColor));
    SelectObject(dc(), GetStockObject(NULL_BRUSH));
    for (const Curve& curve : curves) {
        clear();
        ASSERT_TRUE(curve.draw(dc())) << curve.what;
        for (const POINT& p : curve.covered) {
            EXPECT_EQ(at(p.x, p.y), 0x00FFFFFFu) << curve.what << " at " << p.x << "," << p.y;
        }
        for (const POINT& p : curve.untouched) {
            EXPECT_EQ(at(p.x, p.y), kUntouched) << curve.what << " at " << p.x << "," << p.y;
        }
    }
}

}  // namespace
