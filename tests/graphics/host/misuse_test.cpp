// Misuse of the public calls: before any graph_open, after graph_close, twice
// in a row, from a second thread, with refused sizes, extreme coordinates,
// null, empty or destroyed surfaces and out-of-range styles. Each case runs in
// a process of its own (this program, started again with the case's name) on
// the headless display, most on a terminal of their own as a console program
// would; the case passes when that process ends normally after printing "ok".
// A case that does not end within a minute is killed by its pid as a hang.
// POSIX only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/host/context_lock.h"
#include "tests/platform/console/terminal_child.h"
#include "tests/platform/display/xvfb_server.h"

namespace {

// One executable plays two parts, and main picks by its arguments. Without "--case" it is a
// GoogleTest program whose single parameterized test starts the same executable again for a case
// name, collects the lines the child prints and judges them together with its exit status. With
// "--case" it is that child: it looks the name up in the list from misuse_cases, runs the case's
// function and reports through report_stream. A failed expect ends the child at once with status
// 1, so a crash, a hang or a failed check in one case can't disturb the next. The cases share a
// few helpers that make every call, pass extreme values, or check the defaults and the pixels.
constexpr int kSize = 64;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Filled by position in misuse_cases, so the order of the fields matters. on_x_display comes last
// with a default so that a case can leave it out. The parent process reads the name and the flags;
// the child uses the name and run.
struct MisuseCase {
    // Serves as the GoogleTest parameter name and as the command line argument, so it must be
    // unique and made of letters, digits and underscores.
    const char* name;
    // Started on a terminal of its own (a console); else with none.
    bool on_terminal;
    // Called in the child alone. The parent builds the same list just to read names and flags, so
    // a case must do its work inside this function and not while the list is being built.
    std::function<void()> run;
    // On an Xvfb of its own (and xterm there for a console it allocates) instead of the headless display.
    bool on_x_display = false;
};

// Where a case reports: the standard output it was started with. NOTE: a
// console that graph_open allocates takes stdout over, and giving it back closes it.
FILE* report_stream = stdout;

// Ends the case's process with "fail: <what>" unless `condition` holds.
void expect(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(report_stream, "fail: %s\n", what.c_str());
    // Flushed before std::exit so that the message is out even if an exit handler then crashes or
    // hangs.
    std::fflush(report_stream);
    // std::exit runs the exit handlers but doesn't unwind the stack: surfaces local to the case
    // are not destroyed and its threads are not joined.
    std::exit(1);
}

// The hatch value is not compared: a solid style with no pattern counts as the default whatever
// hatch it carries.
bool is_default(const FillStyle& style) { return style.style == BS_SOLID && !style.pattern; }

FillStyle current_fill_style() {
    FillStyle style;
    read_fill_style(style);
    return style;
}

// The mask drops the top byte, so 0xFFFFFFFF and 0x00FFFFFF both equal kWhite. Rows are stored top
// first without padding: (16, 16) at width 64 is element 16 * 64 + 16 = 1040. Nothing checks the
// bounds, so the caller must pass a point inside the bitmap.
std::uint32_t pixel(std::uint32_t* pixels, int width, int x, int y) { return pixels[y * width + x] & 0xFFFFFF; }

// Every drawing, style, batch and mouse call once, with ordinary arguments.
// The mouse read is left out: with a window open it waits for an event.
void call_every_drawing_function() {
    // No result is checked from here on; the point is that each call returns. The callers check
    // the state left behind.
    draw_circle(10, 10, 5);
    fill_circle(10, 10, 5);
    put_pixel(10, 10, RGB(1, 2, 3));
    (void)get_pixel(10, 10);
    set_line_color(RGB(1, 2, 3));
    set_fill_color(RGB(4, 5, 6));
    set_text_color(RGB(7, 8, 9));
    set_background_color(0xFFFFFFFFu);
    (void)read_line_color();
    (void)read_fill_color();
    (void)read_text_color();
    (void)read_background_color();
    const POINT points[] = {{1, 1}, {20, 5}, {5, 20}};
    const DWORD dashes[] = {3, 1};
    LineStyle line;
    // Kept so that apply_line_style below can put the style back after the dashed one.
    read_line_style(line);
    // The count must match the two entries of dashes.
    set_line_style(PS_USERSTYLE | PS_ENDCAP_FLAT, 3, dashes, 2);
    apply_line_style(line);
    set_draw_mode(R2_XORPEN);
    // Outside the R2_ modes, which run from 1 to 16, and passed right after a valid one.
    set_draw_mode(-7);
    (void)read_draw_mode();
    move_to(1, 2);
    move_rel(3, 4);
    (void)read_current_point();
    line_to(10, 10);
    line_rel(-5, 3);
    draw_line(1, 1, 30, 20);
    draw_polyline(points, 3);
    draw_rectangle(1, 1, 20, 20);
    fill_rectangle(1, 1, 20, 20);
    paint_rectangle(1, 1, 20, 20);
    draw_ellipse(1, 1, 20, 20);
    fill_ellipse(1, 1, 20, 20);
    paint_ellipse(1, 1, 20, 20);
    flood_fill(5, 5, RGB(1, 2, 3));
    flood_fill_matching(5, 5);
    clear_rectangle(1, 1, 20, 20);
    clear_target();
    // Read before the hatched style is set and applied again after it, so the round trip through a
    // FillStyle record is covered too.
    FillStyle style = current_fill_style();
    set_fill_type(BS_HATCHED, HS_CROSS, nullptr);
    apply_fill_style(style);
    reset_defaults();
    // Two batches follow, one ended by finish_batch_region and the other by finish_batch, so both
    // ways of ending one are used and neither batch is left begun.
    start_batch();
    fill_circle(20, 20, 5);
    flush_region(0, 0, 30, 30);
    flush_screen();
    finish_batch_region(0, 0, 30, 30);
    start_batch();
    finish_batch();
    (void)mouse_event_pending();
    flush_mouse_events();
}

// With no window nothing can ever be queued: the read returns an empty event at once.
void expect_empty_mouse_read() {
    // Call this with no window open: with one, the read would wait for an event and the case would
    // end as a hang.
    const MouseEvent event = read_mouse_event();
    expect(event.message == 0 && event.x == 0 && event.y == 0, "a mouse read with no window returns an empty event");
    MouseEvent polled{};
    // Set to something other than zero so that the check below shows the poll really cleared the
    // record. With x left at 0, a poll that wrote nothing would pass too.
    polled.x = 5;
    expect(!poll_mouse_event(polled) && polled.message == 0 && polled.x == 0,
           "a mouse poll with no window returns false and an empty event");
}

// A window of kSize x kSize, or the case fails.
void open_window() { expect(graph_open(kSize, kSize, 0) != nullptr, "graph_open(64, 64, 0) opens a window"); }

// The calls with no window: nothing crashes, the fill style reads as the defaults.
void expect_harmless_without_window() {
    // Runs first so that the check after it sees the fill style as all these calls left it.
    call_every_drawing_function();
    expect(is_default(current_fill_style()), "the fill style reads as the defaults");
    expect_empty_mouse_read();
}

// A graph_open of a size no window can have returns null; everything after it is harmless.
MisuseCase refused_open(const char* name, int width, int height) {
    // The sizes are captured by value because the function runs long after refused_open has
    // returned.
    return {name, true, [=] {
                expect(graph_open(width, height, 0) == nullptr, "graph_open of that size returns null");
                expect_harmless_without_window();
                // Closing after a refused open, when there is no window to close, must be harmless
                // as well.
                graph_close();
            }};
}

// A surface of a size the platform refuses has no bitmap, and drawing on it is harmless.
MisuseCase refused_surface(const char* name, int width, int height) {
    return {name, false, [=] {
                Surface surface(width, height);
                expect(!surface.bitmap && !surface.pixels, "a surface of a refused size has no bitmap and no pixels");
                // Selected although it has no bitmap, so every call below meets a target with
                // nothing to draw on.
                select_draw_target(&surface);
                call_every_drawing_function();
                // Asked again after the drawing, which must not have made a bitmap on the way.
                expect(surface_pixels(&surface) == nullptr, "still no pixels");
                // Takes the surface out of use before it is destroyed at the end of the function.
                select_draw_target(nullptr);
            }};
}

// Draws with the extreme arguments on the current target, then an ordinary
// fill at (16, 16) that must land as usual.
void draw_extremes(std::uint32_t* pixels, int width) {
    // Each triple is reused below as position, size, corner and colour. The values are picked to
    // overflow int arithmetic: INT_MAX + INT_MAX does, and so does doubling the radius 1 << 30,
    // which gives 2^31, one more than INT_MAX. {32, 32, -10} is a plain negative radius in the
    // middle of the target.
    const int values[][3] = {{INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX}, {0, 0, INT_MAX},
                             {0, 0, INT_MIN},            {32, 32, -10},              {INT_MIN, 0, 1},
                             {0, INT_MAX, 1},            {32, 32, 1 << 30},          {-(1 << 30), 32, 1 << 30}};
    for (const auto& v : values) {
        draw_circle(v[0], v[1], v[2]);
        fill_circle(v[0], v[1], v[2]);
        // The cast wraps modulo 2^32, so -10 becomes the colour 0xFFFFFFF6, with its high byte
        // set.
        put_pixel(v[0], v[1], static_cast<COLORREF>(v[2]));
        (void)get_pixel(v[0], v[1]);
        // The last point repeats the first, so the outline is closed.
        const POINT points[] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}, {v[0], v[1]}};
        move_to(v[0], v[1]);
        line_to(v[2], v[0]);
        // Relative to the point line_to just left: with the first triple that is INT_MAX plus
        // INT_MAX, a sum that doesn't fit an int.
        line_rel(v[2], v[2]);
        move_rel(v[2], v[2]);
        draw_line(v[0], v[1], v[2], v[0]);
        draw_polyline(points, 4);
        draw_rectangle(v[0], v[1], v[2], v[0]);
        fill_rectangle(v[0], v[1], v[2], v[2]);
        draw_ellipse(v[0], v[1], v[2], v[0]);
        fill_ellipse(v[2], v[1], v[0], v[2]);
        paint_ellipse(v[0], v[1], v[2], v[2]);
        clear_rectangle(v[0], v[1], v[2], v[2]);
        flood_fill(v[0], v[1], static_cast<COLORREF>(v[2]));
        flood_fill_matching(v[1], v[2]);
    }
    {
        // The window thread may be repainting from the window surface.
        ContextLock guard;
        // Wipes what the extremes drew, so the two checks below see the ordinary fill alone. width
        // * width means the target must be square.
        std::fill_n(pixels, width * width, 0u);
    }
    // Radius 4 covers about 12 to 20 on both axes, so (30, 30) lies well outside. White is
    // expected because nothing above sets a colour or a fill style.
    fill_circle(16, 16, 4);
    expect(pixel(pixels, width, 16, 16) == kWhite, "an ordinary fill after the extremes lands");
    expect(pixel(pixels, width, 30, 30) == 0, "and nowhere else");
}

// Applies `change` to a surface filled with the default brush, then checks
// that fills still use the white brush and the style read back is `expected`.
void expect_brush_kept(const std::function<void()>& change, const std::function<bool(const FillStyle&)>& expected,
                       const std::string& what) {
    Surface surface(kSize, kSize);
    select_draw_target(&surface);
    // Runs with the surface already selected, so the change acts on the target that is then read
    // and drawn on.
    change();
    expect(expected(current_fill_style()), what + ": the fill style as expected");
    // draw_circle puts back a brush for the style it finds: the brush stays white.
    draw_circle(48, 48, 4);
    // Far from the circle at (48, 48), so the pixel checked next can only come from this fill.
    fill_circle(16, 16, 4);
    expect(pixel(surface.pixels, kSize, 16, 16) == kWhite, what + ": fills still use the white brush");
    // Must come before the return, where the surface is destroyed.
    select_draw_target(nullptr);
}

// Builds a new list at each call. Nothing in it runs until a case's run is called, so listing the
// cases opens no window and makes no surface.
std::vector<MisuseCase> misuse_cases() {
    std::vector<MisuseCase> cases = {
        {"calls_before_any_open", true, expect_harmless_without_window},
        {"null_target_before_any_open", true,
         [] {
             select_draw_target(nullptr);
             expect_harmless_without_window();
         }},
        refused_open("open_larger_than_memory", 100000, 100000),
        refused_open("open_int_max", INT_MAX, INT_MAX),
        refused_open("open_zero_size", 0, 0),
        refused_open("open_zero_width", 0, 480),
        refused_open("open_negative_width", -640, 480),
        refused_open("open_negative_height", 640, -480),
        refused_open("open_int_min", INT_MIN, INT_MIN),
        {"refused_open_leaves_the_console_as_found", true,
         [] {
             HWND console = GetConsoleWindow();
             // A precondition of the case: if the console were missing or hidden from the start,
             // the checks after the refused opens would prove nothing.
             expect(console && IsWindowVisible(console), "the terminal is the console, shown");
             struct sigaction before {};
             // A null new action makes sigaction report the current handler without changing it.
             sigaction(SIGINT, nullptr, &before);
             for (int flags : {0, static_cast<int>(GRAPH_CONSOLE_VISIBLE)}) {
                 expect(graph_open(INT_MAX, INT_MAX, flags) == nullptr, "graph_open(INT_MAX, INT_MAX) returns null");
                 expect(GetConsoleWindow() == console && IsWindowVisible(console), "the console is still shown");
                 struct sigaction after {};
                 sigaction(SIGINT, nullptr, &after);
                 expect(after.sa_handler == before.sa_handler, "Ctrl+C is handled as before");
             }
         }},
        {"refused_open_gives_back_the_console_it_allocated", false,
         [] {
             // Sizes too large for int arithmetic, too large for memory, and empty. The case
             // starts without a terminal and asks for a visible console, so any console found
             // afterwards would be one that graph_open made.
             for (auto size : {std::pair{INT_MAX, INT_MAX}, std::pair{100000, 100000}, std::pair{0, 0}}) {
                 expect(graph_open(size.first, size.second, GRAPH_CONSOLE_VISIBLE) == nullptr, "graph_open returns null");
                 expect(GetConsoleWindow() == nullptr, "no console is left allocated");
             }
             // The console that a window does get is really made here.
             expect(graph_open(kSize, kSize, GRAPH_CONSOLE_VISIBLE) != nullptr, "graph_open(64, 64) opens a window");
             // Keeps the loop above honest: if no console could be allocated here at all, its
             // checks for a null console would pass for the wrong reason.
             expect(GetConsoleWindow() != nullptr, "with a console allocated for it");
             graph_close();
             expect(GetConsoleWindow() == nullptr, "which graph_close gives back");
         },
         true},
        {"refused_open_after_a_window_closes_it", true,
         [] {
             open_window();
             expect(graph_open(INT_MAX, INT_MAX, 0) == nullptr, "the second graph_open returns null");
             // Includes a mouse read, which would wait until the case is killed if the first
             // window were still open.
             expect_harmless_without_window();
             open_window();
             fill_circle(16, 16, 4);
             // surface_pixels(nullptr) gives the pixels of the screen rather than those of a
             // surface.
             expect(pixel(surface_pixels(nullptr), kSize, 16, 16) == kWhite, "a window opened afterwards draws");
             graph_close();
         }},
        {"calls_after_close", true,
         [] {
             open_window();
             graph_close();
             expect_harmless_without_window();
             graph_close();
         }},
        {"batch_begun_without_a_window_ends_at_graph_open", true,
         [] {
             // The first round begins the batch before any open, the second after a graph_close.
             for (int round = 0; round < 2; ++round) {
                 start_batch();
                 HWND window = graph_open(kSize, kSize, 0);
                 expect(window != nullptr, "graph_open(64, 64, 0) opens a window");
                 // The first paint is over: no repaint comes between the fill and the read.
                 UpdateWindow(window);
                 fill_circle(16, 16, 4);
                 // The window's content is copied into a surface to read it back. Reading
                 // surface_pixels(nullptr) instead would show that the fill was drawn, but not
                 // that it had reached the window.
                 Surface shown(kSize, kSize);
                 HDC dc = GetDC(window);
                 BitBlt(shown.memory_dc, 0, 0, kSize, kSize, dc, 0, 0, SRCCOPY);
                 ReleaseDC(window, dc);
                 expect(pixel(shown.pixels, kSize, 16, 16) == kWhite, "the fill shows on the window at once");
                 graph_close();
             }
         }},
        {"close_before_any_open_and_twice", true,
         [] {
             graph_close();
             graph_close();
             expect_harmless_without_window();
             open_window();
             graph_close();
             graph_close();
         }},
        {"program_ends_with_a_window_open_after_reopening", true,
         [] {
             // The exit handler closes the window after the main thread's own end has begun.
             open_window();
             graph_close();
             // Left open on purpose. main prints "ok" and returns before the exit handler runs, so
             // a crash there shows up in the exit status and not as a missing "ok".
             open_window();
         }},
        {"open_twice_in_a_row", true,
         [] {
             HWND first = graph_open(kSize, kSize, 0);
             HWND second = graph_open(kSize, kSize, 0);
             expect(first && second && first != second, "both opens give a window");
             // IsWindowVisible is also false for a handle whose window is destroyed, so the check
             // holds whether the old window was hidden or destroyed.
             expect(!IsWindowVisible(first), "the first window is gone from view");
             fill_circle(16, 16, 4);
             expect(pixel(surface_pixels(nullptr), kSize, 16, 16) == kWhite, "drawing reaches the second window");
             graph_close();
         }},
        {"open_flags_out_of_range", true,
         [] {
             // -1 sets every bit, INT_MIN just the top one, INT_MAX all but the top one, and the
             // last two a single bit each. Each open replaces the window of the round before, so
             // one graph_close after the loop is enough.
             for (int flags : {-1, INT_MIN, INT_MAX, 8, 1 << 20}) {
                 expect(graph_open(kSize, kSize, flags) != nullptr, "unknown flag bits are ignored");
                 call_every_drawing_function();
             }
             graph_close();
         }},
        {"every_call_twice_in_a_row", true,
         [] {
             open_window();
             start_batch();
             start_batch();
             fill_circle(16, 16, 4);
             // Two ends for two starts, so no batch stays open whether or not batches nest. The
             // finish_batch_region after them has no batch to end.
             finish_batch();
             finish_batch();
             finish_batch_region(0, 0, 10, 10);
             reset_defaults();
             reset_defaults();
             flush_mouse_events();
             flush_mouse_events();
             Surface surface(8, 8);
             select_draw_target(&surface);
             select_draw_target(&surface);
             fill_circle(4, 4, 2);
             select_draw_target(nullptr);
             select_draw_target(nullptr);
             // The fills went to different targets, so each is looked for in its own pixels: (4,
             // 4) on the surface, (16, 16) on the screen.
             expect(pixel(surface.pixels, 8, 4, 4) == kWhite, "the surface was drawn on");
             expect(pixel(surface_pixels(nullptr), kSize, 16, 16) == kWhite, "the screen was drawn on");
             graph_close();
         }},
        {"zero_sized_surface_as_target", false,
         [] {
             Surface surface(0, 0);
             select_draw_target(&surface);
             call_every_drawing_function();
             expect(is_default(current_fill_style()), "the fill style reads as the defaults");
             select_draw_target(nullptr);
         }},
        refused_surface("surface_negative_width", -5, 10),
        refused_surface("surface_negative_height", 10, -5),
        refused_surface("surface_larger_than_memory", 100000, 100000),
        refused_surface("surface_int_max", INT_MAX, INT_MAX),
        refused_surface("surface_int_min", INT_MIN, 1),
        {"surface_resized_to_refused_sizes", false,
         [] {
             Surface surface(8, 8);
             // A negative width, a negative height, a size beyond memory and a zero width. The
             // surface has to keep its 8 x 8 size and its pixels through all four, since each
             // round starts from what the last one left.
             for (auto size : {std::pair{-1, 8}, std::pair{8, -1}, std::pair{INT_MAX, INT_MAX}, std::pair{0, 8}}) {
                 surface.resize(size.first, size.second);
                 expect(surface.get_width() == 8 && surface.get_height() == 8 && surface.pixels,
                        "a refused resize leaves the surface as it was");
             }
         }},
        {"target_destroyed_before_any_open", true,
         [] {
             {
                 Surface surface(16, 16);
                 // Still the target when the inner block ends and destroys it. The calls that
                 // follow would draw into a bitmap that is gone if the target weren't dropped with
                 // it.
                 select_draw_target(&surface);
             }
             expect_harmless_without_window();
         }},
        {"target_destroyed_while_a_window_is_open", true,
         [] {
             open_window();
             {
                 Surface surface(16, 16);
                 select_draw_target(&surface);
                 fill_circle(8, 8, 2);
             }
             // The screen is the target again.
             fill_circle(16, 16, 4);
             // Nothing selects the screen after the block, so this passes only if destroying the
             // target switches back to it.
             expect(pixel(surface_pixels(nullptr), kSize, 16, 16) == kWhite, "drawing reaches the screen again");
             graph_close();
         }},
        {"another_surface_destroyed_keeps_the_target", false,
         [] {
             Surface target(16, 16);
             select_draw_target(&target);
             { Surface other(16, 16); }
             // Nothing is selected again after the other surface goes, so this fill lands here
             // only if that left the current target alone.
             fill_circle(8, 8, 2);
             expect(pixel(target.pixels, 16, 8, 8) == kWhite, "the target is still current");
             select_draw_target(nullptr);
         }},
        {"pattern_arguments_not_usable", false,
         [] {
             Surface empty(0, 0);
             Surface refused(-5, 10);
             for (int style : {BS_PATTERN, BS_DIBPATTERN}) {
                 // The list type is spelled out because nullptr and &empty have different types,
                 // from which the loop could not deduce one.
                 for (const Surface* pattern : std::initializer_list<const Surface*>{nullptr, &empty, &refused}) {
                     // Capturing by reference is fine because expect_brush_kept calls the function
                     // before it returns.
                     expect_brush_kept([&] { set_fill_type(style, 0, pattern); }, is_default,
                                       "set_fill_type with no usable pattern");
                 }
             }
         }},
        {"style_and_hatch_out_of_range", false,
         [] {
             for (int style : {-1, 4, 7, 99, INT_MAX, INT_MIN}) {
                 expect_brush_kept([&] { set_fill_type(style, 0, nullptr); }, is_default, "set_fill_type of style " + std::to_string(style));
             }
             // The HS_ hatches run from 0 to 5, so 6 is the first value past the end and -1 the
             // last one before the start.
             for (int hatch : {-1, 6, 99, INT_MAX, INT_MIN}) {
                 expect_brush_kept([&] { set_fill_type(BS_HATCHED, hatch, nullptr); }, is_default,
                                   "BS_HATCHED with hatch " + std::to_string(hatch));
             }
         }},
        {"apply_fill_style_with_bogus_records", false,
         [] {
             // Each function spoils a default FillStyle in one way: an unknown style, an unknown
             // hatch, a pattern style with no pattern, and patterns of an empty and of a refused
             // size.
             std::vector<std::function<void(FillStyle&)>> bogus = {
                 [](FillStyle& r) { r.style = 99; },
                 [](FillStyle& r) { r.style = BS_HATCHED; r.hatch = 1000; },
                 [](FillStyle& r) { r.style = BS_PATTERN; },
                 [](FillStyle& r) { r.style = BS_DIBPATTERN; r.pattern = std::make_unique<Surface>(0, 0); },
                 [](FillStyle& r) { r.style = BS_PATTERN; r.pattern = std::make_unique<Surface>(10, -5); },
             };
             for (std::size_t i = 0; i < bogus.size(); ++i) {
                 expect_brush_kept(
                     [&] {
                         // The record and any pattern it owns are destroyed when this function
                         // returns, before expect_brush_kept reads the style back and draws, so
                         // what was applied can't depend on the record still being there.
                         FillStyle record;
                         bogus[i](record);
                         apply_fill_style(record);
                     },
                     is_default, "bogus record " + std::to_string(i));
             }
         }},
        {"extreme_coordinates_on_a_surface", false,
         [] {
             Surface surface(kSize, kSize);
             select_draw_target(&surface);
             draw_extremes(surface.pixels, kSize);
             select_draw_target(nullptr);
         }},
        {"extreme_coordinates_on_the_screen", true,
         [] {
             open_window();
             // The window is kSize x kSize, which gives draw_extremes the square target it needs.
             draw_extremes(surface_pixels(nullptr), kSize);
             graph_close();
         }},
        {"line_style_extremes", false,
         [] {
             Surface surface(kSize, kSize);
             select_draw_target(&surface);
             const DWORD dashes[] = {5, 0, 2};
             // The last two are no line styles; the last has every bit set, so adding
             // PS_JOIN_MITER to it changes nothing.
             const DWORD styles[] = {PS_SOLID, PS_DASH, PS_USERSTYLE, PS_INSIDEFRAME, PS_ALTERNATE, 9, 0xFFFFFFFFu};
             for (DWORD style : styles) {
                 for (int thickness : {INT_MIN, -1, 0, 2, 1000, INT_MAX}) {
                     for (DWORD count : {0u, 3u, 17u, 0xFFFFFFFFu}) {
                         // The array is passed only with its true length, 3. Counts 17 and
                         // 0xFFFFFFFF come with a null pointer, so code that trusted the count
                         // alone would read through null.
                         set_line_style(style | PS_JOIN_MITER, thickness, count == 3 ? dashes : nullptr, count);
                         // Runs from x = -10 to x = 74 and so crosses both the left and the right
                         // edge of the surface.
                         draw_line(-10, 5, kSize + 10, 60);
                         draw_rectangle(2, 2, 40, 40);
                     }
                 }
             }
             // The last round leaves a thickness of INT_MAX. Without the reset the line below
             // would not be an ordinary one and could reach (30, 30).
             reset_defaults();
             {
                 ContextLock guard;
                 std::fill_n(surface.pixels, kSize * kSize, 0u);
             }
             // Start and end are the same point; a line of no length is still expected to mark
             // that one pixel.
             draw_line(16, 16, 16, 16);
             expect(pixel(surface.pixels, kSize, 16, 16) == kWhite, "a line after the extremes lands");
             expect(pixel(surface.pixels, kSize, 30, 30) == 0, "and nowhere else");
             select_draw_target(nullptr);
         }},
        {"flush_region_extremes", true,
         [] {
             open_window();
             start_batch();
             // Regions as left, top, right, bottom: the whole int range, whose width INT_MAX -
             // INT_MIN overflows, reversed corners, one wholly outside, and one that sticks out by
             // a pixel at the top and left.
             const int regions[][4] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {100, 100, 0, 0},
                                       {-50, -50, -10, -10},                 {0, 0, INT_MAX, INT_MAX},
                                       {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {-1, -1, kSize, kSize}};
             for (const auto& r : regions) {
                 flush_region(r[0], r[1], r[2], r[3]);
                 finish_batch_region(r[0], r[1], r[2], r[3]);
                 // finish_batch_region has just ended the batch, so a new one is begun to have the
                 // next region flushed inside a batch too. The finish_batch after the loop ends
                 // the last.
                 start_batch();
             }
             finish_batch();
             graph_close();
         }},
        {"two_threads_draw_on_the_screen", true,
         [] {
             open_window();
             auto draw = [] {
                 for (int i = 0; i < 200; ++i) {
                     draw_circle(20, 20, 10);
                     // Switches between hatched and solid so that one thread replaces the brush
                     // while the other may be filling with it. No pixel is checked at the end, as
                     // the order of the two threads isn't fixed.
                     set_fill_type(i % 2 ? BS_HATCHED : BS_SOLID, HS_CROSS, nullptr);
                     fill_circle(40, 40, 8);
                     (void)current_fill_style();
                     flush_region(0, 0, 10, 10);
                 }
             };
             std::thread other(draw);
             draw();
             // Joined before graph_close: this case is about drawing at the same time, not about
             // closing under a drawing thread.
             other.join();
             graph_close();
         }},
        {"mouse_read_waiting_while_another_thread_closes", true,
         [] {
             // In the even rounds the close follows at once, so the read may start before, during
             // or after it; in the odd rounds it gets 20 ms to start waiting.
             for (int round = 0; round < 20; ++round) {
                 open_window();
                 std::thread reader([] { (void)read_mouse_event(); });
                 // Now and then the read is surely waiting by the time the window goes.
                 if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 // Has to wake the waiting read, or the join below would block until the parent
                 // kills the case. Joining in each round also keeps a late reader from waiting on
                 // the next round's window.
                 graph_close();
                 reader.join();
             }
         }},
        {"drawing_while_another_thread_opens_and_closes", true,
         [] {
             std::atomic<bool> done{false};
             // The lambda uses done by reference, so the thread must be joined before done goes
             // out of scope.
             std::thread drawer([&] {
                 while (!done.load()) {
                     draw_circle(20, 20, 10);
                     fill_circle(40, 40, 8);
                     (void)current_fill_style();
                     flush_screen();
                 }
             });
             for (int i = 0; i < 10; ++i) {
                 open_window();
                 graph_close();
             }
             // Set after the last close, so the drawer meets windows opening, open, closing and
             // absent.
             done = true;
             drawer.join();
         }},
    };
    return cases;
}

const MisuseCase* find_case(const std::string& name) {
    // Static so that the returned pointer stays valid for the rest of the program. Null means that
    // no case has this name.
    static const std::vector<MisuseCase> cases = misuse_cases();
    for (const MisuseCase& c : cases) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    // The names are copied into strings, so they don't depend on this temporary list.
    for (const MisuseCase& c : misuse_cases()) names.emplace_back(c.name);
    return names;
}

std::string own_path() {
    char path[4096] = {};
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

class Misuse : public testing::TestWithParam<std::string> {};

TEST_P(Misuse, TheProgramSurvivesAndEndsNormally) {
    const MisuseCase* misuse = find_case(GetParam());
    ASSERT_NE(misuse, nullptr);
    // Two arguments after the program path, which is the argc of 3 that main tests for.
    const std::vector<std::string> arguments = {own_path(), "--case", misuse->name};
    // NOTE: no X display but our own: a console allocated by a case must not reach a real one.
    std::vector<std::string> environment = {"KELVO_DISPLAY=headless", "WINDOWID=", "DISPLAY="};
    // Declared outside the if so that the display outlives the child that uses it. It is started
    // just for the cases that need it.
    kelvo::test::XvfbServer server;
    if (misuse->on_x_display) {
        if (!kelvo::test::program_available("Xvfb") || !kelvo::test::program_available("xterm")) {
            GTEST_SKIP() << "Xvfb or xterm is not installed";
        }
        std::string error;
        ASSERT_TRUE(server.start(1280, 1024, &error)) << error;
        // Replaces the headless settings and points the child at the server started above.
        environment = {"KELVO_DISPLAY=", "WINDOWID=", "DISPLAY=" + server.display_name()};
    }
    kelvo::test::TerminalChild child = misuse->on_terminal
                                           ? kelvo::test::TerminalChild::on_new_terminal(arguments, environment)
                                           : kelvo::test::TerminalChild::without_terminal(arguments, environment);
    ASSERT_TRUE(child.started());
    // Reads until the child ends or the minute is over; wait then fetches the status, and -1
    // stands for a child that did not end by itself.
    const std::vector<std::string> lines = child.lines_until_exit(std::chrono::seconds(60));
    const int status = child.wait(std::chrono::seconds(1));
    std::string output;
    for (const std::string& line : lines) output += line + "\n";
    // Stops here on -1, because the W macros below mean nothing for a value that is no wait
    // status.
    ASSERT_NE(status, -1) << "no end within a minute: killed as a hang\n" << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit status " + std::to_string(WEXITSTATUS(status)))
        << "\n" << output;
    // Needed besides the exit status: a case that left early through an exit with status 0 would
    // otherwise pass. Only the last line counts, so other output before it does no harm.
    EXPECT_TRUE(!lines.empty() && lines.back() == "ok") << output;
}

INSTANTIATE_TEST_SUITE_P(Cases, Misuse, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& case_info) { return case_info.param; });

}  // namespace

// With "--case <name>" the program runs that one case and prints "ok" after it.
int main(int argc, char** argv) {
    // Tested before GoogleTest sees the arguments, so a child runs its case and none of the tests.
    if (argc == 3 && std::strcmp(argv[1], "--case") == 0) {
        // A duplicate of the descriptor, made before the case runs, stays open when a console
        // takes stdout over and closes it.
        report_stream = fdopen(dup(STDOUT_FILENO), "w");
        // Status 2 tells a child that could not start its case from one where an expect failed,
        // which exits with 1.
        if (!report_stream) return 2;
        const MisuseCase* misuse = find_case(argv[2]);
        if (!misuse) {
            std::fprintf(report_stream, "unknown case %s\n", argv[2]);
            return 2;
        }
        misuse->run();
        // Reached only if no expect ended the process. The exit handlers run after the return, so
        // the parent still has to check the status.
        std::fprintf(report_stream, "ok\n");
        std::fflush(report_stream);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
