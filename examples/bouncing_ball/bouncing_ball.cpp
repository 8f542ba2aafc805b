// Bouncing ball: a ball flies about the window and bounces off its edges
// until a key is pressed.
//
// Each frame is drawn out of sight first (batch drawing) and then shown in
// one piece with flush_screen, so the ball never flickers half drawn.
#include <conio.h>

#include "graphics/graphics.h"

int main() {
    const int width = 640, height = 480;
    const int radius = 20;
    graph_open(width, height, 0);

    int x = 120, y = 100;  // where the ball's centre is
    int dx = 5, dy = 4;    // how far it moves in one frame

    set_font("Arial", 16);
    set_text_color(RGB(150, 150, 150));
    set_line_color(RGB(255, 200, 0));
    set_fill_color(RGB(255, 200, 0));

    start_batch();  // from here on, drawing waits for flush_screen
    while (!_kbhit()) {
        clear_target();
        draw_text(10, height - 26, "Press a key to end");
        fill_circle(x, y, radius);
        flush_screen();

        // Turn round before an edge that the next step would go past, then move on.
        if (x + dx - radius < 0 || x + dx + radius >= width) dx = -dx;
        if (y + dy - radius < 0 || y + dy + radius >= height) dy = -dy;
        x += dx;
        y += dy;

        Sleep(16);  // about 60 frames a second
    }
    // Take the keys pressed, so they are not left for the console after us.
    while (_kbhit()) _getch();

    finish_batch();
    graph_close();
    return 0;
}
