// Arrow keys: a square moves while the arrow keys are held down, and stays
// inside the window. Escape ends the program.
//
// GetAsyncKeyState tells whether a key is down right now, so a key held down
// moves the square a step every frame, and two keys held together move it
// diagonally. The keys pressed also reach the console, as they do in any
// console program; the loop reads them with _getch, which is also how it
// sees Escape.
#include <conio.h>

#include "graphics/graphics.h"

int main() {
    const int width = 640, height = 480;
    const int size = 40;  // the square's side
    const int step = 4;   // how far it moves in one frame
    graph_open(width, height, 0);

    int x = (width - size) / 2, y = (height - size) / 2;  // the square's top-left corner

    set_font("Arial", 16);
    set_text_color(RGB(150, 150, 150));
    set_line_color(RGB(0, 200, 255));
    set_fill_color(RGB(0, 200, 255));

    start_batch();  // from here on, drawing waits for flush_screen
    bool running = true;
    while (running) {
        // The high bit (0x8000) of GetAsyncKeyState is set while the key is down.
        if (GetAsyncKeyState(VK_LEFT) & 0x8000) x -= step;
        if (GetAsyncKeyState(VK_RIGHT) & 0x8000) x += step;
        if (GetAsyncKeyState(VK_UP) & 0x8000) y -= step;
        if (GetAsyncKeyState(VK_DOWN) & 0x8000) y += step;

        // Keep the square inside the window.
        if (x < 0) x = 0;
        if (x > width - size) x = width - size;
        if (y < 0) y = 0;
        if (y > height - size) y = height - size;

        // Read the keys that came in: Escape ends; the arrow keys come as two
        // reads (0 or 0xE0, then the key's code) and were handled above.
        while (_kbhit()) {
            const int key = _getch();
            if (key == 0 || key == 0xE0) {
                _getch();
            } else if (key == 27) {  // 27 is Escape
                running = false;
            }
        }

        clear_target();
        draw_text(10, height - 26, "Hold the arrow keys to move the square; Escape ends");
        paint_rectangle(x, y, x + size - 1, y + size - 1);
        flush_screen();

        Sleep(16);  // about 60 frames a second
    }
    finish_batch();
    graph_close();
    return 0;
}
