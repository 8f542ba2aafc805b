// The public drawing functions: each reads the current table and forwards its
// arguments to the operation of the same purpose. graph_open and graph_close
// always act on the screen.
//
// Each drawing call holds the context lock from reading the table to the end
// of the operation: the table and the target are read under the lock that
// select_draw_target writes them under, and a screen operation that calls
// others (draw_circle swaps the brush and puts it back) is never interleaved
// with another thread's. The lock is re-entrant and every screen operation
// takes it anyway; held while drawing off-screen, it only holds up a repaint.
#include <cstring>

#include "graphics/draw/platform_wide_text.h"
#include "graphics/draw/wrapping.h"
#include "graphics/graphics.h"
#include "graphics/host/context_lock.h"
#include "graphics/host/graphics_context.h"

namespace {

// The screen table when it is current. The batch and flush operations exist
// only there: while an off-screen surface is the target they do nothing.
// The context lock is held.
ScreenDrawOps* current_screen_ops() {
    // Comparing addresses settles which table is current without a cast, and returning screen_ops
    // itself gives callers the ScreenDrawOps type, which alone declares the batch and flush
    // operations. The answer holds only while the caller keeps the lock, so it must not be stored
    // for later.
    GraphicsContext& context = graphics_context;
    return context.current_ops == &context.screen_ops ? &context.screen_ops : nullptr;
}

}  // namespace

// This goes to screen_ops directly instead of current_ops, so an off-screen target does not divert
// it. No lock is taken at this level, unlike in the drawing calls below.
HWND graph_open(int width, int height, int flags) { return graphics_context.screen_ops.graph_open(width, height, flags); }

void graph_close() { graphics_context.screen_ops.graph_close(); }

void read_fill_style(FillStyle& out) {
    // The guard needs its name: an unnamed temporary would be destroyed at the semicolon, before
    // the table is read.
    ContextLock guard;
    graphics_context.current_ops->read_fill_style(out);
}

// The pattern pointer is handed on as it is, null included; which styles need one is for the
// operation to decide.
void set_fill_type(int style, int hatch, const Surface* pattern) {
    ContextLock guard;
    graphics_context.current_ops->set_fill_type(style, hatch, pattern);
}

void apply_fill_style(const FillStyle& record) {
    ContextLock guard;
    graphics_context.current_ops->apply_fill_style(record);
}

void read_line_style(LineStyle& out) {
    ContextLock guard;
    graphics_context.current_ops->read_line_style(out);
}

// The caller's dash array is handed on by pointer, so it must stay readable until the call
// returns. For PS_USERSTYLE the operation copies the dashes into its record.
void set_line_style(DWORD style, int thickness, const DWORD* dashes, DWORD dash_count) {
    ContextLock guard;
    graphics_context.current_ops->set_line_style(style, thickness, dashes, dash_count);
}

void apply_line_style(const LineStyle& record) {
    ContextLock guard;
    graphics_context.current_ops->apply_line_style(record);
}

void reset_defaults() {
    ContextLock guard;
    graphics_context.current_ops->reset_defaults();
}

// The screen table has no draw_circle of its own, so both targets run the surface table's version.
// It reaches the window through the virtual operations it calls.
void draw_circle(int x, int y, int radius) {
    ContextLock guard;
    graphics_context.current_ops->draw_circle(x, y, radius);
}

void fill_circle(int x, int y, int radius) {
    ContextLock guard;
    graphics_context.current_ops->fill_circle(x, y, radius);
}

// The four colour setters share one operation and differ only in the role they pass, so a change
// to how colours are stored or installed belongs in set_color, not here.
void set_line_color(COLORREF color) {
    ContextLock guard;
    graphics_context.current_ops->set_color(ColorRole::line, color);
}

void set_fill_color(COLORREF color) {
    ContextLock guard;
    graphics_context.current_ops->set_color(ColorRole::fill, color);
}

void set_text_color(COLORREF color) {
    ContextLock guard;
    graphics_context.current_ops->set_color(ColorRole::text, color);
}

void set_background_color(COLORREF color) {
    ContextLock guard;
    graphics_context.current_ops->set_color(ColorRole::background, color);
}

COLORREF read_line_color() {
    ContextLock guard;
    // The return value is built before the guard is destroyed, so the colour is still read under
    // the lock.
    return graphics_context.current_ops->read_color(ColorRole::line);
}

COLORREF read_fill_color() {
    ContextLock guard;
    return graphics_context.current_ops->read_color(ColorRole::fill);
}

COLORREF read_text_color() {
    ContextLock guard;
    return graphics_context.current_ops->read_color(ColorRole::text);
}

COLORREF read_background_color() {
    ContextLock guard;
    return graphics_context.current_ops->read_color(ColorRole::background);
}

void put_pixel(int x, int y, COLORREF color) {
    ContextLock guard;
    graphics_context.current_ops->put_pixel(x, y, color);
}

COLORREF get_pixel(int x, int y) {
    ContextLock guard;
    return graphics_context.current_ops->get_pixel(x, y);
}

void set_draw_mode(int mode) {
    ContextLock guard;
    graphics_context.current_ops->set_draw_mode(mode);
}

int read_draw_mode() {
    ContextLock guard;
    return graphics_context.current_ops->read_draw_mode();
}

void move_to(int x, int y) {
    ContextLock guard;
    graphics_context.current_ops->move_to(x, y);
}

// Reading the point and moving it happen under one guard; with two separate calls another thread
// could move the point in between and its move would be lost. From (10, 20), an offset of (5, -3)
// gives (15, 17).
void move_rel(int dx, int dy) {
    ContextLock guard;
    DrawOps& ops = *graphics_context.current_ops;
    const POINT current = ops.read_current_point();
    // A plain signed addition would be undefined when a point near the int limit is moved past it,
    // hence wrapping_add.
    ops.move_to(wrapping_add(current.x, dx), wrapping_add(current.y, dy));
}

POINT read_current_point() {
    ContextLock guard;
    return graphics_context.current_ops->read_current_point();
}

void line_to(int x, int y) {
    ContextLock guard;
    graphics_context.current_ops->line_to(x, y);
}

// Built on line_to, so the end pixel is left out and becomes the current point. From (10, 20), an
// offset of (5, 0) draws towards (15, 20) without that pixel, and the next relative line starts
// there, so chained lines do not draw the joint twice.
void line_rel(int dx, int dy) {
    ContextLock guard;
    DrawOps& ops = *graphics_context.current_ops;
    const POINT current = ops.read_current_point();
    ops.line_to(wrapping_add(current.x, dx), wrapping_add(current.y, dy));
}

// Unlike line_to this neither reads nor moves the current point, so it can be mixed with relative
// lines without disturbing them.
void draw_line(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->draw_line(x1, y1, x2, y2);
}

void draw_polyline(const POINT* points, int count) {
    ContextLock guard;
    graphics_context.current_ops->draw_polyline(points, count);
}

// Both corners belong to the figure: corners (0, 0) and (9, 9) span 10 by 10 pixels, not 9 by 9.
void draw_rectangle(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->draw_rectangle(x1, y1, x2, y2);
}

void fill_rectangle(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->fill_rectangle(x1, y1, x2, y2);
}

void paint_rectangle(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->paint_rectangle(x1, y1, x2, y2);
}

void draw_ellipse(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->draw_ellipse(x1, y1, x2, y2);
}

void fill_ellipse(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->fill_ellipse(x1, y1, x2, y2);
}

void paint_ellipse(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->paint_ellipse(x1, y1, x2, y2);
}

// The screen table overrides only the shared figure step behind the three rounded forms, not the
// forms themselves. The same holds for the polygon and arc families below.
void draw_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    ContextLock guard;
    graphics_context.current_ops->draw_round_rectangle(x1, y1, x2, y2, corner_width, corner_height);
}

void fill_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    ContextLock guard;
    graphics_context.current_ops->fill_round_rectangle(x1, y1, x2, y2, corner_width, corner_height);
}

void paint_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height) {
    ContextLock guard;
    graphics_context.current_ops->paint_round_rectangle(x1, y1, x2, y2, corner_width, corner_height);
}

void draw_polygon(const POINT* points, int count) {
    ContextLock guard;
    graphics_context.current_ops->draw_polygon(points, count);
}

void fill_polygon(const POINT* points, int count, int fill_rule) {
    ContextLock guard;
    graphics_context.current_ops->fill_polygon(points, count, fill_rule);
}

void paint_polygon(const POINT* points, int count, int fill_rule) {
    ContextLock guard;
    graphics_context.current_ops->paint_polygon(points, count, fill_rule);
}

// The figures lie one after another in a single point array: counts of {3, 2} take points 0 to 2
// for the first figure and 3 and 4 for the second. The array must therefore hold at least the sum
// of the counts.
void draw_polylines(const POINT* points, const int* counts, int figure_count) {
    ContextLock guard;
    graphics_context.current_ops->draw_polylines(points, counts, figure_count);
}

void draw_polygons(const POINT* points, const int* counts, int figure_count) {
    ContextLock guard;
    graphics_context.current_ops->draw_polygons(points, counts, figure_count);
}

void fill_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule) {
    ContextLock guard;
    graphics_context.current_ops->fill_polygons(points, counts, figure_count, fill_rule);
}

void paint_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule) {
    ContextLock guard;
    graphics_context.current_ops->paint_polygons(points, counts, figure_count, fill_rule);
}

// Angles are in degrees, and a positive sweep runs counterclockwise. In the box (0, 0)-(100, 100),
// start 0 and sweep 90 give radial points (1048626, 50) and (50, -1048526), which is the upper
// right quarter. A zero or non-finite sweep draws nothing.
void draw_arc(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->draw_arc(x1, y1, x2, y2, start, sweep);
}

// With a sweep of 360 or more either way this becomes the plain ellipse outline, without the two
// radius lines.
void draw_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->draw_pie(x1, y1, x2, y2, start, sweep);
}

void fill_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->fill_pie(x1, y1, x2, y2, start, sweep);
}

// The pen is swapped for the null pen while the slice is drawn, so no outline appears; for a whole
// turn the result is a painted ellipse.
void paint_pie(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->paint_pie(x1, y1, x2, y2, start, sweep);
}

void draw_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->draw_chord(x1, y1, x2, y2, start, sweep);
}

// A negative sweep runs clockwise: start 0 with sweep -90 cuts off the lower right part of the
// ellipse.
void fill_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->fill_chord(x1, y1, x2, y2, start, sweep);
}

void paint_chord(int x1, int y1, int x2, int y2, double start, double sweep) {
    ContextLock guard;
    graphics_context.current_ops->paint_chord(x1, y1, x2, y2, start, sweep);
}

// Counts of 4, 7 or 10 are accepted, each further curve adding three points to the shared end
// point. A count of 5 fails, since (5 - 1) % 3 is 1, and then nothing is drawn, not even the first
// curve; null points also draw nothing.
void draw_bezier(const POINT* points, int count) {
    ContextLock guard;
    graphics_context.current_ops->draw_bezier(points, count);
}

void flood_fill(int x, int y, COLORREF border) {
    ContextLock guard;
    graphics_context.current_ops->flood_fill(x, y, border);
}

// No colour is passed because the one already at (x, y) picks the region, whereas flood_fill stops
// at a given border colour.
void flood_fill_matching(int x, int y) {
    ContextLock guard;
    graphics_context.current_ops->flood_fill_matching(x, y);
}

void clear_rectangle(int x1, int y1, int x2, int y2) {
    ContextLock guard;
    graphics_context.current_ops->clear_rectangle(x1, y1, x2, y2);
}

void clear_target() {
    ContextLock guard;
    graphics_context.current_ops->clear_target();
}

void read_font_style(FontStyle& out) {
    ContextLock guard;
    graphics_context.current_ops->read_font_style(out);
}

void apply_font_style(const FontStyle& record) {
    ContextLock guard;
    graphics_context.current_ops->apply_font_style(record);
}

// Changes a few fields of the current font style and applies the record once. A null face keeps
// the present face name.
void set_font(const char* face, int height, int weight, bool italic) {
    ContextLock guard;
    DrawOps& ops = *graphics_context.current_ops;
    FontStyle style;
    // Starting from the current record keeps the fields that have no parameter here; a fresh
    // FontStyle would lose them.
    ops.read_font_style(style);
    if (face) {
        // A name too long for the platform's font record names no face it has.
        const std::size_t length = std::strlen(face);
        // An array of n bytes holds n - 1 characters and the terminating zero, so a length of n is
        // already too long. Returning here also drops the new height, weight and italic: the font
        // stays entirely as it was.
        if (length >= sizeof style.face) return;
        // The extra byte is the terminating zero. Without it, writing Sans over Roman would leave
        // Sansn.
        std::memcpy(style.face, face, length + 1);
    }
    style.height = height;
    style.weight = weight;
    style.italic = italic;
    ops.apply_font_style(style);
}

void read_font_metrics(FontMetrics& out) {
    ContextLock guard;
    graphics_context.current_ops->read_font_metrics(out);
}

void set_text_align(UINT flags) {
    ContextLock guard;
    graphics_context.current_ops->set_text_align(flags);
}

UINT read_text_align() {
    ContextLock guard;
    return graphics_context.current_ops->read_text_align();
}

void set_background_mode(int mode) {
    ContextLock guard;
    graphics_context.current_ops->set_background_mode(mode);
}

int read_background_mode() {
    ContextLock guard;
    return graphics_context.current_ops->read_background_mode();
}

void set_text_spacing(int extra) {
    ContextLock guard;
    graphics_context.current_ops->set_text_spacing(extra);
}

int read_text_spacing() {
    ContextLock guard;
    return graphics_context.current_ops->read_text_spacing();
}

void draw_text(int x, int y, const char* text, int length) {
    ContextLock guard;
    graphics_context.current_ops->draw_text(x, y, text, length);
}

void draw_text_wide(int x, int y, const wchar_t* text, int length) {
    // The conversion runs before the lock is taken, so other threads are not held up by it.
    // Because wide is declared first it is destroyed last, and its text outlives the whole
    // operation.
    const PlatformWideText wide(text, length);
    ContextLock guard;
    // The converted length goes along with the converted text, as the caller's length counts
    // wchar_t units. Where wchar_t has 32 bits, a character above U+FFFF is one unit there but two
    // in UTF-16.
    graphics_context.current_ops->draw_text_wide(x, y, wide.text(), wide.length());
}

SIZE measure_text(const char* text, int length) {
    ContextLock guard;
    return graphics_context.current_ops->measure_text(text, length);
}

SIZE measure_text_wide(const wchar_t* text, int length) {
    const PlatformWideText wide(text, length);
    ContextLock guard;
    return graphics_context.current_ops->measure_text_wide(wide.text(), wide.length());
}

int draw_text_in_box(RECT& box, const char* text, int length, UINT format) {
    ContextLock guard;
    // The box is passed by reference all the way down, so with DT_CALCRECT the caller's own
    // rectangle is changed to fit the text.
    return graphics_context.current_ops->draw_text_in_box(box, text, length, format);
}

int draw_text_in_box_wide(RECT& box, const wchar_t* text, int length, UINT format) {
    const PlatformWideText wide(text, length);
    ContextLock guard;
    return graphics_context.current_ops->draw_text_in_box_wide(box, wide.text(), wide.length(), format);
}

void start_batch() {
    ContextLock guard;
    // The check and the call share one guard, so the target cannot change between them. A call
    // made while drawing off-screen is dropped, not remembered: selecting the screen later does
    // not start the batch.
    if (ScreenDrawOps* ops = current_screen_ops()) ops->start_batch();
}

void flush_region(int left, int top, int right, int bottom) {
    ContextLock guard;
    if (ScreenDrawOps* ops = current_screen_ops()) ops->flush_region(left, top, right, bottom);
}

void flush_screen() {
    ContextLock guard;
    if (ScreenDrawOps* ops = current_screen_ops()) ops->flush_screen();
}

void finish_batch_region(int left, int top, int right, int bottom) {
    ContextLock guard;
    if (ScreenDrawOps* ops = current_screen_ops()) ops->finish_batch_region(left, top, right, bottom);
}

void finish_batch() {
    ContextLock guard;
    // With an off-screen target this does not end a batch started on the screen; the screen has to
    // be the current target again first.
    if (ScreenDrawOps* ops = current_screen_ops()) ops->finish_batch();
}

void put_surface(int x, int y, const Surface& source, DWORD raster_op) {
    ContextLock guard;
    // The whole source is a block from its corner (0, 0): a 64 by 48 surface passes 0, 0, 64, 48.
    // Its size is read under the lock, together with the drawing that uses it.
    graphics_context.current_ops->put_surface(x, y, source, 0, 0, source.width, source.height, raster_op);
}

void put_surface_part(int x, int y, const Surface& source, int source_x, int source_y, int width, int height,
                      DWORD raster_op) {
    ContextLock guard;
    graphics_context.current_ops->put_surface(x, y, source, source_x, source_y, width, height, raster_op);
}

void stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op) {
    ContextLock guard;
    graphics_context.current_ops->stretch_surface(x1, y1, x2, y2, source, raster_op);
}

bool read_surface(Surface& destination, int x1, int y1, int x2, int y2) {
    ContextLock guard;
    // The result must be checked: false means destination could not take the rectangle's size.
    return graphics_context.current_ops->read_surface(destination, x1, y1, x2, y2);
}
