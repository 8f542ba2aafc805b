/*
 * fill_span: one span of one row covered with a paint, for GDI calls that
 * fill rectangles or scan lines themselves.
 *
 * Limits: x0 > x1 is an empty span; rows and columns outside the canvas' clip
 * are left alone. Depends on span_painter.h.
 */
#include "platform/gdi/raster/raster.h"
#include "platform/gdi/raster/span_painter.h"

namespace kelvo::gdi {

void fill_span(const Canvas& canvas, int y, int x0, int x1, const Paint& paint) {
    // A single span does not repay laying the tile out side by side.
    const SpanPainter painter(canvas, paint, /*repeat_tiles=*/false);
    if (!painter.active() || y < painter.clip().top || y >= painter.clip().bottom) {
        return;
    }
    const ClippedRun run = clip_run(painter.clip(), x0, x1);
    if (!run.empty()) {
        painter.paint(y, run);
    }
}

}  // namespace kelvo::gdi
