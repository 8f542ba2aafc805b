// The demo: a white circle in a graphics window until a key is pressed.
#include <conio.h>

#include "graphics/graphics.h"

int main() {
    graph_open(640, 480, 0);
    draw_circle(200, 200, 100);
    _getch();
    graph_close();
}
