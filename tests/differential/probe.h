// What the differential programs share: seeded numbers that every compiler
// and C library give alike, a 32-bit DIB section to draw into, the pens and
// brushes the cases choose from, and ways to print what was drawn.
//
// The same source builds against the POSIX stand-in and for Windows; nothing
// here may depend on which. Depends on graphics/platform.h.
#ifndef KELVO_TESTS_DIFFERENTIAL_PROBE_H
#define KELVO_TESTS_DIFFERENTIAL_PROBE_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/platform.h"

namespace probe {

constexpr int kCanvasWidth = 160;
constexpr int kCanvasHeight = 120;
// What every pixel holds before a case draws.
constexpr std::uint32_t kUntouched = 0x00333333;
constexpr COLORREF kPenColor = RGB(255, 255, 255);
constexpr COLORREF kBrushColor = RGB(200, 60, 30);
constexpr COLORREF kTextColor = RGB(0, 0, 255);
constexpr COLORREF kBackgroundColor = RGB(0, 128, 0);
// Brush kinds: 0 null, 1 solid, 2 to 7 the six hatches, 8 a 1-bit pattern, 9 a colour pattern.
constexpr int kBrushKinds = 10;

// splitmix64.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// The numbers of case `index` of `seed`: each case has its own, so a case
// can be drawn alone.
inline Random random_for_case(std::uint64_t seed, int index) {
    return Random{seed * 1000003u + static_cast<std::uint64_t>(index)};
}

bool running_under_wine();

// The mark a case's description ends with when the case belongs to a class
// of cases in which Wine is known to draw otherwise: `name` is one of the
// known Wine differences (tests/support/known_differences.h). A case so
// marked that differs is counted as recorded, not as a failure.
inline std::string known_difference(const char* name) { return std::string(" [known: ") + name + "]"; }

// Whether the curve of an ellipse in a box of W x H pixels (as the platform
// measures it) reaches the box's top and bottom rows. It stops short in some
// long thin boxes, and Wine then fills those rows from stale memory (the
// known Wine difference EllipseShortOfAThinBoxFillsStaleRows), so cases
// steer around such boxes. This is the outline's walk itself, one quarter,
// counting its rows.
bool curve_reaches_box_edges(long long width, long long height);

// A memory DC holding a kCanvasWidth x kCanvasHeight (or width x height)
// top-down 32-bit DIB section, every pixel kUntouched, the text and
// background colours set to kTextColor and kBackgroundColor. Objects a case
// selects are its own to put back and delete.
class Canvas {
public:
    Canvas() : Canvas(kCanvasWidth, kCanvasHeight) {}
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ready() const { return words_ != nullptr; }
    HDC dc() const { return dc_; }
    // The pixels, top row first: to read once the drawing has been flushed, or to write.
    std::uint32_t* words() const { return words_; }
    std::vector<std::uint32_t> pixels() const;

private:
    int width_ = 0;
    int height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    std::uint32_t* words_ = nullptr;
};

// A scene to draw over: two overlapping ellipses, filled and outlined, on the canvas.
void draw_overlapping_ellipses(HDC dc);

// A brush of kind 0..kBrushKinds-1 in kBrushColor; delete it with delete_brush.
HBRUSH make_brush(int kind);
void delete_brush(int kind, HBRUSH brush);

std::uint64_t hash_of(const std::vector<std::uint32_t>& pixels);
// A character for a pixel: '.' untouched, '#' the pen, 'o' the brush, 't'
// text, 'b' background, 'p' any other colour.
char symbol(std::uint32_t pixel);
// Prints the rows and columns that hold drawn pixels, with a margin of one.
void dump(const std::vector<std::uint32_t>& pixels);

// For a family's own options: true, with `value` what follows `prefix`, when
// `argument` starts with it.
bool option_value(const std::string& argument, const char* prefix, std::string& value);
// The numbers of a comma-separated list.
std::vector<long> numbers(const std::string& list);

}  // namespace probe

#endif
