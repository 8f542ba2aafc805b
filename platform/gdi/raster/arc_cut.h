/*
 * The part of an ellipse's region a pie or a chord keeps, as at most two
 * half-planes a X + b Y + c >= 0 over doubled device coordinates (X = 2x,
 * Y = 2y), shared by fill_cut and its per-pixel reference so that both
 * decide the same pixels.
 *
 * A pie of less than a half turn keeps what lies within both of its radials'
 * half-planes, one of more than a half turn what lies within either, a half
 * turn the first one's, a whole turn everything; a chord keeps the side of its
 * chord where the arc's middle lies (everything when the chord has no length).
 * Depends on arc.h.
 */
#ifndef KELVO_PLATFORM_GDI_RASTER_ARC_CUT_H
#define KELVO_PLATFORM_GDI_RASTER_ARC_CUT_H

#include <cstdint>

#include "platform/gdi/raster/arc.h"

namespace kelvo::gdi {

struct HalfPlane {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;

    bool holds(std::int64_t x2, std::int64_t y2) const { return a * x2 + b * y2 + c >= 0; }
};

struct CutPlanes {
    enum class Keep { everything, first, both, either };
    Keep keep = Keep::everything;
    HalfPlane first;
    HalfPlane second;

    bool holds(std::int64_t x2, std::int64_t y2) const {
        switch (keep) {
        case Keep::everything: return true;
        case Keep::first: return first.holds(x2, y2);
        case Keep::both: return first.holds(x2, y2) && second.holds(x2, y2);
        case Keep::either: return first.holds(x2, y2) || second.holds(x2, y2);
        }
        return false;
    }
};

// The half-planes of `shape` cut from the ellipse of `box`.
CutPlanes cut_planes(const Box& box, const CutShape& shape);

}  // namespace kelvo::gdi

#endif
