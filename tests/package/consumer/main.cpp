#include <conio.h>

#include "graphics/graphics.h"

int main() {
    graph_open(640, 480, 0);     // a 640 x 480 window at the console's place
    draw_circle(200, 200, 100);  // a white circle outline
    set_font("Arial", 24);       // 24 pixels from the top of a line to its bottom
    draw_text(140, 320, "Press a key");
    _getch();                    // wait for a key
    graph_close();
}
