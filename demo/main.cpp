// The demo program. Until graphics mode exists it only makes an off-screen
// surface, which proves the library links and starts.
#include "graphics/graphics.h"

int main() {
    Surface surface(640, 480);
    return surface.get_width() == 640 ? 0 : 1;
}
