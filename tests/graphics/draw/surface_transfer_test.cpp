// Surfaces on the target and back, on the screen (the window surface and the
// window alike) and on an off-screen surface: puts by raster operation,
// blocks of a source, stretching, reading a rectangle, batch drawing, and
// saving the screen.
#include <filesystem>
#include <random>

#include "tests/graphics/draw/draw_test_support.h"

namespace {

using draw_test::kSize;
using draw_test::Target;

// Each TEST_P below runs once for the screen and once for an off-screen surface. The tests share
// their expectations: drawn gives the images to check for the target, and each image has to match.
class SurfaceTransfer : public draw_test::DrawOps, public testing::WithParamInterface<Target> {};

// A source of distinct colours.
Surface source_of(int width, int height) {
    Surface source(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red comes from x, green from y and blue from both: (1, 2) is 55, 149 and 90, or
            // 0x37955A. Up to x = 5 red fits its byte, so the top byte stays zero and a source
            // word can be compared without a mask.
            source.pixels[y * width + x] = static_cast<std::uint32_t>((x * 50 + 5) << 16 | (y * 70 + 9) << 8 | (x ^ y) * 30);
        }
    }
    return source;
}

TEST_P(SurfaceTransfer, PutsMeetThePixelsByTheirRasterOperation) {
    const Surface source = source_of(4, 3);
    // Each byte has set and clear bits, so the operations give different results: source 0x050900
    // gives 0x5F35F0 under SRCINVERT.
    constexpr std::uint32_t kBelow = 0x5A3CF0;
    struct Op {
        const char* name;
        DWORD code;
        std::uint32_t (*result)(std::uint32_t source, std::uint32_t below);
    };
    // The complement sets the top byte as well, so the results that use ~ are cut back to the 24
    // colour bits that the images are compared on.
    const Op ops[] = {
        {"SRCCOPY", SRCCOPY, [](std::uint32_t s, std::uint32_t) { return s; }},
        {"SRCAND", SRCAND, [](std::uint32_t s, std::uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](std::uint32_t s, std::uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](std::uint32_t s, std::uint32_t) { return ~s & 0xFFFFFF; }},
        {"SRCERASE", SRCERASE, [](std::uint32_t s, std::uint32_t d) { return s & ~d & 0xFFFFFF; }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        use(GetParam());
        set_fill_color(RGB(0x5A, 0x3C, 0xF0));  // kBelow as a pixel word
        paint_rectangle(0, 0, kSize - 1, kSize - 1);
        put_surface(10, 20, source, op.code);
        for (const std::vector<std::uint32_t>& image : drawn(GetParam())) {
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
                    const std::uint32_t expected =
                        inside ? op.result(source.pixels[(y - 20) * 4 + x - 10] & 0xFFFFFF, kBelow) : kBelow;
                    ASSERT_EQ(image[static_cast<std::size_t>(y * kSize + x)], expected) << x << "," << y;
                }
            }
        }
        // The loop ends each round's target itself, so the next operation starts afresh. The
        // framework calls TearDown once more after the test, so it has to bear a repeated call.
        TearDown();
    }
}

TEST_P(SurfaceTransfer, PutsABlockAndClipsAtTheEdge) {
    use(GetParam());
    const Surface source = source_of(5, 5);
    // The 3 x 2 block starts at (1, 2) of the source. Two of its columns fit; source column 3
    // falls beyond the edge and must not wrap into the next row.
    put_surface_part(kSize - 2, 0, source, 1, 2, 3, 2);
    for (const std::vector<std::uint32_t>& image : drawn(GetParam())) {
        EXPECT_EQ(image[kSize - 2], source.pixels[2 * 5 + 1]);
        EXPECT_EQ(image[kSize - 1], source.pixels[2 * 5 + 2]);
        EXPECT_EQ(image[kSize + kSize - 1], source.pixels[3 * 5 + 2]);
        EXPECT_EQ(image[2 * kSize + kSize - 1], 0u);
        EXPECT_EQ(image[kSize - 3], 0u);
    }
}

TEST_P(SurfaceTransfer, StretchesIntoARectangleGivenEitherWay) {
    const Surface source = source_of(2, 2);
    for (bool reversed : {false, true}) {
        use(GetParam());
        if (reversed) {
            stretch_surface(13, 15, 10, 10, source);
        } else {
            stretch_surface(10, 10, 13, 15, source);
        }
        // 2 x 2 into 4 x 6: each source pixel covers 2 x 3.
        for (const std::vector<std::uint32_t>& image : drawn(GetParam())) {
            for (int y = 9; y <= 16; ++y) {
                for (int x = 9; x <= 14; ++x) {
                    const bool inside = x >= 10 && x <= 13 && y >= 10 && y <= 15;
                    // Integer division finds the source pixel: (12, 13) gives 3 / 3 * 2 + 2 / 2 =
                    // 3, the lower right one. Giving the corners in reverse does not mirror the
                    // image.
                    const std::uint32_t expected = inside ? source.pixels[(y - 10) / 3 * 2 + (x - 10) / 2] : 0u;
                    ASSERT_EQ(image[static_cast<std::size_t>(y * kSize + x)], expected) << x << "," << y;
                }
            }
        }
        TearDown();
    }
}

TEST_P(SurfaceTransfer, ReadsARectangleIntoASurface) {
    use(GetParam());
    const Surface source = source_of(6, 4);
    put_surface(20, 30, source);
    Surface copy(1, 1);
    // The corners come in reverse order and both count: columns 20 to 25 and rows 30 to 33 give 6
    // x 4, replacing the 1 x 1 size.
    ASSERT_TRUE(read_surface(copy, 25, 33, 20, 30));
    ASSERT_EQ(copy.width, 6);
    ASSERT_EQ(copy.height, 4);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(copy.pixels[i] & 0xFFFFFF, source.pixels[i]);
    // Off the target reads black.
    ASSERT_TRUE(read_surface(copy, kSize - 1, 0, kSize, 0));
    EXPECT_EQ(copy.pixels[1] & 0xFFFFFF, 0u);
    // Too large: refused, the surface kept.
    SetLastError(ERROR_SUCCESS);
    // The last error was cleared above, so the code read next comes from this call. Width 2 is
    // what the read at the edge left.
    EXPECT_FALSE(read_surface(copy, 0, 0, 100000, 100000));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(copy.width, 2);
}

INSTANTIATE_TEST_SUITE_P(Targets, SurfaceTransfer, testing::Values(Target::screen, Target::surface),
                         [](const testing::TestParamInfo<Target>& param) { return draw_test::target_name(param.param); });

class SurfaceTransferOnScreen : public draw_test::DrawOps {};

TEST_F(SurfaceTransferOnScreen, ReadingTheTargetIntoItselfAndBatchDrawing) {
    // A surface target read into itself: the rectangle becomes all of it.
    use(Target::surface);
    const Surface source = source_of(3, 3);
    put_surface(1, 1, source);
    // The surface is both the source and the result, so its pixels have to be read out before the
    // new 3 x 3 size replaces them.
    ASSERT_TRUE(read_surface(surface_, 1, 1, 3, 3));
    ASSERT_EQ(surface_.width, 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(surface_.pixels[i] & 0xFFFFFF, source.pixels[i]);
    select_draw_target(nullptr);

    // Batch drawing holds puts and stretches back from the window until the flush.
    use(Target::screen);
    start_batch();
    put_surface(0, 0, source);
    stretch_surface(10, 10, 15, 15, source);
    // The first image is the window surface, the second the window itself; during the batch the
    // drawing has reached the first alone.
    std::vector<std::vector<std::uint32_t>> images = drawn(Target::screen);
    EXPECT_EQ(images[0][0], source.pixels[0]);
    EXPECT_EQ(images[0][10 * kSize + 10], source.pixels[0]);
    EXPECT_EQ(images[1][0], 0u);
    EXPECT_EQ(images[1][10 * kSize + 10], 0u);
    finish_batch();
    images = drawn(Target::screen);
    EXPECT_EQ(images[1], images[0]);
}

TEST_F(SurfaceTransferOnScreen, SavesTheScreen) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvo-screen-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    use(Target::screen);
    put_surface(3, 4, source_of(5, 5));
    for (ImageFileFormat format : {IMAGE_BMP, IMAGE_PNG}) {
        const std::string path = (folder / (format == IMAGE_BMP ? "screen.bmp" : "screen.png")).string();
        ASSERT_TRUE(save_screen(path.c_str(), format));
        Surface loaded(0, 0);
        ASSERT_TRUE(load_image(loaded, path.c_str()));
        ASSERT_EQ(loaded.width, kSize);
        std::vector<std::uint32_t> words(loaded.pixels, loaded.pixels + kSize * kSize);
        // BMP and PNG lose nothing, so the colours must match exactly; the top byte carries no
        // colour and is cleared.
        for (std::uint32_t& w : words) w &= 0xFFFFFF;
        EXPECT_EQ(words, drawn(Target::screen)[0]);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
