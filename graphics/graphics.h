// kelvo: a graphics window for console programs.
//
// This is the one header a program includes. graph_open enters graphics mode:
// a window at the console's place, backed by an off-screen 32-bit surface that
// every screen drawing also goes to and from which the window repaints. Key
// presses in the window reach the console; mouse messages are queued.
//
// No drawing call reports an error, and none crashes on a misuse; the
// image-file calls and read_surface say whether they succeeded and leave the
// reason in the platform's last error (GetLastError), which describe_error
// puts into words. With no window
// (before the first graph_open, after a graph_open that returned null, after
// graph_close) the screen is still the target: drawing then reaches only the
// window surface, which has no size before the first window and which the
// next graph_open clears; the drawing state it sets, batch drawing included,
// is reset there too.
// A style call that can build no brush is ignored whole.
//
// Threads: graph_open, graph_close and the drawing calls on the screen may
// come from several threads at once; each drawing call completes as a whole
// before another begins. select_draw_target, and drawing while an off-screen
// surface is the target, belong to one thread: the surface is that thread's.
// The mouse queue has one reading thread.
#ifndef KELVO_GRAPHICS_GRAPHICS_H
#define KELVO_GRAPHICS_GRAPHICS_H

#include <cstdint>

#include "graphics/draw/color.h"
#include "graphics/draw/fill_style.h"
#include "graphics/draw/font_metrics.h"
#include "graphics/draw/font_style.h"
#include "graphics/draw/line_style.h"
#include "graphics/draw/surface.h"
#include "graphics/host/graphics_mode.h"
#include "graphics/host/mouse_queue.h"
#include "graphics/platform.h"

// Graphics mode. graph_open returns the window (null when none could be made);
// graph_close does nothing when no window is open. graph_open first closes a
// window that is open. A size of zero or less, or one whose surface the
// platform cannot hold, gives null and no window; the console is left as it
// was found (shown, Ctrl+C handled as before, no console allocated for
// GRAPH_CONSOLE_VISIBLE). Flag bits other than the GRAPH_ ones are ignored.
HWND graph_open(int width, int height, int flags);
void graph_close();

// Drawing on the current target (the screen after graph_open, or the surface
// chosen with select_draw_target; a surface destroyed while it is the target
// leaves the screen as the target). Any coordinates and radii are taken: what
// falls outside the target is clipped away.
void draw_circle(int x, int y, int radius);
void fill_circle(int x, int y, int radius);
// One pixel of the current target: put_pixel sets (x, y) to `color` (an RGB
// value) and get_pixel reads it (on the screen, from the window surface). A
// point off the target is left alone, and get_pixel gives CLR_INVALID there.
void put_pixel(int x, int y, COLORREF color);
COLORREF get_pixel(int x, int y);
// The draw mode: how what the figures draw meets the pixels already there,
// one of the sixteen R2_ binary raster operations (R2_COPYPEN replaces them,
// R2_XORPEN inverts where drawn so that the same drawing twice undoes itself,
// R2_NOT inverts the pixels below whatever the colour, ...). Lines, figures,
// flood fills and put_pixel follow it; clear_rectangle and clear_target do
// not. A code outside R2_BLACK..R2_WHITE changes nothing; reset_defaults puts
// R2_COPYPEN back.
void set_draw_mode(int mode);
int read_draw_mode();
// Lines, in the line colour and style. Each target has a current point,
// (0, 0) until moved and after reset_defaults. line_to draws from it to
// (x, y), which becomes the current point, and leaves (x, y) itself out, so
// that lines drawn one after another cover each joining point once (it
// matters when drawing inverts what is there); line_rel and move_rel are
// relative to the current point. draw_line draws both ends, and
// draw_polyline draws through `count` points in turn leaving out the last
// (a closed outline, its last point repeating the first, covers every point
// once); neither moves the current point. Fewer than two points, or none,
// draw nothing.
void move_to(int x, int y);
void move_rel(int dx, int dy);
POINT read_current_point();
void line_to(int x, int y);
void line_rel(int dx, int dy);
void draw_line(int x1, int y1, int x2, int y2);
void draw_polyline(const POINT* points, int count);
// Rectangles between two corners, both included, given in either order:
// draw_rectangle outlines with the line colour and style, fill_rectangle
// outlines and fills with the fill style, paint_rectangle fills without an
// outline (its interior reaches the corners).
void draw_rectangle(int x1, int y1, int x2, int y2);
void fill_rectangle(int x1, int y1, int x2, int y2);
void paint_rectangle(int x1, int y1, int x2, int y2);
// The ellipse that fits a box with both corners included, given in either
// order, drawn in the same three ways. A box of one row or column draws as
// that line (and paint_ellipse, having no outline, draws nothing of it).
void draw_ellipse(int x1, int y1, int x2, int y2);
void fill_ellipse(int x1, int y1, int x2, int y2);
void paint_ellipse(int x1, int y1, int x2, int y2);
// Rounded rectangles: the rectangle between two corners (both included,
// given in either order) with each corner rounded by a quarter of the ellipse
// that fits a corner_width x corner_height box (held within the rectangle),
// drawn in the same three ways; paint_round_rectangle's interior stops where
// the outline would begin. A box of one row or column draws as that line
// (paint_round_rectangle draws nothing of it).
void draw_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
void fill_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
void paint_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
// Polygons through `count` points, closed back to the first. draw_polygon
// outlines; fill_polygon outlines and fills; paint_polygon fills without an
// outline. `fill_rule` says which points are inside: ALTERNATE (even-odd: an
// odd number of edges crossed on the way out) or WINDING (nonzero: the
// outline winds round them). Fewer than two points, or an unknown rule, draw
// nothing.
void draw_polygon(const POINT* points, int count);
void fill_polygon(const POINT* points, int count, int fill_rule);
void paint_polygon(const POINT* points, int count, int fill_rule);
// Several polylines or polygons in one call: `points` holds them one after
// another, counts[i] points for the i-th of `figure_count`. The polygons are
// filled as one area by the rule, so one inside another makes a hole under
// ALTERNATE. A count below two, or a total beyond an int, draws nothing.
void draw_polylines(const POINT* points, const int* counts, int figure_count);
void draw_polygons(const POINT* points, const int* counts, int figure_count);
void fill_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule);
void paint_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule);
// Arcs of the ellipse that fits a box (both corners included, in either
// order), from the angle `start` through `sweep` degrees. Angles are as seen
// on the target, where y points down: 0 points right (+x), 90 up (-y), and a
// positive sweep turns counterclockwise, from right towards up; a negative
// one clockwise. A sweep of 360 or more either way is the whole ellipse; a
// sweep of 0, or an angle that is not a finite number, draws nothing.
// draw_arc draws the curve; a pie slice adds the two radii to its ends, a
// chord the straight line between them; each in the same three ways.
void draw_arc(int x1, int y1, int x2, int y2, double start, double sweep);
void draw_pie(int x1, int y1, int x2, int y2, double start, double sweep);
void fill_pie(int x1, int y1, int x2, int y2, double start, double sweep);
void paint_pie(int x1, int y1, int x2, int y2, double start, double sweep);
void draw_chord(int x1, int y1, int x2, int y2, double start, double sweep);
void fill_chord(int x1, int y1, int x2, int y2, double start, double sweep);
void paint_chord(int x1, int y1, int x2, int y2, double start, double sweep);
// Cubic Bézier curves through `count` points: a start point, then for each
// curve two control points and its end point (count is 1 + 3n; any other
// count draws nothing). Each curve starts where the one before ends; the end
// points are on the curve, the control points pull it towards them.
void draw_bezier(const POINT* points, int count);
// Area fills with the fill style: flood_fill covers the region around (x, y)
// up to pixels of the colour `border`; flood_fill_matching covers the region
// of the colour found at (x, y). Regions join through the sides of pixels,
// not their corners. A point off the target, or on the border colour, fills
// nothing. On the screen the region is what the window surface shows.
void flood_fill(int x, int y, COLORREF border);
void flood_fill_matching(int x, int y);
// The background colour over a rectangle (both corners included), or over the
// whole target; on the screen, batch drawing holds the window back as usual.
void clear_rectangle(int x1, int y1, int x2, int y2);
void clear_target();
// The target's fill style; the defaults (BS_SOLID, no pattern) until one is set.
void read_fill_style(FillStyle& out);
// style: BS_SOLID, BS_NULL, BS_HATCHED (with an HS_ hatch), BS_PATTERN or
// BS_DIBPATTERN (with a pattern surface; null keeps the pattern the style
// already has). A call that can build no brush (another style, a hatch
// outside HS_HORIZONTAL..HS_DIAGCROSS, no pattern or one without pixels)
// changes nothing.
void set_fill_type(int style, int hatch, const Surface* pattern);
// Makes `record` the fill style; a record that can build no brush changes nothing.
void apply_fill_style(const FillStyle& record);
// The target's line style; PS_SOLID, one pixel wide until one is set.
void read_line_style(LineStyle& out);
// style: a pen style (PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT,
// PS_NULL, PS_INSIDEFRAME, PS_ALTERNATE, or PS_USERSTYLE with 1 to 16 dash and
// gap lengths in `dashes`, not all zero), or-ed with an end cap
// (PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT) and a join
// (PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER) for lines wider than one
// pixel. A thickness of one or less draws one-pixel lines, whose dashes are
// pixels long; wider lines scale their dashes with their width. A style that
// can build no pen changes nothing.
void set_line_style(DWORD style, int thickness, const DWORD* dashes, DWORD dash_count);
// Makes `record` the line style; a record that can build no pen changes nothing.
void apply_line_style(const LineStyle& record);
// The target's colours (RGB values): lines, fills (a solid fill and a hatch's
// lines), text, and the background (a hatch's gaps and text's cell in the
// opaque background mode). A monochrome pattern is drawn in the text and background colours.
// A change holds for the drawing that follows; reset_defaults puts back white
// lines, fills and text on a black background.
void set_line_color(COLORREF color);
void set_fill_color(COLORREF color);
void set_text_color(COLORREF color);
void set_background_color(COLORREF color);
COLORREF read_line_color();
COLORREF read_fill_color();
COLORREF read_text_color();
COLORREF read_background_color();
// The background mode: OPAQUE fills the cell behind text, and the gaps of
// hatches and of dashed one-pixel lines, with the background colour;
// TRANSPARENT leaves what is there. Another value changes nothing;
// reset_defaults puts OPAQUE back.
void set_background_mode(int mode);
int read_background_mode();
void reset_defaults();

// Text, in the text colour on the background mode's cell, in the target's
// font. draw_text draws `length` characters of `text` (a negative length: up
// to its terminating zero; null text draws nothing) placed at (x, y) by the
// text alignment. Narrow text is in the program's code page (UTF-8 on POSIX);
// wide text is UTF-16 on Windows and UTF-32 on POSIX, where a value that is
// no code point shows as U+FFFD, and its length counts wchar_t units.
void draw_text(int x, int y, const char* text, int length = -1);
void draw_text_wide(int x, int y, const wchar_t* text, int length = -1);
// The width and height of the cell the text would take in the target's font,
// text spacing included; no window is needed. Null text measures 0 x 0.
SIZE measure_text(const char* text, int length = -1);
SIZE measure_text_wide(const wchar_t* text, int length = -1);
// Text laid out in `box` by DT_ flags (DT_LEFT, DT_CENTER, DT_RIGHT; DT_TOP,
// DT_VCENTER, DT_BOTTOM with DT_SINGLELINE; DT_WORDBREAK to break lines
// between words; DT_END_ELLIPSIS; DT_NOCLIP; DT_EXPANDTABS ...), as the
// platform's DrawText lays it out; DT_MODIFYSTRING is ignored, the text is
// never written to. With DT_CALCRECT nothing is drawn: `box` is made to fit
// the text instead (its width kept with DT_WORDBREAK). Gives the text's
// height, or 0 for null text or when the platform fails.
int draw_text_in_box(RECT& box, const char* text, int length, UINT format);
int draw_text_in_box_wide(RECT& box, const wchar_t* text, int length, UINT format);
// The target's font: "System" at height 16 until one is set. apply_font_style
// makes `record` the font style; a record the platform can make no font of
// (see FontStyle) changes nothing. set_font is the short form: the face (null
// keeps the face; a name over 31 characters changes nothing), the height in
// pixels, the weight (FW_NORMAL, FW_BOLD, ...) and italics; the rest of the
// style (width, underline, strike-out, angle, smoothing) stays as it is.
void read_font_style(FontStyle& out);
void apply_font_style(const FontStyle& record);
void set_font(const char* face, int height, int weight = FW_NORMAL, bool italic = false);
// The figures of the target's font, in pixels (all zero if the platform gives none).
void read_font_metrics(FontMetrics& out);
// Where text stands on its point: TA_LEFT, TA_CENTER or TA_RIGHT of it, or-ed
// with TA_TOP, TA_BASELINE or TA_BOTTOM; with TA_UPDATECP the point is the
// current point, and the text moves it on past itself (x and y are then not
// used). Any other bits, or two values of one field, change nothing;
// reset_defaults puts TA_LEFT | TA_TOP back.
void set_text_align(UINT flags);
UINT read_text_align();
// Extra pixels after each character (negative ones bring them closer); 0
// after reset_defaults.
void set_text_spacing(int extra);
int read_text_spacing();

// Surfaces on the current target. put_surface copies all of `source` with its
// top left corner at (x, y); put_surface_part the width x height block of it
// from (source_x, source_y). `raster_op` is how its pixels meet those already
// there: any of the 256 ternary raster operations: SRCCOPY replaces them,
// SRCAND ands, SRCPAINT ors, SRCINVERT xors (twice undoes itself),
// NOTSRCCOPY copies inverted, ... (those with a pattern use the fill style).
// stretch_surface draws all of `source` into the rectangle between two
// corners (both included, in either order), pixels repeated or dropped. A
// source without pixels draws nothing; the source may be the target itself.
void put_surface(int x, int y, const Surface& source, DWORD raster_op = SRCCOPY);
void put_surface_part(int x, int y, const Surface& source, int source_x, int source_y, int width, int height,
                      DWORD raster_op = SRCCOPY);
void stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op = SRCCOPY);
// The target's pixels between two corners (both included, in either order;
// what lies off the target reads black) become `destination`'s size and
// pixels, its drawing state kept. False, `destination` untouched, when it
// cannot take that size (ERROR_NOT_ENOUGH_MEMORY: also for more than 256 MiB
// of pixels). On the screen the pixels are the window surface's.
bool read_surface(Surface& destination, int x1, int y1, int x2, int y2);

// Image files. load_image reads a BMP, PNG, JPEG or GIF file (the first frame,
// on the file's logical screen) into `destination`, which takes the image's
// size, or width x height when they are given, the image then scaled with
// averaging (a zero side follows the other by the image's aspect ratio).
// Pixels are 0xAARRGGBB words: an image's transparency is kept in the top byte
// (0xFF opaque) with the colours premultiplied by it, so a transparent pixel
// puts as black. A narrow path is UTF-8 on POSIX and in the program's code
// page on Windows; a wide one is wchar_t text. On a failure the call returns
// false, `destination` is as it was, and the last error says why:
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED;
// ERROR_INVALID_DATA for a file of an unknown format, truncated or corrupt;
// ERROR_NOT_SUPPORTED for a format feature not handled (run-length BMPs);
// ERROR_NOT_ENOUGH_MEMORY for an image over 256 MiB of 32-bit pixels (refused
// before anything is decoded) or a lack of memory; ERROR_INVALID_PARAMETER
// for a null path or a negative size.
bool load_image(Surface& destination, const char* path, int width = 0, int height = 0);
bool load_image_wide(Surface& destination, const wchar_t* path, int width = 0, int height = 0);
// The formats surfaces are saved in: both store opaque 24-bit colour (the top
// byte of each pixel is not saved).
enum ImageFileFormat { IMAGE_BMP = 1, IMAGE_PNG = 2 };
// Saves a surface, or the screen (the window surface, which keeps the last
// window's pixels after graph_close), creating or replacing the file. False
// with the last error set on a failure (a surface without pixels, or an
// unknown format: ERROR_INVALID_PARAMETER), and no partial file left.
bool save_surface(const Surface& source, const char* path, ImageFileFormat format);
bool save_surface_wide(const Surface& source, const wchar_t* path, ImageFileFormat format);
bool save_screen(const char* path, ImageFileFormat format);
bool save_screen_wide(const wchar_t* path, ImageFileFormat format);
// A sentence for an error code the image calls leave; "Unknown error." for others. Never null.
const char* describe_error(DWORD code);

// Batch drawing on the screen: between start_batch and a finishing call,
// screen drawing goes to the window surface only. They do nothing while an
// off-screen surface is the target, and the flushes nothing while no window
// is open. A region is in drawing coordinates, both corners included; any
// region is taken, and what falls outside the window is clipped away.
void start_batch();
void flush_region(int left, int top, int right, int bottom);
void flush_screen();
void finish_batch_region(int left, int top, int right, int bottom);
void finish_batch();

// The mouse queue: up to 63 mouse messages of the graphics window.
bool mouse_event_pending();
// The oldest queued event, waiting for one when none is queued while a window
// is open; with no window and none queued, an empty event (all zero) at once.
// A wait that graph_close (on another thread) ends gives the empty event too.
MouseEvent read_mouse_event();
// The oldest queued event into `out`, taken from the queue, and true; false
// and an empty event when none is queued. Never waits: for a game loop.
bool poll_mouse_event(MouseEvent& out);
void flush_mouse_events();

#endif
