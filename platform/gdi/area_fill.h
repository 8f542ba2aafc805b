/*
 * The shared body of the calls that change a rectangle of pixels with a
 * brush or by inverting it (FillRect, FrameRect, InvertRect): the
 * DC and brush looked up, the rectangle taken to device space, the operation
 * applied and the damage reported.
 *
 * A rectangle is given by two logical corners. Each axis covers from the
 * first corner's coordinate up to, but not including, the second's; when the
 * second is the smaller, it covers from just past the second up to and
 * including the first (as on the platform, where PatBlt with a negative width
 * ends at its x, and FillRect of a reversed rectangle does the same). The
 * graphics mode plays no part. Corners far outside the device range are held
 * at its edge (transform.h), which leaves what can be seen unchanged.
 *
 * Limits: DCs holding a 1-bit bitmap are refused (FALSE, ERROR_NOT_SUPPORTED).
 * Call with the GDI lock held. Depends on gdi_objects.h.
 */
#ifndef KELVO_PLATFORM_GDI_AREA_FILL_H
#define KELVO_PLATFORM_GDI_AREA_FILL_H

#include "platform/gdi/gdi_objects.h"
#include "wingdi.h"

namespace kelvo::gdi {

enum class AreaOperation {
    cover,         // the brush's pattern
    invert,        // every bit of every pixel flipped
    frame,         // a one-pixel frame of the brush's pattern just inside the rectangle
};

// Two logical corners, the first and the second as described above.
struct AreaCorners {
    long long x0 = 0;
    long long y0 = 0;
    long long x1 = 0;
    long long y1 = 0;
};

// Applies `operation` to the area of `corners` on `dc`, with `brush` (or the
// DC's brush when null) where the operation uses a pattern. TRUE on success,
// also when nothing was left to change; FALSE with the last error set when
// the DC or brush is not valid or the target cannot be drawn on.
BOOL change_area(HDC dc, const AreaCorners& corners, AreaOperation operation, HBRUSH brush);

}  // namespace kelvo::gdi

#endif
