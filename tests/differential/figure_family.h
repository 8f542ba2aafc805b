// A family of differential cases: one kind of GDI call (or calls) drawn from
// seeded numbers. figure_cases lists the families; each lives in a file of
// its own (<name>_cases.cpp).
#ifndef KELVO_TESTS_DIFFERENTIAL_FIGURE_FAMILY_H
#define KELVO_TESTS_DIFFERENTIAL_FIGURE_FAMILY_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/platform.h"

struct FigureFamily {
    const char* name;
    // Draws case `index` of `seed` into `dc` (a probe::Canvas) and describes
    // it in one line; false when a call failed. The description is the same
    // on every platform: it names the case, not its outcome.
    bool (*draw_case)(std::uint64_t seed, int index, HDC dc, std::string& description);
    // Runs the family's own options (a case given by hand, a sweep); returns
    // the exit status, or -1 when it takes none of them. May be null.
    int (*run_options)(const std::vector<std::string>& options, bool dump_pixels);
};

extern const FigureFamily kEllipseFamily;
extern const FigureFamily kFloodFamily;
extern const FigureFamily kMixFamily;
extern const FigureFamily kRectangleFamily;
extern const FigureFamily kLineFamily;
extern const FigureFamily kPolygonFamily;
extern const FigureFamily kArcFamily;
extern const FigureFamily kBezierFamily;
extern const FigureFamily kWidePenFamily;
extern const FigureFamily kBlitFamily;

#endif
