// The gallery: every kind of figure, line style and fill in one window, until
// a key is pressed. Each of the sixteen 160 x 160 cells shows one topic; the
// last row is text.
#include <conio.h>

#include <cstring>

#include "graphics/graphics.h"

namespace {

// The offsets in the drawing functions below are written out for a 160-pixel cell, and main opens
// a 640 x 640 window for four cells each way, so this number cannot change alone.
constexpr int kCell = 160;

// The top-left corner of cell `index`, counted row by row, four to a row.
POINT cell(int index) { return {index % 4 * kCell, index / 4 * kCell}; }

void fan_of_lines(POINT at) {
    for (int i = 0; i <= 12; ++i) {
        // Over the 13 lines green climbs from 0 to 240 while blue falls from 255 to 15, so both
        // stay within 0 to 255.
        set_line_color(RGB(255, 20 * i, 255 - 20 * i));
        draw_line(at.x + 10, at.y + 150, at.x + 10 + 12 * i, at.y + 10);
    }
}

void line_styles(POINT at) {
    const DWORD styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    // Lengths alternate between dash and gap: 6 drawn, 2 blank, 1 drawn, 2 blank, then again from
    // the start.
    const DWORD long_and_short[] = {6, 2, 1, 2};
    set_line_color(RGB(255, 255, 255));
    for (int i = 0; i < 5; ++i) {
        set_line_style(styles[i], 1, nullptr, 0);
        draw_line(at.x + 10, at.y + 15 + 12 * i, at.x + 150, at.y + 15 + 12 * i);
    }
    set_line_style(PS_USERSTYLE, 1, long_and_short, 4);
    draw_line(at.x + 10, at.y + 75, at.x + 150, at.y + 75);
    for (int width = 2; width <= 6; width += 2) {
        // Round caps reach half the width past each end, so these lines are inset by 15 rather
        // than 10. The widths 2, 4 and 6 land at y offsets 104, 128 and 152.
        set_line_style(PS_SOLID | PS_ENDCAP_ROUND, width, nullptr, 0);
        draw_line(at.x + 15, at.y + 80 + 12 * width, at.x + 145, at.y + 80 + 12 * width);
    }
    // Line style is shared by all cells. The next ones set just a colour and count on a solid line
    // one pixel wide.
    set_line_style(PS_SOLID, 1, nullptr, 0);
}

void rectangles(POINT at) {
    set_line_color(RGB(255, 255, 0));
    set_fill_color(RGB(0, 90, 200));
    draw_rectangle(at.x + 10, at.y + 10, at.x + 70, at.y + 70);
    fill_rectangle(at.x + 90, at.y + 10, at.x + 150, at.y + 70);
    paint_rectangle(at.x + 10, at.y + 90, at.x + 70, at.y + 150);
    fill_rectangle(at.x + 90, at.y + 90, at.x + 150, at.y + 150);
    // Must follow the fill above: it clears a 30-pixel square out of the middle of the fourth
    // rectangle, 15 pixels in from each side.
    clear_rectangle(at.x + 105, at.y + 105, at.x + 135, at.y + 135);
}

void ellipses(POINT at) {
    set_line_color(RGB(0, 255, 128));
    set_fill_color(RGB(160, 0, 160));
    draw_ellipse(at.x + 10, at.y + 10, at.x + 150, at.y + 50);
    fill_ellipse(at.x + 10, at.y + 60, at.x + 70, at.y + 150);
    paint_ellipse(at.x + 80, at.y + 60, at.x + 150, at.y + 150);
    // Centred on the ellipse painted just before, whose box runs from 80 to 150 and 60 to 150,
    // giving (115, 105). Drawn earlier, it would be painted over.
    draw_circle(at.x + 115, at.y + 105, 20);
}

void hatches(POINT at) {
    set_line_color(RGB(255, 255, 255));
    set_fill_color(RGB(255, 160, 0));
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        // The six hatch constants run from 0 to 5 and are laid out three to a row. Hatch 4 falls
        // in column 1, row 1, at offset (58, 82).
        const int x = at.x + 10 + hatch % 3 * 48, y = at.y + 10 + hatch / 3 * 72;
        set_fill_type(BS_HATCHED, hatch, nullptr);
        fill_rectangle(x, y, x + 42, y + 66);
    }
    // Back to solid, or the fills in later cells would come out hatched.
    set_fill_type(BS_SOLID, 0, nullptr);
}

void polylines(POINT at) {
    const POINT star[] = {{at.x + 80, at.y + 10},  {at.x + 100, at.y + 60}, {at.x + 150, at.y + 60},
                          {at.x + 110, at.y + 90}, {at.x + 125, at.y + 145}, {at.x + 80, at.y + 110},
                          {at.x + 35, at.y + 145}, {at.x + 50, at.y + 90},  {at.x + 10, at.y + 60},
                          {at.x + 60, at.y + 60},  {at.x + 80, at.y + 10}};
    set_line_color(RGB(255, 80, 80));
    // A polyline does not close itself, so the eleventh point repeats the first.
    draw_polyline(star, 11);
    // A square spiral from the middle, each side a little longer than the last.
    set_line_color(RGB(80, 200, 255));
    move_to(at.x + 80, at.y + 80);
    for (int side = 1; side <= 9; ++side) {
        const int length = 3 * side;
        // The remainder by 4 picks the direction: 1 right, 2 down, 3 left, 0 up. Each side starts
        // where the last ended, so the path goes 3 right, 6 down, 9 left, 12 up and so on to 27
        // right.
        line_rel(side % 4 == 1 ? length : side % 4 == 3 ? -length : 0, side % 4 == 2 ? length : side % 4 == 0 ? -length : 0);
    }
}

void flood_fills(POINT at) {
    set_line_color(RGB(255, 255, 255));
    draw_circle(at.x + 60, at.y + 60, 45);
    draw_circle(at.x + 100, at.y + 100, 45);
    set_fill_color(RGB(0, 160, 60));
    // The border colour given here must equal the line colour of the circles, which have to be
    // drawn first. This seed lies in the first circle alone: about 36 pixels from its centre,
    // against a radius of 45, and about 92 from the other's.
    flood_fill(at.x + 30, at.y + 40, RGB(255, 255, 255));
    set_fill_color(RGB(200, 40, 40));
    // This seed is about 28 pixels from both centres, so it fills the lens where the circles
    // overlap.
    flood_fill(at.x + 80, at.y + 80, RGB(255, 255, 255));
    set_fill_color(RGB(40, 40, 200));
    flood_fill_matching(at.x + 125, at.y + 125);
}

void pixels(POINT at) {
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 140; ++x) {
            // For example, (5, 6) gives 3 and is drawn, while (1, 0) gives 1 and is skipped. The
            // colour multiplies before dividing because x / 140 in integers would be 0 throughout;
            // the largest value is 139 * 255 / 140 = 253.
            if ((x ^ y) % 3 == 0) put_pixel(at.x + 10 + x, at.y + 10 + y, RGB(x * 255 / 140, y * 255 / 140, 128));
        }
    }
}

void round_rectangles(POINT at) {
    set_line_color(RGB(255, 200, 0));
    set_fill_color(RGB(0, 120, 120));
    draw_round_rectangle(at.x + 10, at.y + 10, at.x + 70, at.y + 70, 20, 20);
    fill_round_rectangle(at.x + 90, at.y + 10, at.x + 150, at.y + 70, 40, 16);
    paint_round_rectangle(at.x + 10, at.y + 90, at.x + 70, at.y + 150, 16, 40);
    fill_round_rectangle(at.x + 90, at.y + 90, at.x + 150, at.y + 150, 60, 60);
}

void polygons(POINT at) {
    // The same five-pointed star by each rule: the winding rule fills its
    // middle, the even-odd rule leaves it out.
    for (int i = 0; i < 2; ++i) {
        const int x = at.x + 5 + i * 75, y = at.y + 5;
        // The points visit every second tip, so the edges cross and wind twice round the middle.
        // That is what makes the two rules differ.
        const POINT star[] = {{x + 35, y}, {x + 56, y + 66}, {x, y + 24}, {x + 70, y + 24}, {x + 14, y + 66}};
        set_line_color(RGB(255, 255, 255));
        set_fill_color(i == 0 ? RGB(220, 60, 60) : RGB(60, 200, 60));
        fill_polygon(star, 5, i == 0 ? WINDING : ALTERNATE);
    }
    // A frame: two squares in one call, the inner one a hole.
    const POINT frame[] = {{at.x + 20, at.y + 85},  {at.x + 140, at.y + 85},  {at.x + 140, at.y + 150},
                           {at.x + 20, at.y + 150}, {at.x + 50, at.y + 100},  {at.x + 110, at.y + 100},
                           {at.x + 110, at.y + 135}, {at.x + 50, at.y + 135}};
    // The first four points are the outer square and the next four the inner one; the counts must
    // add up to the length of the array.
    const int counts[] = {4, 4};
    set_line_color(RGB(255, 220, 0));
    set_fill_color(RGB(60, 90, 220));
    // Both squares run in the same direction, so WINDING would fill the hole; ALTERNATE leaves it
    // out whatever the direction.
    fill_polygons(frame, counts, 2, ALTERNATE);
}

void arcs(POINT at) {
    set_line_color(RGB(255, 255, 255));
    set_line_style(PS_SOLID | PS_ENDCAP_ROUND, 5, nullptr, 0);
    draw_arc(at.x + 10, at.y + 10, at.x + 70, at.y + 70, 30, 300);
    set_line_style(PS_SOLID, 1, nullptr, 0);
    set_fill_color(RGB(240, 200, 0));
    fill_pie(at.x + 90, at.y + 10, at.x + 150, at.y + 70, 30, 300);
    set_fill_color(RGB(200, 60, 200));
    fill_chord(at.x + 10, at.y + 90, at.x + 70, at.y + 150, 200, 220);
    // Slices of one pie, each in its own colour.
    const COLORREF slices[] = {RGB(230, 80, 60), RGB(80, 180, 80), RGB(70, 110, 230), RGB(230, 200, 60)};
    const double sweeps[] = {120, 90, 100, 50};
    double start = 90;
    for (int i = 0; i < 4; ++i) {
        set_fill_color(slices[i]);
        // The negative sweep makes the slices follow each other from 90 through -30, -120 and -220
        // to -270. The sweeps add up to 360, so the last slice ends where the first began.
        paint_pie(at.x + 90, at.y + 90, at.x + 150, at.y + 150, start, -sweeps[i]);
        start -= sweeps[i];
    }
}

void curves_and_modes(POINT at) {
    const POINT wave[] = {{at.x + 10, at.y + 40},  {at.x + 40, at.y - 10}, {at.x + 50, at.y + 90},
                          {at.x + 80, at.y + 40},  {at.x + 110, at.y - 10}, {at.x + 120, at.y + 90},
                          {at.x + 150, at.y + 40}};
    set_line_color(RGB(0, 220, 255));
    set_line_style(PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3, nullptr, 0);
    // Seven points make two cubic pieces sharing the fourth. Its neighbours lie on one straight
    // line through it, so the join is smooth. The control points at y - 10 are outside the cell,
    // but the curve stays between about 25 and 55.
    draw_bezier(wave, 7);
    set_line_style(PS_SOLID, 1, nullptr, 0);
    // Exclusive-or: where the bars cross, each undoes the other's colour.
    set_fill_color(RGB(255, 128, 0));
    paint_rectangle(at.x + 20, at.y + 80, at.x + 140, at.y + 110);
    set_draw_mode(R2_XORPEN);
    set_fill_color(RGB(255, 255, 255));
    // Where this white bar crosses the orange one, (255, 128, 0) becomes (0, 127, 255).
    paint_rectangle(at.x + 65, at.y + 70, at.x + 95, at.y + 150);
    // The draw mode also outlasts this function; left at exclusive-or, it would combine later
    // fills with what lies beneath them.
    set_draw_mode(R2_COPYPEN);
}

void faces(POINT at) {
    const char* names[] = {"Arial", "Times New Roman", "Courier New"};
    const COLORREF colors[] = {RGB(255, 255, 255), RGB(255, 200, 80), RGB(120, 220, 255)};
    set_background_mode(TRANSPARENT);
    for (int i = 0; i < 3; ++i) {
        set_font(names[i], 18);
        set_text_color(colors[i]);
        draw_text(at.x + 10, at.y + 15 + 45 * i, names[i]);
        set_font(names[i], 18, FW_BOLD, true);
        draw_text(at.x + 10, at.y + 35 + 45 * i, "Bold italic");
    }
}

void sizes(POINT at) {
    // Each size on its own baseline, a line spacing below the last.
    set_background_mode(TRANSPARENT);
    set_text_color(RGB(160, 255, 160));
    set_text_align(TA_LEFT | TA_BASELINE);
    int baseline = at.y + 10;
    for (int height = 10; height <= 40; height += 10) {
        set_font("Arial", height);
        FontMetrics metrics;
        read_font_metrics(metrics);
        // With baseline alignment, y is the line the letters stand on, so the ascent is added
        // before drawing, and the descent and a 4-pixel gap after it.
        baseline += metrics.ascent;
        draw_text(at.x + 10, baseline, height == 40 ? "40 px" : "Text in size");
        baseline += metrics.descent + 4;
    }
    // The next cell places its text by the top edge without setting the alignment itself.
    set_text_align(TA_LEFT | TA_TOP);
}

void rotated(POINT at) {
    FontStyle saved;
    read_font_style(saved);
    // Starting from a copy keeps the current value of every field not set below, and leaves the
    // saved style untouched for the end.
    FontStyle style = saved;
    std::strcpy(style.face, "Arial");
    style.height = 20;
    style.angle = 40.0;
    style.antialiased = true;
    apply_font_style(style);
    set_background_mode(TRANSPARENT);
    set_text_color(RGB(255, 150, 220));
    draw_text(at.x + 12, at.y + 140, "Turned by 40 degrees");
    // The same structure is reused, so the angle has to be put back to zero, while the face and
    // antialiasing carry over.
    style.angle = 0.0;
    style.height = 16;
    style.underline = true;
    apply_font_style(style);
    set_text_color(RGB(255, 255, 255));
    draw_text(at.x + 10, at.y + 8, "Underlined");
    apply_font_style(saved);
}

void labels(POINT at) {
    // Opaque text fills its cell with the background colour; transparent
    // text lets the hatch below show through.
    set_background_mode(OPAQUE);
    set_fill_color(RGB(90, 90, 90));
    set_fill_type(BS_HATCHED, HS_DIAGCROSS, nullptr);
    paint_rectangle(at.x + 5, at.y + 5, at.x + 155, at.y + 155);
    // The hatch is already painted, so the fill type can go back to solid before the text.
    set_fill_type(BS_SOLID, 0, nullptr);
    set_font("Arial", 22, FW_BOLD);
    set_text_color(RGB(255, 230, 0));
    set_background_color(RGB(20, 40, 160));
    // With centred alignment, x offset 80 is the middle of the 160-pixel cell for both labels.
    set_text_align(TA_CENTER | TA_TOP);
    draw_text(at.x + 80, at.y + 40, " Opaque ");
    set_background_mode(TRANSPARENT);
    set_text_color(RGB(255, 255, 255));
    draw_text(at.x + 80, at.y + 100, "Transparent");
    set_text_align(TA_LEFT | TA_TOP);
    set_background_color(RGB(0, 0, 0));
}

}  // namespace

int main() {
    graph_open(640, 640, 0);
    // Everything goes to the window in one piece at the end.
    start_batch();
    fan_of_lines(cell(0));
    line_styles(cell(1));
    rectangles(cell(2));
    ellipses(cell(3));
    hatches(cell(4));
    polylines(cell(5));
    flood_fills(cell(6));
    pixels(cell(7));
    round_rectangles(cell(8));
    polygons(cell(9));
    arcs(cell(10));
    curves_and_modes(cell(11));
    faces(cell(12));
    sizes(cell(13));
    rotated(cell(14));
    labels(cell(15));
    // Has to come before the wait for a key, or the finished picture would not be in the window
    // while the program waits.
    finish_batch();
    _getch();
    graph_close();
}
