// Paint: hold the left mouse button down and drag to draw in the current
// colour. Keys 1 to 6 choose the colour (the square in the top-left corner
// shows it), c clears the window, and q or Escape ends the program.
//
// The loop looks at the mouse and the keyboard in turn and never waits for
// either: poll_mouse_event and _kbhit only say what has happened so far.
#include <conio.h>

#include "graphics/graphics.h"

namespace {

const COLORREF kColors[] = {
    RGB(255, 255, 255),  // 1: white
    RGB(255, 0, 0),      // 2: red
    RGB(0, 255, 0),      // 3: green
    RGB(0, 128, 255),    // 4: blue
    RGB(255, 255, 0),    // 5: yellow
    RGB(255, 0, 255),    // 6: magenta
};

// The square that shows the colour, and what the keys do beside it.
void draw_help(COLORREF color) {
    set_line_color(RGB(150, 150, 150));
    set_fill_color(color);
    fill_rectangle(10, 10, 30, 30);
    set_font("Arial", 16);
    set_text_color(RGB(150, 150, 150));
    draw_text(40, 12, "Drag to draw.  1-6: colour   c: clear   q: quit");
}

}  // namespace

int main() {
    graph_open(640, 480, 0);
    COLORREF color = kColors[0];
    draw_help(color);

    int last_x = 0, last_y = 0;  // where the mouse was at the last event of a drag
    bool running = true;
    while (running) {
        // Every mouse event that came since the last look.
        MouseEvent event;
        while (poll_mouse_event(event)) {
            if (event.message == WM_LBUTTONDOWN) {
                put_pixel(event.x, event.y, color);
                last_x = event.x;
                last_y = event.y;
            } else if (event.message == WM_MOUSEMOVE && event.left_down) {
                set_line_color(color);
                draw_line(last_x, last_y, event.x, event.y);
                last_x = event.x;
                last_y = event.y;
            }
        }

        if (_kbhit()) {
            const int key = _getch();
            if (key == 0 || key == 0xE0) {
                _getch();  // an arrow or function key: its code comes next; we do not use it
            } else if (key == 'q' || key == 27) {  // 27 is Escape
                running = false;
            } else if (key == 'c') {
                clear_target();
                draw_help(color);
            } else if (key >= '1' && key <= '6') {
                color = kColors[key - '1'];
                draw_help(color);
            }
        }

        Sleep(10);  // rest a moment: the program need not use a whole processor to wait
    }
    graph_close();
    return 0;
}
