/*
 * The yardstick for draw_bench on the real platform (a Windows build, run
 * under Wine or on Windows): the same pairs of GDI calls that the screen
 * drawing operations make, timed with QueryPerformanceCounter in a real
 * graphics window: Ellipse with the null brush into the window surface's
 * memory DC and into the window's DC (draw_circle's drawing), and the same
 * with the solid brush (fill_circle's). Prints microseconds per pair, the
 * median of 15 batches of 200 pairs, and the same for draw_circle and
 * fill_circle themselves, and for the calls draw_bench times beside them:
 * draw_line over 200 pixels, fill_rectangle of 200 x 100, two flood fills of
 * the whole window in turn, one FillRect over the whole window surface, and
 * one Polygon of 10 points 200 pixels across with a solid brush, and one Arc
 * of radius 100 (a quarter) into the window surface, a polyline of 10
 * segments with a 5-pixel geometric dashed pen (line_bench's), and a
 * 40-character TextOutA in Arial at 16 pixels, antialiased and not
 * (text_bench's).
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/graphics_context.h"

namespace {

double median_us_per_call(const std::function<void()>& call) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> batches;
    for (int batch = 0; batch < 15; ++batch) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < 200; ++i) call();
        QueryPerformanceCounter(&end);
        batches.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                          static_cast<double>(frequency.QuadPart) / 200.0);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

}  // namespace

int main() {
    if (!graph_open(640, 480, 0)) return 1;
    GraphicsContext& context = graphics_context;
    const auto pair = [&] {
        Ellipse(context.target_dc, 100, 100, 300, 300);
        Ellipse(context.window_dc, 100, 100, 300, 300);
    };
    HGDIOBJ target_brush = SelectObject(context.target_dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ window_brush = SelectObject(context.window_dc, GetStockObject(NULL_BRUSH));
    const double outline_pair = median_us_per_call(pair);
    SelectObject(context.target_dc, target_brush);
    SelectObject(context.window_dc, window_brush);
    const double filled_pair = median_us_per_call(pair);
    const double draw = median_us_per_call([] { draw_circle(200, 200, 100); });
    const double fill = median_us_per_call([] { fill_circle(200, 200, 100); });
    std::printf("gdi_outline_pair_us %.2f\ngdi_filled_pair_us %.2f\ndraw_circle_us %.2f\nfill_circle_us %.2f\n",
                outline_pair, filled_pair, draw, fill);
    const double line = median_us_per_call([] { draw_line(100, 100, 300, 180); });
    const double rectangle = median_us_per_call([] { fill_rectangle(100, 100, 299, 199); });
    clear_target();
    const double flood = median_us_per_call([] {
        set_fill_color(RGB(0, 0, 200));
        flood_fill_matching(320, 240);
        set_fill_color(RGB(0, 0, 0));
        flood_fill_matching(320, 240);
    });
    reset_defaults();
    const RECT all{0, 0, 640, 480};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    const double whole = median_us_per_call([&] { FillRect(context.target_dc, &all, brush); });
    POINT decagon[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 3.14159265358979 / 5;
        decagon[i] = {static_cast<LONG>(std::lround(200 + 100 * std::cos(angle))),
                      static_cast<LONG>(std::lround(200 + 100 * std::sin(angle)))};
    }
    HGDIOBJ previous_brush = SelectObject(context.target_dc, brush);
    const double polygon = median_us_per_call([&] { Polygon(context.target_dc, decagon, 10); });
    SelectObject(context.target_dc, previous_brush);
    DeleteObject(brush);
    std::printf("gdi_polygon_10_us %.2f\n", polygon);
    const double arc = median_us_per_call([&] { Arc(context.target_dc, 100, 100, 301, 301, 400, 200, 200, 0); });
    std::printf("gdi_arc_quarter_r100_us %.2f\n", arc);
    // line_bench's polyline_10_segments with its 5-pixel geometric dashed pen.
    const LOGBRUSH white{BS_SOLID, RGB(255, 255, 255), 0};
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 5, &white, 0, nullptr);
    HGDIOBJ previous_pen = SelectObject(context.target_dc, dashed);
    POINT zigzag[11];
    for (int i = 0; i <= 10; ++i) zigzag[i] = {20 + i * 50, i % 2 == 0 ? 40 : 400};
    const double wide = median_us_per_call([&] { Polyline(context.target_dc, zigzag, 11); });
    SelectObject(context.target_dc, previous_pen);
    DeleteObject(dashed);
    std::printf("gdi_polyline_10_wide_dashed_us %.2f\n", wide);
    // text_bench's text_out_40: a 40-character TextOutA in Arial at 16 pixels, glyphs cached.
    static const char kLine[] = "Pack my box with five dozen liquor jugs!";
    SetBkMode(context.target_dc, TRANSPARENT);
    for (const DWORD quality : {DWORD{ANTIALIASED_QUALITY}, DWORD{NONANTIALIASED_QUALITY}}) {
        HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, "Arial");
        HGDIOBJ previous_font = SelectObject(context.target_dc, font);
        TextOutA(context.target_dc, 20, 100, kLine, 40);
        const double text = median_us_per_call([&] { TextOutA(context.target_dc, 20, 100, kLine, 40); });
        SelectObject(context.target_dc, previous_font);
        DeleteObject(font);
        std::printf("gdi_text_out_40_%s_us %.2f\n", quality == ANTIALIASED_QUALITY ? "antialiased" : "monochrome", text);
    }
    std::printf("draw_line_200_us %.2f\nfill_rectangle_200x100_us %.2f\nflood_fill_640x480_pair_us %.2f\n"
                "gdi_fill_rect_640x480_us %.2f\n",
                line, rectangle, flood, whole);
    graph_close();
    return 0;
}
