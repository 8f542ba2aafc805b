// Coordinate arithmetic that wraps like the machine rather than overflowing:
// drawing arguments are passed on untested, and extreme ones must not be
// undefined behaviour on the way.
#ifndef KELVO_GRAPHICS_DRAW_WRAPPING_H
#define KELVO_GRAPHICS_DRAW_WRAPPING_H

inline int wrapping_add(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
inline int wrapping_sub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }

#endif
