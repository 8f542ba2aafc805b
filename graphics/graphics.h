// kelvo: a graphics window for console programs.
//
// This is the one header a program includes. graph_open enters graphics mode:
// a window at the console's place, backed by an off-screen 32-bit surface that
// every screen drawing also goes to and from which the window repaints. Key
// presses in the window reach the console; mouse messages are queued.
#ifndef KELVO_GRAPHICS_GRAPHICS_H
#define KELVO_GRAPHICS_GRAPHICS_H

#include <cstdint>

#include "graphics/draw/color.h"
#include "graphics/draw/fill_style.h"
#include "graphics/draw/line_style.h"
#include "graphics/draw/surface.h"
#include "graphics/host/graphics_mode.h"
#include "graphics/host/mouse_queue.h"
#include "graphics/platform.h"

// Graphics mode. graph_open returns the window (null when none could be made);
// graph_close does nothing when no window is open.
HWND graph_open(int width, int height, int flags);
void graph_close();

// Drawing on the current target (the screen after graph_open, or the surface
// chosen with select_draw_target).
void draw_circle(int x, int y, int radius);
void fill_circle(int x, int y, int radius);
void read_fill_style(FillStyle& out);
// style: BS_SOLID, BS_NULL, BS_HATCHED (with an HS_ hatch), BS_PATTERN or BS_DIBPATTERN (with a pattern surface).
void set_fill_type(int style, int hatch, const Surface* pattern);
void apply_fill_style(const FillStyle& record);
void reset_defaults();

// Batch drawing on the screen: between start_batch and a finishing call,
// screen drawing goes to the window surface only. They do nothing while an
// off-screen surface is the target.
void start_batch();
void flush_region(int left, int top, int right, int bottom);
void flush_screen();
void finish_batch_region(int left, int top, int right, int bottom);
void finish_batch();

// The mouse queue: up to 63 mouse messages of the graphics window.
bool mouse_event_pending();
// The oldest queued event, waiting for one when none is queued (only while a
// window is open); a blank event (message 0) when the window goes meanwhile.
MouseEvent read_mouse_event();
void flush_mouse_events();

#endif
