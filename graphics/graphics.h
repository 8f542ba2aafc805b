// kelvo: a graphics window for console programs.
//
// This is the one header a program includes. Drawing goes to off-screen
// surfaces (Surface) whose pixels are 32-bit words reachable directly.
#ifndef KELVO_GRAPHICS_GRAPHICS_H
#define KELVO_GRAPHICS_GRAPHICS_H

#include "graphics/draw/color.h"
#include "graphics/draw/fill_style.h"
#include "graphics/draw/line_style.h"
#include "graphics/draw/surface.h"
#include "graphics/platform.h"

#endif
