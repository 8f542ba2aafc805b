#include <conio.h>

#include "graphics/graphics.h"

int main() {
    graph_open(640, 480, 0);     // a 640 x 480 window at the console's place
    draw_circle(200, 200, 100);  // a white circle outline
    _getch();                    // wait for a key
    graph_close();
}
