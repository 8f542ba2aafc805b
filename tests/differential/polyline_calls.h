// The four polyline calls the line and wide pen families draw with, one
// dispatch for both: LineTo chains from a MoveToEx, Polyline, PolylineTo
// after a MoveToEx to the first point, and PolyPolyline.
// Depends on graphics/platform.h.
#ifndef KELVO_TESTS_DIFFERENTIAL_POLYLINE_CALLS_H
#define KELVO_TESTS_DIFFERENTIAL_POLYLINE_CALLS_H

#include <vector>

#include "graphics/platform.h"

enum class PolylineCall { line_to, polyline, polyline_to, poly_polyline };
inline const char* const kPolylineCallNames[] = {"LineTo", "Polyline", "PolylineTo", "PolyPolyline"};

// Draws `points` with `call` (PolyPolyline's polylines `counts` long); false when a call failed.
inline bool draw_polyline_call(PolylineCall call, HDC dc, const std::vector<POINT>& points,
                               const std::vector<DWORD>& counts) {
    const int count = static_cast<int>(points.size());
    switch (call) {
    case PolylineCall::line_to: {
        bool drawn = MoveToEx(dc, points[0].x, points[0].y, nullptr) != 0;
        for (int i = 1; i < count; ++i) drawn = LineTo(dc, points[i].x, points[i].y) && drawn;
        return drawn;
    }
    case PolylineCall::polyline: return Polyline(dc, points.data(), count) != 0;
    case PolylineCall::polyline_to:
        return MoveToEx(dc, points[0].x, points[0].y, nullptr) &&
               PolylineTo(dc, points.data() + 1, static_cast<DWORD>(count - 1));
    case PolylineCall::poly_polyline:
        return PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size())) != 0;
    }
    return false;
}

#endif
