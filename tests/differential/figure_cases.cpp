// figure_cases: draws seeded cases of one family of GDI calls into a 32-bit
// DIB section and prints what came out, so that the POSIX stand-in and the
// Windows build (under Wine, or on Windows) can be compared case by case.
//
//   figure_cases --families                    the families' names, a line each
//   figure_cases [--figure=F] --seed=S --count=N
//                                               a line per case: index, hash of the pixels, the case
//   figure_cases [--figure=F] --seed=S --case=I --dump
//                                               case I of the seed, and its pixels as characters
//   figure_cases [--figure=F] --seed=S --case=I --words
//                                               the same with every pixel word in hexadecimal
//   figure_cases [--figure=F] <the family's own options> [--dump]
//
// The family is the ellipse's unless --figure names another.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/differential/figure_family.h"
#include "tests/differential/probe.h"

namespace {

const FigureFamily* const kFamilies[] = {&kEllipseFamily, &kLineFamily, &kRectangleFamily, &kFloodFamily,
                                         &kMixFamily, &kPolygonFamily, &kArcFamily, &kBezierFamily,
                                         &kWidePenFamily, &kBlitFamily};

const FigureFamily* find_family(const char* name) {
    for (const FigureFamily* family : kFamilies) {
        if (std::strcmp(family->name, name) == 0) return family;
    }
    return nullptr;
}

bool starts_with(const char* argument, const char* prefix, const char** value) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0) return false;
    *value = argument + length;
    return true;
}

// Draws and prints case `index`; false when the canvas could not be made.
bool print_case(const FigureFamily& family, std::uint64_t seed, int index, bool dump_pixels, bool words) {
    probe::Canvas canvas;
    if (!canvas.ready()) return false;
    std::string description;
    const bool drawn = family.draw_case(seed, index, canvas.dc(), description);
    const std::vector<std::uint32_t> pixels = canvas.pixels();
    std::printf("%d %016" PRIx64 " %s%s\n", index, probe::hash_of(pixels), description.c_str(),
                drawn ? "" : " (failed)");
    if (dump_pixels) probe::dump(pixels);
    for (int y = 0; words && y < probe::kCanvasHeight; ++y) {
        for (int x = 0; x < probe::kCanvasWidth; ++x) {
            std::printf("%08x%c", pixels[static_cast<std::size_t>(y) * probe::kCanvasWidth + x],
                        x + 1 < probe::kCanvasWidth ? ' ' : '\n');
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const FigureFamily* family = &kEllipseFamily;
    std::uint64_t seed = 1;
    int count = -1;
    int only = -1;
    bool dump_pixels = false;
    bool words = false;
    std::vector<std::string> own_options;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (std::strcmp(argv[i], "--families") == 0) {
            for (const FigureFamily* each : kFamilies) std::printf("%s\n", each->name);
            return 0;
        } else if (starts_with(argv[i], "--figure=", &value)) {
            family = find_family(value);
            if (!family) {
                std::fprintf(stderr, "figure_cases: no family %s\n", value);
                return 2;
            }
        } else if (starts_with(argv[i], "--seed=", &value)) {
            seed = std::strtoull(value, nullptr, 10);
        } else if (starts_with(argv[i], "--count=", &value)) {
            count = std::atoi(value);
        } else if (starts_with(argv[i], "--case=", &value)) {
            only = std::atoi(value);
        } else if (std::strcmp(argv[i], "--dump") == 0) {
            dump_pixels = true;
        } else if (std::strcmp(argv[i], "--words") == 0) {
            words = true;
        } else {
            own_options.emplace_back(argv[i]);
        }
    }
    if (!own_options.empty()) {
        const int status = family->run_options ? family->run_options(own_options, dump_pixels) : -1;
        if (status < 0) std::fprintf(stderr, "figure_cases: unknown argument %s\n", own_options[0].c_str());
        return status < 0 ? 2 : status;
    }
    const int first = only >= 0 ? only : 0;
    const int end = only >= 0 ? only + 1 : count;
    for (int index = first; index < end; ++index) {
        if (!print_case(*family, seed, index, dump_pixels, words)) {
            std::fprintf(stderr, "figure_cases: no canvas to draw on\n");
            return 1;
        }
    }
    return 0;
}
