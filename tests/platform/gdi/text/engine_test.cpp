// The text engine's own workings on this machine's fonts (Liberation and
// DejaVu, tools/deps.sh): how names map to faces, fallback for characters a
// face lacks, the glyph cache's bound, glyphs too large to cache, and the
// narrow calls' UTF-8 strings against the end of readable memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text/face_cache.h"
#include "platform/gdi/text/font_match.h"
#include "platform/gdi/text/glyph_cache.h"
#include "platform/gdi/text/realized_font.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using namespace kelvo::gdi;
using kelvo::test::TestSurface;

// Checks the text engine from two sides: through GDI text calls whose pixels and extents are
// examined, and through direct calls to face matching, font realization and cache statistics. This
// helper serves the name tests: it builds a request, lets match_face choose, and returns the
// family chosen, which may differ from the one asked for. The direct matching and realization
// calls run under GdiLock, while the drawing tests make their GDI calls without taking it. Names
// are widened and narrowed one character at a time, so the helper suits ASCII names only.
std::string family_of(const char* name, std::uint8_t pitch_and_family = 0, int weight = 400, bool italic = false) {
    GdiLock lock;
    text::FaceRequest request;
    request.name = std::u32string(name, name + std::strlen(name));
    request.pitch_and_family = pitch_and_family;
    request.weight = weight;
    request.italic = italic;
    const text::FaceChoice choice = text::match_face(request);
    return std::string(choice.family.begin(), choice.family.end());
}

// The rows cover exact names, a name in lower case, and empty names, where the family or pitch
// bits are all the matcher has to go on.
TEST(FaceMatching, WindowsNamesMapToFacesOfTheSameMetrics) {
    struct Case {
        const char* asked;
        std::uint8_t pitch_and_family;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", 0, "Liberation Sans"},
        {"helvetica", 0, "Liberation Sans"},
        {"Times New Roman", 0, "Liberation Serif"},
        {"Courier New", 0, "Liberation Mono"},
        {"Courier", 0, "Liberation Mono"},
        {"DejaVu Serif", 0, "DejaVu Serif"},
        {"", FF_ROMAN, "DejaVu Serif"},
        {"", FIXED_PITCH, "DejaVu Sans Mono"},
        {"", FF_MODERN, "DejaVu Sans Mono"},
        {"Fixedsys", 0, "DejaVu Sans Mono"},
        {"MS Serif", 0, "DejaVu Serif"},
        {"System", 0, "DejaVu Sans"},
    };
    for (const Case& c : cases) EXPECT_EQ(family_of(c.asked, c.pitch_and_family), c.family) << c.asked;
}

TEST(FaceMatching, BoldAndItalicAreSynthesisedOnlyWhenTheFaceLacksThem) {
    // Held to the end of the test because match_face is called here directly, not through a GDI
    // function.
    GdiLock lock;
    text::FaceRequest request;
    request.name = U"Liberation Sans";
    request.weight = 700;
    request.italic = true;
    // Liberation Sans has a real bold italic face, so neither effect may be added on top of it.
    const text::FaceChoice real = text::match_face(request);
    EXPECT_FALSE(real.synthetic_bold);
    EXPECT_FALSE(real.synthetic_oblique);
    // DejaVu Math TeX Gyre comes in one style only.
    request.name = U"DejaVu Math TeX Gyre";
    const text::FaceChoice synthetic = text::match_face(request);
    // Stops if another family was chosen, since the two flags below would then describe the wrong
    // face.
    ASSERT_EQ(synthetic.family, U"DejaVu Math TeX Gyre");
    EXPECT_TRUE(synthetic.synthetic_bold);
    EXPECT_TRUE(synthetic.synthetic_oblique);
}

TEST(Fallback, ACharacterTheFaceLacksComesFromAFaceThatHasIt) {
    TestSurface surface(64, 64);
    HFONT font = CreateFontA(-30, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    HGDIOBJ previous = SelectObject(surface.dc(), font);
    const char16_t snowman[] = {0x2603};  // Liberation Sans has no snowman; DejaVu Sans does
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(surface.dc(), snowman, 1, &size));
    // A width is asked for as well as ink, because measuring has to find the fallback glyph just
    // as drawing does.
    EXPECT_GT(size.cx, 10);
    surface.fill(0xFFFFFF);
    SetBkMode(surface.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(surface.dc(), 2, 2, snowman, 1));
    int inked = 0;
    // Counts pixels that are no longer white, with the top byte masked off because it is not part
    // of the colour.
    for (std::uint32_t pixel : surface.snapshot()) inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 40) << "drawn as a glyph, not as an empty box";
    LOGFONTW logical{};
    // Reads the font's description back from its handle, so that the engine is asked to realize
    // the same font that was just drawn with.
    ASSERT_TRUE(GetObjectW(font, sizeof logical, &logical));
    {
        // The inner block limits the lock to the direct engine calls and releases it before the
        // GDI calls that follow.
        GdiLock lock;
        text::RealizedFont& realized = *text::realize(logical);
        const text::CharGlyph& glyph = realized.character(0x2603);
        ASSERT_NE(glyph.face, nullptr);
        // Says which family the glyph must not come from instead of naming the substitute; the
        // letter A below shows that characters the face does have still come from it.
        EXPECT_STRNE(glyph.face->face->family_name, "Liberation Sans");
        EXPECT_STREQ(realized.character(U'A').face->face->family_name, "Liberation Sans");
    }
    SelectObject(surface.dc(), previous);
    DeleteObject(font);
}

TEST(GlyphCache, StaysWithinItsBudgetOverManySizesAndCountsHitsAndMisses) {
    TestSurface surface(200, 200);
    // Runs through 64 heights, 8 to 197, with 52 letters at each, so that glyphs of many sizes
    // compete for the budget. The check sits inside the loop to catch an overrun at any step, not
    // just at the end.
    for (int height = 8; height < 200; height += 3) {
        HFONT font = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ previous = SelectObject(surface.dc(), font);
        ASSERT_TRUE(TextOutA(surface.dc(), 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52));
        SelectObject(surface.dc(), previous);
        DeleteObject(font);
        EXPECT_LE(text::glyph_cache_stats().bytes, text::kGlyphCacheBudget) << height;
    }
    const text::GlyphCacheStats before = text::glyph_cache_stats();
    EXPECT_GT(before.misses, 0u);
    ASSERT_TRUE(TextOutA(surface.dc(), 0, 0, "aaaa", 4));
    ASSERT_TRUE(TextOutA(surface.dc(), 0, 0, "aaaa", 4));
    const text::GlyphCacheStats after = text::glyph_cache_stats();
    // The two calls draw the same glyph eight times. At most the first can miss, which leaves at
    // least seven hits.
    EXPECT_GE(after.hits, before.hits + 7);
}

TEST(GlyphCache, HugeGlyphsAreDrawnWithoutBeingKept) {
    TestSurface surface(100, 100);
    surface.fill(0xFFFFFF);
    // A negative height asks for the em itself to be 12,000 pixels, without the internal leading
    // that a positive height includes.
    HFONT font = CreateFontA(-12000, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    const std::size_t before = text::glyph_cache_stats().bytes;
    // The stem of an "l" 12,000 pixels to the em (about 800 to 1,860 pixels
    // right of its origin, 2,600 to 10,900 below the top) covers the surface.
    ASSERT_TRUE(TextOutA(surface.dc(), -1300, -3000, "l", 1));
    // Allows a little growth, but far less than the glyph: a stem about 1,060 by 8,300 pixels
    // would take over a megabyte even at one bit per pixel.
    EXPECT_LT(text::glyph_cache_stats().bytes, before + 4096);
    // Both corners and the middle of the diagonal must be black, so a glyph that is skipped, cut
    // short or misplaced fails.
    for (int at : {0, 50, 99}) EXPECT_EQ(surface.at(at, at) & 0xFFFFFF, 0u) << at;
    SelectObject(surface.dc(), previous);
    DeleteObject(font);
}

// Monochrome glyphs are drawn from their runs and antialiased ones by
// blending, each cut by the clip: clipped text must be the unclipped text's
// pixels inside the clip, and nothing outside it, for clips through glyphs.
TEST(GlyphDrawing, ClippedGlyphsAreTheUnclippedOnesCut) {
    // The two qualities take the two drawing paths, so the same clips are tried on both.
    for (const DWORD quality : {DWORD{NONANTIALIASED_QUALITY}, DWORD{ANTIALIASED_QUALITY}}) {
        TestSurface whole(120, 40), clipped(120, 40);
        HFONT font = CreateFontA(24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 quality, DEFAULT_PITCH, "Arial");
        for (TestSurface* surface : {&whole, &clipped}) {
            surface->fill(0xFFFFFF);
            SelectObject(surface->dc(), font);
            SetBkMode(surface->dc(), TRANSPARENT);
        }
        ASSERT_TRUE(TextOutA(whole.dc(), 3, 5, "Wavy @", 6));
        // A box inside the text, a band across the top, a strip one pixel wide and a tall slice.
        // Right and bottom edges are exclusive, so {40, 20, 41, 40} is column 40 alone.
        const RECT clips[] = {{7, 9, 31, 17}, {0, 0, 120, 12}, {40, 20, 41, 40}, {18, 0, 70, 40}};
        for (const RECT& clip : clips) {
            // Wipes the text left by the previous clip, which would otherwise show up outside the
            // next one.
            clipped.fill(0xFFFFFF);
            // Same origin and string as the unclipped text, with no spacing array, so the
            // characters advance by the font's own widths and pixels can be compared one to one.
            ASSERT_TRUE(ExtTextOutA(clipped.dc(), 3, 5, ETO_CLIPPED, &clip, "Wavy @", 6, nullptr));
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 120; ++x) {
                    const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    ASSERT_EQ(clipped.at(x, y), inside ? whole.at(x, y) : 0xFFFFFFu)
                        << "quality " << quality << " at " << x << "," << y << " clip " << clip.left << "," << clip.top;
                }
            }
        }
        // The font is still selected in both contexts, so a stock font takes its place before it
        // is deleted.
        for (TestSurface* surface : {&whole, &clipped}) SelectObject(surface->dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(NarrowText, InvalidUtf8AtTheEndOfReadableMemoryDrawsReplacements) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto* memory =
        static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    // Makes the second page unreadable, so a read one byte past the text ends the test with a
    // fault instead of passing unnoticed.
    ASSERT_EQ(mprotect(memory + page, page, PROT_NONE), 0);
    // Puts the two bytes at the very end of the readable page, with no terminator after them; the
    // length passed to the calls is the sole limit.
    char* text = memory + page - 2;
    // 0xF0 opens a four-byte sequence, which tempts a decoder to fetch three more bytes from the
    // closed page.
    std::memcpy(text, "\xFF\xF0", 2);  // an invalid byte, then a sequence cut short by the page's end

    TestSurface surface(100, 40);
    surface.fill(0xFFFFFF);
    SetBkMode(surface.dc(), TRANSPARENT);
    SIZE measured{}, replacements{};
    ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), text, 2, &measured));
    const char16_t two[] = {0xFFFD, 0xFFFD};
    ASSERT_TRUE(GetTextExtentPoint32W(surface.dc(), two, 2, &replacements));
    // Each of the two bytes must become one U+FFFD, so the narrow string is as wide as two of
    // those characters.
    EXPECT_EQ(measured.cx, replacements.cx);
    EXPECT_GT(measured.cx, 0);
    ASSERT_TRUE(TextOutA(surface.dc(), 0, 0, text, 2));
    int inked = 0;
    for (std::uint32_t pixel : surface.snapshot()) inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 10);
    munmap(memory, 2 * page);
}

TEST(Threads, TextFromSeveralThreadsSharesTheCachesSafely) {
    // Each thread its own DC and fonts; the faces, glyph cache and realized
    // fonts they share are the engine's.
    auto draw_many = [](int seed) {
        TestSurface surface(120, 40);
        for (int i = 0; i < 60; ++i) {
            // Varies height from 10 to 32, angle in steps of 45 degrees (the unit is a tenth of a
            // degree), underline, quality and face, so the threads keep asking for different
            // fonts.
            HFONT font = CreateFontA(10 + (seed + i) % 23, 0, (i % 4) * 450, 0, 400, 0, i % 2, 0, DEFAULT_CHARSET, 0, 0,
                                     static_cast<DWORD>(i % 2 ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY), 0,
                                     i % 3 ? "Arial" : "Courier New");
            HGDIOBJ previous = SelectObject(surface.dc(), font);
            // The snowman is missing from Liberation Sans, so fallback runs at the same time as
            // ordinary lookups.
            const char16_t text[] = {u'T', u'h', 0x2603, u'x', 0x416};
            SIZE size{};
            // EXPECT lets the loop carry on after a failure, so the font is still deselected and
            // deleted; ASSERT would return from the lambda before that.
            EXPECT_TRUE(GetTextExtentPoint32W(surface.dc(), text, 5, &size));
            EXPECT_TRUE(TextOutW(surface.dc(), 2, 2, text, 5));
            SelectObject(surface.dc(), previous);
            DeleteObject(font);
        }
    };
    std::vector<std::thread> threads;
    // Seeds 0, 7 and 14 start the threads at different heights in the cycle of 23. The pixels are
    // not compared: the test passes if the calls succeed and nothing crashes.
    for (int seed = 0; seed < 3; ++seed) threads.emplace_back(draw_many, seed * 7);
    // A std::thread destroyed while still joinable ends the program, so each one is joined before
    // the vector goes away.
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
