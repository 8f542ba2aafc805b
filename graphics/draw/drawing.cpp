// The public drawing functions: each reads the current table and forwards its
// arguments to the operation of the same purpose. graph_open and graph_close
// always act on the screen.
#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"

namespace {

// The screen table when it is current. The batch and flush operations exist
// only there: while an off-screen surface is the target they do nothing.
ScreenDrawOps* current_screen_ops() {
    GraphicsContext& context = graphics_context;
    return context.current_ops == &context.screen_ops ? &context.screen_ops : nullptr;
}

}  // namespace

HWND graph_open(int width, int height, int flags) { return graphics_context.screen_ops.graph_open(width, height, flags); }

void graph_close() { graphics_context.screen_ops.graph_close(); }

void read_fill_style(FillStyle& out) { graphics_context.current_ops->read_fill_style(out); }

void set_fill_type(int style, int hatch, const Surface* pattern) {
    graphics_context.current_ops->set_fill_type(style, hatch, pattern);
}

void apply_fill_style(const FillStyle& record) { graphics_context.current_ops->apply_fill_style(record); }

void reset_defaults() { graphics_context.current_ops->reset_defaults(); }

void draw_circle(int x, int y, int radius) { graphics_context.current_ops->draw_circle(x, y, radius); }

void fill_circle(int x, int y, int radius) { graphics_context.current_ops->fill_circle(x, y, radius); }

void start_batch() {
    if (ScreenDrawOps* ops = current_screen_ops()) ops->start_batch();
}

void flush_region(int left, int top, int right, int bottom) {
    if (ScreenDrawOps* ops = current_screen_ops()) ops->flush_region(left, top, right, bottom);
}

void flush_screen() {
    if (ScreenDrawOps* ops = current_screen_ops()) ops->flush_screen();
}

void finish_batch_region(int left, int top, int right, int bottom) {
    if (ScreenDrawOps* ops = current_screen_ops()) ops->finish_batch_region(left, top, right, bottom);
}

void finish_batch() {
    if (ScreenDrawOps* ops = current_screen_ops()) ops->finish_batch();
}
