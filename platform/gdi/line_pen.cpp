/*
 * pen_draws and line_pen_of: see line_pen.h.
 * Depends on: line_pen.h, figure_style.h, pixel_format.h.
 */
#include "platform/gdi/line_pen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/pixel_format.h"

namespace kelvo::gdi {
namespace {

constexpr std::uint64_t kCosmeticStyleUnit = 3;
// A pen wider than this covers any surface the stand-in can make.
constexpr double kMaxGeometricWidth = 1 << 20;

// Even entries are dashes and odd ones gaps. The lengths are multiplied by a unit later: a
// cosmetic PS_DASH becomes 18 pixels on, 6 off. A change in an array's length must also be made to
// its count in style_units.
constexpr std::uint64_t kCosmeticDash[] = {6, 2};
constexpr std::uint64_t kCosmeticDashDot[] = {3, 2, 1, 2};
constexpr std::uint64_t kGeometricDash[] = {3, 1};
constexpr std::uint64_t kGeometricDashDot[] = {3, 1, 1, 1};
constexpr std::uint64_t kDot[] = {1, 1};
constexpr std::uint64_t kDashDotDot[] = {3, 1, 1, 1, 1, 1};

// Points into the constant tables above, so copies stay valid. A count of 0 adds no runs, which
// leaves the line solid.
struct Units {
    const std::uint64_t* runs = nullptr;
    int count = 0;
};

// The runs of a built-in dashed style in units; none for the others.
Units style_units(UINT style, bool geometric) {
    switch (style) {
        case PS_DASH: return {geometric ? kGeometricDash : kCosmeticDash, 2};
        case PS_DOT: return {kDot, 2};
        case PS_DASHDOT: return {geometric ? kGeometricDashDot : kCosmeticDashDot, 4};
        case PS_DASHDOTDOT: return {kDashDotDot, 6};
        default: return {};
    }
}

// Appends one run; a pattern of an odd number of entries is given twice by the caller.
void add_run(LinePen& pen, std::uint64_t length) {
    // Runs beyond kMaxRuns are dropped, which keeps the write inside the fixed array.
    if (pen.run_count < LinePen::kMaxRuns) pen.runs[pen.run_count++] = length;
}

void set_pattern(LinePen& pen, const Pen& source, bool geometric, std::uint64_t unit, std::uint64_t user_unit) {
    const UINT style = source.logical.lopnStyle;
    if (style == PS_ALTERNATE) {
        add_run(pen, 1);
        add_run(pen, 1);
    } else if (style == PS_USERSTYLE) {
        const std::size_t count = source.style_entries.size();
        // An odd list has to run twice so that dashes and gaps keep alternating: cosmetic entries
        // 5, 2, 3 give 15, 6, 9, 15, 6, 9, where the second 15 is a gap.
        const int repeats = count % 2 == 0 ? 1 : 2;
        for (int r = 0; r < repeats; ++r) {
            for (DWORD entry : source.style_entries) add_run(pen, entry * user_unit);
        }
    } else {
        const Units units = style_units(style, geometric);
        for (int i = 0; i < units.count; ++i) add_run(pen, units.runs[i] * unit);
    }
}

}  // namespace

int geometric_width(const DeviceContext& dc) {
    const Pen& pen = *dc.pen;
    if (!pen.extended) return stroke_of(dc).width;
    const double scale = std::sqrt(std::fabs(static_cast<double>(dc.transform.eM11) * dc.transform.eM22));
    // Adding 0.5 before floor rounds to nearest: width 3 with axis scales 4 and 1 has scale 2 and
    // gives 6. The clamp comes before the cast, as converting a double beyond int's range is
    // undefined.
    const double width = std::floor(pen.extended_width * scale + 0.5);
    return static_cast<int>(std::clamp(width, 1.0, kMaxGeometricWidth));
}

bool pen_draws(const DeviceContext& dc) { return dc.pen->logical.lopnStyle != PS_NULL; }

LinePen line_pen_of(const DeviceContext& dc) {
    const Pen& source = *dc.pen;
    LinePen pen;
    pen.pixel = pixel_of(source.logical.lopnColor);
    pen.rop2 = dc.rop2;
    const bool geometric = source.extended ? (source.extended_style & PS_TYPE_MASK) == PS_GEOMETRIC
                                           : source.logical.lopnWidth.x > 1;
    if (!geometric) {
        set_pattern(pen, source, false, kCosmeticStyleUnit, kCosmeticStyleUnit);
        // Only a dashed pen has gaps to fill, so a solid one leaves this false even in OPAQUE
        // mode.
        pen.fill_gaps = dc.bk_mode == OPAQUE && pen.run_count > 0;
        pen.gap_pixel = pixel_of(dc.bk_color);
    } else if (source.extended) {
        const auto width = static_cast<std::uint64_t>(geometric_width(dc));
        // Built-in styles grow with the width, user entries do not: at width 5, PS_DASHDOT gives
        // 15, 5, 5, 5.
        set_pattern(pen, source, true, width, 1);
    }
    return pen;
}

}  // namespace kelvo::gdi
