// Line and fill style records: deep copies of their owned parts, and the cases
// in which a copy drops them.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/graphics.h"

namespace {

// The array length and dash_count come from the same list, so {4, 2, 1} gives three dashes and a
// count of 3. Thickness 3 differs from the default 1, which lets a test see that it was copied.
// The style is not checked against the dashes: a caller can pair PS_SOLID with an array.
LineStyle user_style(DWORD style, std::initializer_list<DWORD> lengths) {
    LineStyle s;
    s.style = style;
    s.thickness = 3;
    s.dashes.reset(new DWORD[lengths.size()]);
    std::copy(lengths.begin(), lengths.end(), s.dashes.get());
    s.dash_count = static_cast<DWORD>(lengths.size());
    return s;
}

TEST(LineStyle, DefaultsToASolidOnePixelPen) {
    LineStyle s;
    EXPECT_EQ(s.style, static_cast<DWORD>(PS_SOLID));
    EXPECT_EQ(s.thickness, 1);
    EXPECT_EQ(s.dashes, nullptr);
    EXPECT_EQ(s.dash_count, 0u);
}

TEST(LineStyle, UserDashesAreCopiedIntoTheTargetsOwnArray) {
    // The source lives on the heap so that it can be destroyed before the target is read; a shared
    // array would be gone by then.
    auto source = std::make_unique<LineStyle>(user_style(PS_USERSTYLE | PS_GEOMETRIC, {4, 2, 1}));
    LineStyle target;
    target = *source;
    // Taken while the source exists, for comparison alone. Both arrays were alive at once, so a
    // deep copy must have another address.
    const DWORD* source_dashes = source->dashes.get();
    source.reset();
    ASSERT_NE(target.dashes, nullptr);
    EXPECT_NE(target.dashes.get(), source_dashes);
    EXPECT_EQ(target.dash_count, 3u);
    EXPECT_EQ(target.dashes[0], 4u);
    EXPECT_EQ(target.dashes[1], 2u);
    EXPECT_EQ(target.dashes[2], 1u);
    EXPECT_EQ(target.thickness, 3);

    LineStyle copied(target);
    ASSERT_NE(copied.dashes, nullptr);
    EXPECT_NE(copied.dashes.get(), target.dashes.get());
    EXPECT_EQ(copied.dashes[2], 1u);
}

TEST(LineStyle, SourcesWithoutUsableDashesGiveATargetWithoutDashes) {
    // Each source misses one of the three conditions for a copy: a user style, an array, a count
    // above zero.
    LineStyle not_user = user_style(PS_SOLID, {4, 2, 1});
    LineStyle no_array = user_style(PS_USERSTYLE, {4});
    no_array.dashes.reset();
    LineStyle zero_count = user_style(PS_USERSTYLE, {4});
    zero_count.dash_count = 0;
    for (const LineStyle* source : {&not_user, &no_array, &zero_count}) {
        // Five old dashes make a null result mean that they were released, and 5 matches none of
        // the source counts 3, 1 and 0.
        LineStyle target = user_style(PS_USERSTYLE, {9, 9, 9, 9, 9});
        target = *source;
        EXPECT_EQ(target.dashes, nullptr);
        EXPECT_EQ(target.style, source->style);
        // The count is left as it was: it means nothing without dashes.
        EXPECT_EQ(target.dash_count, 5u);
    }
}

TEST(LineStyle, SelfAssignmentKeepsTheDashes) {
    LineStyle s = user_style(PS_USERSTYLE, {5, 6});
    const DWORD* dashes = s.dashes.get();
    LineStyle& alias = s;
    s = alias;
    // The same address shows that the array was neither released nor rebuilt; releasing it first
    // would have destroyed the source as well.
    EXPECT_EQ(s.dashes.get(), dashes);
    EXPECT_EQ(s.dashes[1], 6u);
}

TEST(FillStyle, PatternIsCopiedIntoADistinctSurfaceAndDroppedByAPlainStyle) {
    FillStyle source;
    source.style = BS_PATTERN;
    source.hatch = HS_CROSS;
    source.pattern = std::make_unique<Surface>(8, 4);
    // 8 x 4 gives 32 grey values from 0 to 0x1F1F1F, all different, so a shifted or partial copy
    // shows.
    for (int i = 0; i < 32; ++i) source.pattern->pixels[i] = static_cast<std::uint32_t>(i * 0x010101);

    FillStyle target;
    target = source;
    EXPECT_EQ(target.style, static_cast<UINT>(BS_PATTERN));
    EXPECT_EQ(target.hatch, static_cast<UINT>(HS_CROSS));
    ASSERT_NE(target.pattern, nullptr);
    EXPECT_NE(target.pattern.get(), source.pattern.get());
    EXPECT_EQ(target.pattern->width, 8);
    EXPECT_EQ(target.pattern->height, 4);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(target.pattern->pixels[i], source.pattern->pixels[i]) << "pixel " << i;

    // A second copy reuses the target's pattern surface.
    Surface* kept = target.pattern.get();
    source.style = BS_DIBPATTERN;
    target = source;
    EXPECT_EQ(target.pattern.get(), kept);

    FillStyle solid;
    // The plain style releases the surface, so kept dangles from here on.
    target = solid;
    EXPECT_EQ(target.style, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(target.pattern, nullptr);
}

TEST(FillStyle, PatternStyleWithoutAPatternGivesNone) {
    FillStyle source;
    source.style = BS_DIBPATTERN;
    FillStyle target;
    // Without this pattern the null result would hold before the assignment too.
    target.pattern = std::make_unique<Surface>(2, 2);
    target = source;
    EXPECT_EQ(target.style, static_cast<UINT>(BS_DIBPATTERN));
    EXPECT_EQ(target.pattern, nullptr);
}

TEST(FillStyle, APatternUnderAnotherStyleIsNotCopied) {
    FillStyle source;
    source.style = BS_HATCHED;
    // The source does own a surface here; the style alone decides that it stays behind.
    source.pattern = std::make_unique<Surface>(2, 2);
    FillStyle target(source);
    EXPECT_EQ(target.style, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(target.pattern, nullptr);
}

TEST(FillStyle, SelfAssignmentKeepsThePattern) {
    FillStyle s;
    s.style = BS_PATTERN;
    s.pattern = std::make_unique<Surface>(2, 2);
    Surface* pattern = s.pattern.get();
    FillStyle& alias = s;
    s = alias;
    EXPECT_EQ(s.pattern.get(), pattern);
}

}  // namespace
