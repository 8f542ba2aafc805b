// The tables of drawing operations. Every public drawing call dispatches
// through the current table: the surface table draws into the target
// surface's memory DC; the screen table draws into the window surface and,
// unless batch drawing is on, straight onto the window as well. Within a
// table, operations call one another through the table itself.
#ifndef KELVO_GRAPHICS_DRAW_DRAW_OPS_H
#define KELVO_GRAPHICS_DRAW_DRAW_OPS_H

#include "graphics/draw/color.h"
#include "graphics/draw/fill_style.h"
#include "graphics/draw/font_metrics.h"
#include "graphics/draw/font_style.h"
#include "graphics/draw/line_style.h"
#include "graphics/platform.h"

class Surface;

// Which figure an arc operation draws.
enum class ArcShape { arc, pie, chord };

class SurfaceDrawOps {
public:
    virtual ~SurfaceDrawOps();
    // `out` becomes a copy of the current surface's fill style.
    virtual void read_fill_style(FillStyle& out);
    // Stores a fill style in the current surface and installs its brush.
    virtual void set_fill_type(int style, int hatch, const Surface* pattern);
    // Makes `record` the current surface's fill style and installs a brush for it.
    virtual void apply_fill_style(const FillStyle& record);
    // `out` becomes a copy of the current surface's line style.
    virtual void read_line_style(LineStyle& out);
    // Builds a line style record (dashes copied for PS_USERSTYLE) and applies it.
    virtual void set_line_style(DWORD style, int thickness, const DWORD* dashes, DWORD dash_count);
    // Makes `record` the current surface's line style and installs a pen for it.
    virtual void apply_line_style(const LineStyle& record);
    // Puts the current surface's drawing state back to the defaults.
    virtual void reset_defaults();
    // The outline of a circle with the current pen; the interior is left as it is.
    virtual void draw_circle(int x, int y, int radius);
    // A circle outlined with the current pen and filled with the current brush.
    virtual void fill_circle(int x, int y, int radius);
    // Sets one pixel of the current surface; a point off it is left alone.
    virtual void put_pixel(int x, int y, COLORREF color);
    // The colour of one pixel of the current surface, or CLR_INVALID off it.
    virtual COLORREF get_pixel(int x, int y);
    // Stores one of the current surface's colours and puts it into its DC at
    // once: a new pen or brush, or the DC's text or background colour.
    virtual void set_color(ColorRole role, COLORREF color);
    virtual COLORREF read_color(ColorRole role);
    // Stores the current surface's draw mode (an R2_ code) and puts it into
    // its DC; a mode the platform refuses changes nothing.
    virtual void set_draw_mode(int mode);
    virtual int read_draw_mode();
    // Makes (x, y) the current surface's current point.
    virtual void move_to(int x, int y);
    virtual POINT read_current_point();
    // A line from the current point to (x, y), leaving out (x, y), which becomes the current point.
    virtual void line_to(int x, int y);
    // A line with both ends drawn; the current point stays.
    virtual void draw_line(int x1, int y1, int x2, int y2);
    // Lines through the points in turn, leaving out the last; the current point stays.
    virtual void draw_polyline(const POINT* points, int count);
    // Rectangles with both corners included: the outline with the pen; outlined
    // and filled with the brush; filled with the brush, no outline.
    virtual void draw_rectangle(int x1, int y1, int x2, int y2);
    virtual void fill_rectangle(int x1, int y1, int x2, int y2);
    virtual void paint_rectangle(int x1, int y1, int x2, int y2);
    // Ellipses in a box with both corners included, in the same three ways.
    virtual void draw_ellipse(int x1, int y1, int x2, int y2);
    virtual void fill_ellipse(int x1, int y1, int x2, int y2);
    virtual void paint_ellipse(int x1, int y1, int x2, int y2);
    // The fill style over the region around (x, y) that `border` bounds, or
    // over the region of the colour at (x, y).
    virtual void flood_fill(int x, int y, COLORREF border);
    virtual void flood_fill_matching(int x, int y);
    // The background colour over a rectangle (both corners included), or over the whole surface.
    virtual void clear_rectangle(int x1, int y1, int x2, int y2);
    virtual void clear_target();
    // Rounded rectangles, corners both included, in the three ways.
    virtual void draw_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
    virtual void fill_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
    virtual void paint_round_rectangle(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
    // Closed polygons, and several polylines or polygons at once (counts[i]
    // points each); a polygon's interior by `fill_rule` (ALTERNATE or WINDING).
    virtual void draw_polygon(const POINT* points, int count);
    virtual void fill_polygon(const POINT* points, int count, int fill_rule);
    virtual void paint_polygon(const POINT* points, int count, int fill_rule);
    virtual void draw_polylines(const POINT* points, const int* counts, int figure_count);
    virtual void draw_polygons(const POINT* points, const int* counts, int figure_count);
    virtual void fill_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule);
    virtual void paint_polygons(const POINT* points, const int* counts, int figure_count, int fill_rule);
    // Arcs, pie slices and chords of the ellipse in a box, by angles in degrees.
    virtual void draw_arc(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void draw_pie(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void fill_pie(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void paint_pie(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void draw_chord(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void fill_chord(int x1, int y1, int x2, int y2, double start, double sweep);
    virtual void paint_chord(int x1, int y1, int x2, int y2, double start, double sweep);
    // Cubic Bézier curves through 1 + 3n points.
    virtual void draw_bezier(const POINT* points, int count);
    // `out` becomes a copy of the current surface's font style.
    virtual void read_font_style(FontStyle& out);
    // Makes `record` the current surface's font style and selects a font for it.
    virtual void apply_font_style(const FontStyle& record);
    // Store a text setting of the current surface and put it into its DC; a
    // value the platform refuses changes nothing.
    virtual void set_text_align(UINT flags);
    virtual UINT read_text_align();
    virtual void set_background_mode(int mode);
    virtual int read_background_mode();
    virtual void set_text_spacing(int extra);
    virtual int read_text_spacing();
    // Text at (x, y), or at the current point which it then moves past the
    // text when the alignment has TA_UPDATECP; `length` units of `text`
    // (negative: up to its terminating zero). Null text draws nothing. The
    // wide form takes the platform's UTF-16.
    virtual void draw_text(int x, int y, const char* text, int length);
    virtual void draw_text_wide(int x, int y, const WCHAR* text, int length);
    // The size of the text's cell in the current font; zero for null text.
    virtual SIZE measure_text(const char* text, int length);
    virtual SIZE measure_text_wide(const WCHAR* text, int length);
    // Text laid out in `box` by DT_ flags; with DT_CALCRECT only measured,
    // `box` made to fit it. The height of the text, or 0 when nothing was done.
    virtual int draw_text_in_box(RECT& box, const char* text, int length, UINT format);
    virtual int draw_text_in_box_wide(RECT& box, const WCHAR* text, int length, UINT format);
    // The current surface's font figures; all zero when the platform gives none.
    virtual void read_font_metrics(FontMetrics& out);
    // A width x height block of `source` from (source_x, source_y) onto the
    // current surface at (x, y), by a ternary raster operation (SRCCOPY, ...).
    virtual void put_surface(int x, int y, const Surface& source, int source_x, int source_y, int width, int height,
                             DWORD raster_op);
    // All of `source` stretched or shrunk into a rectangle (both corners
    // included, in either order), pixels repeated or dropped, by a raster operation.
    virtual void stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op);
    // The current surface's pixels in a rectangle (both corners included, in
    // either order) become `destination`'s size and pixels; false when it
    // cannot take that size.
    virtual bool read_surface(Surface& destination, int x1, int y1, int x2, int y2);

protected:
    // Puts the current surface's colour for `role` into `dc`; false when the
    // platform refuses (a pen or brush it cannot make).
    static bool install_color(HDC dc, ColorRole role);
    // The line operations on one DC; `current` is the current point.
    static void line_to_on(HDC dc, POINT current, int x, int y);
    static void draw_line_on(HDC dc, int x1, int y1, int x2, int y2);
    static void draw_polyline_on(HDC dc, const POINT* points, int count);
    static void draw_rectangle_on(HDC dc, int x1, int y1, int x2, int y2);
    static void fill_rectangle_on(HDC dc, int x1, int y1, int x2, int y2);
    static void paint_rectangle_on(HDC dc, int x1, int y1, int x2, int y2);
    static void clear_rectangle_on(HDC dc, int x1, int y1, int x2, int y2);
    static void draw_ellipse_on(HDC dc, int x1, int y1, int x2, int y2);
    static void fill_ellipse_on(HDC dc, int x1, int y1, int x2, int y2);
    static void paint_ellipse_on(HDC dc, int x1, int y1, int x2, int y2);
    // The flood fills on one DC; false when nothing was filled.
    static bool flood_fill_on(HDC dc, int x, int y, COLORREF border);
    static bool flood_fill_matching_on(HDC dc, int x, int y);
    // Every pixel of `surface` in its background colour, straight into its memory.
    static void clear_pixels(Surface& surface);
    // The figures behind the operations above, each drawn in one of the
    // three ways: a `brush` of false draws the outline only, a `pen` of false
    // the interior only. On the current target; then on one DC.
    virtual void round_rectangle_figure(int x1, int y1, int x2, int y2, int corner_width, int corner_height, bool pen,
                                        bool brush);
    virtual void polygon_figures(const POINT* points, const int* counts, int figure_count, int fill_rule, bool pen,
                                 bool brush);
    virtual void arc_figure(ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep, bool pen,
                            bool brush);
    static void round_rectangle_on(HDC dc, int x1, int y1, int x2, int y2, int corner_width, int corner_height,
                                   bool pen, bool brush);
    static void polygons_on(HDC dc, const POINT* points, const int* counts, int figure_count, int fill_rule,
                            bool pen, bool brush);
    static void draw_polylines_on(HDC dc, const POINT* points, const int* counts, int figure_count);
    static void arc_on(HDC dc, ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep, bool pen,
                       bool brush);
    static void draw_bezier_on(HDC dc, const POINT* points, int count);
    static void put_surface_on(HDC dc, int x, int y, const Surface& source, int source_x, int source_y, int width,
                               int height, DWORD raster_op);
    static void stretch_surface_on(HDC dc, int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op);
};

class ScreenDrawOps : public SurfaceDrawOps {
public:
    ~ScreenDrawOps() override;
    void apply_fill_style(const FillStyle& record) override;
    void apply_line_style(const LineStyle& record) override;
    void fill_circle(int x, int y, int radius) override;
    void put_pixel(int x, int y, COLORREF color) override;
    COLORREF get_pixel(int x, int y) override;
    void set_color(ColorRole role, COLORREF color) override;
    void set_draw_mode(int mode) override;
    void line_to(int x, int y) override;
    void draw_line(int x1, int y1, int x2, int y2) override;
    void draw_polyline(const POINT* points, int count) override;
    void draw_rectangle(int x1, int y1, int x2, int y2) override;
    void fill_rectangle(int x1, int y1, int x2, int y2) override;
    void paint_rectangle(int x1, int y1, int x2, int y2) override;
    void draw_ellipse(int x1, int y1, int x2, int y2) override;
    void fill_ellipse(int x1, int y1, int x2, int y2) override;
    void paint_ellipse(int x1, int y1, int x2, int y2) override;
    void flood_fill(int x, int y, COLORREF border) override;
    void flood_fill_matching(int x, int y) override;
    void clear_rectangle(int x1, int y1, int x2, int y2) override;
    void clear_target() override;
    void draw_polylines(const POINT* points, const int* counts, int figure_count) override;
    void draw_bezier(const POINT* points, int count) override;
    void apply_font_style(const FontStyle& record) override;
    void set_text_align(UINT flags) override;
    void set_background_mode(int mode) override;
    void set_text_spacing(int extra) override;
    void draw_text(int x, int y, const char* text, int length) override;
    void draw_text_wide(int x, int y, const WCHAR* text, int length) override;
    int draw_text_in_box(RECT& box, const char* text, int length, UINT format) override;
    int draw_text_in_box_wide(RECT& box, const WCHAR* text, int length, UINT format) override;
    void put_surface(int x, int y, const Surface& source, int source_x, int source_y, int width, int height,
                     DWORD raster_op) override;
    void stretch_surface(int x1, int y1, int x2, int y2, const Surface& source, DWORD raster_op) override;
    virtual HWND graph_open(int width, int height, int flags);
    virtual void graph_close();
    // From here screen drawing goes to the window surface only, until a finishing flush.
    virtual void start_batch();
    // Copies a rectangle (both corners included, in drawing coordinates) onto the window.
    virtual void flush_region(int left, int top, int right, int bottom);
    virtual void flush_screen();
    virtual void finish_batch_region(int left, int top, int right, int bottom);
    virtual void finish_batch();

protected:
    void round_rectangle_figure(int x1, int y1, int x2, int y2, int corner_width, int corner_height, bool pen,
                                bool brush) override;
    void polygon_figures(const POINT* points, const int* counts, int figure_count, int fill_rule, bool pen,
                         bool brush) override;
    void arc_figure(ArcShape shape, int x1, int y1, int x2, int y2, double start, double sweep, bool pen,
                    bool brush) override;
    // Runs `draw` on the window surface's DC and, unless batch drawing is on,
    // on the window's, under the context lock: one screen drawing.
    template <class Draw>
    static void draw_on_screen(Draw&& draw);
};

// The table as the public drawing functions see it: either of the two.
using DrawOps = SurfaceDrawOps;

#endif
