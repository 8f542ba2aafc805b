// A machine with no fonts at all (fontconfig configured with no font
// directories): text calls neither crash nor hang, measure zero advances,
// and draw nothing but the opaque cell box they measure.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <cstdint>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::TestSurface;

TEST(NoFonts, MeasuresAndDrawsConsistently) {
    TestSurface surface(60, 40);
    surface.fill(0x123456);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), "Hello", 5, &size));
    EXPECT_EQ(size.cx, 0);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(surface.dc(), &metrics));
    EXPECT_EQ(size.cy, metrics.tmHeight);
    INT width = -1;
    ASSERT_TRUE(GetCharWidth32A(surface.dc(), 'H', 'H', &width));
    EXPECT_EQ(width, 0);
    ASSERT_TRUE(TextOutA(surface.dc(), 5, 5, "Hello", 5));
    for (std::uint32_t pixel : surface.snapshot()) ASSERT_EQ(pixel & 0xFFFFFF, 0x123456u);

    const RECT rect{1, 1, 4, 4};
    SetBkColor(surface.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(ExtTextOutA(surface.dc(), 5, 5, ETO_OPAQUE, &rect, "Hi", 2, nullptr));
    EXPECT_EQ(surface.at(2, 2) & 0xFFFFFF, 0x0000FFu);
    char face[LF_FACESIZE] = {};
    EXPECT_GE(GetTextFaceA(surface.dc(), LF_FACESIZE, face), 0);
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    EXPECT_EQ(EnumFontFamiliesExA(
                  surface.dc(), &filter, [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) { return 0; }, 0, 0),
              1);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything starts fontconfig, which reads its configuration once.
    setenv("FONTCONFIG_FILE", KELVO_NO_FONTS_CONFIG, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
