/*
 * The display interface of the POSIX stand-in: top-level windows on a screen,
 * pixels pushed into them, and what the user does reported back.
 *
 * Two backends implement it: X11 (x11/, through Xlib with MIT-SHM) and
 * headless (headless/, windows that exist only in memory). choose_display.h
 * picks one at run time. The user-interface family builds windows, message
 * queues and window DCs on this interface alone and never sees Xlib.
 * Backends report, the caller decides: a backend turns what the window system
 * tells it into calls of an InputSink that the caller implements; it never
 * decides what a key, a click or a close request means.
 *
 * Threads: every Backend call may be made from any thread. The sink is
 * called on the backend's own event thread (on_display_lost excepted), never
 * from inside a Backend call on the caller's thread, one report at a time and
 * in the order things happened. A sink call must return quickly (queue the
 * report and go back), and must not wait for a thread that is itself inside
 * a Backend call (a present may be waiting for the event thread); it may
 * make Backend calls itself.
 *
 * Coordinates: "screen" coordinates have their origin at the screen's top-left
 * corner; "client" coordinates at the top-left pixel of a window's client
 * area. The outer rectangle of a window is the client area plus the frame the
 * window manager draws around it. Rectangles include left/top and exclude
 * right/bottom.
 *
 * Pixels are 32-bit words: blue in bits 0-7, green in 8-15, red in 16-23;
 * bits 24-31 are ignored. Rows run top-down.
 *
 * Failures set the calling thread's last error (SetLastError) and return
 * false, null, 0 or an empty optional:
 *   ERROR_INVALID_HANDLE     a window handle that is null, stale, or of another backend;
 *                            adopting an id that names no window
 *   ERROR_INVALID_PARAMETER  a client size outside 1..kMaxClientExtent, a position
 *                            outside +-kMaxCoordinate, a malformed pixel view or rectangle
 *   ERROR_NOT_SUPPORTED      an operation the window's kind does not allow (an adopted
 *                            window can only be shown, hidden, minimised, moved and
 *                            asked about its place), or the backend cannot do it
 *   ERROR_NOT_ENOUGH_MEMORY  pixel storage could not be had
 * Depends on: the C++ standard library only.
 */
#ifndef KELVO_PLATFORM_DISPLAY_DISPLAY_H
#define KELVO_PLATFORM_DISPLAY_DISPLAY_H

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::display {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// How far the window manager's frame reaches beyond the client area on each side.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// Where a window is: its outer rectangle and its client area, in screen coordinates.
struct Placement {
    Rect outer;
    Point client_origin;
    Size client_size;
    // How many move_window and resize_client calls on the window the window
    // system had carried out when it was at this place. Reports are made
    // before the sink sees them: one with a lower count than a call made
    // since is older than that call, and the call's own report follows it.
    std::uint64_t requests = 0;
    // The same place, whichever request it followed.
    friend bool operator==(const Placement& a, const Placement& b) {
        return a.outer == b.outer && a.client_origin == b.client_origin && a.client_size == b.client_size;
    }
};

// Limits of what a backend accepts. X11 coordinates are 16-bit on the wire.
inline constexpr int kMaxClientExtent = 8192;
inline constexpr int kMaxCoordinate = 30000;

// Someone else's pixels, read by present(). Pixel (x, y) is pixels[y * stride + x];
// stride is in pixels, may be negative (rows stored bottom-up), and |stride| >= width.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

struct WindowOptions {
    std::optional<Point> position;  // outer top-left on the screen; empty: let the system place it
    Size client_size;               // fixed: the user cannot resize the window
    std::string title;              // UTF-8; bytes that are not UTF-8 are read as Latin-1
    bool close_box = true;
    bool minimize_box = true;
    std::uint32_t background = 0x000000;  // shown where nothing has been presented yet
};

// A window of one backend. Opaque: never dereferenced, only handed back.
struct WindowHandleOpaque;
using WindowHandle = WindowHandleOpaque*;

// The keyboard and button state that goes with an input report, as it is just
// after the reported event (a report of the left button's press has left_button set).
struct InputState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool caps_lock = false;  // lock states as the window system last reported them
    bool num_lock = false;
    bool left_button = false;
    bool middle_button = false;
    bool right_button = false;
    bool x1_button = false;
    bool x2_button = false;
};

// The MK_ bits of a mouse message's wParam for a state.
namespace mouse_key {
inline constexpr unsigned left_button = 0x0001;
inline constexpr unsigned right_button = 0x0002;
inline constexpr unsigned shift = 0x0004;
inline constexpr unsigned control = 0x0008;
inline constexpr unsigned middle_button = 0x0010;
inline constexpr unsigned x1_button = 0x0020;
inline constexpr unsigned x2_button = 0x0040;
}  // namespace mouse_key

// The MK_ bits for `state` (what WM_MOUSEMOVE and friends carry in wParam).
unsigned mouse_key_flags(const InputState& state);

struct KeyEvent {
    bool pressed = false;      // false: released
    unsigned virtual_key = 0;  // Windows VK_ code; 0 when the key has none
    unsigned scan_code = 0;    // PC set-1 scan code; 0 when unknown
    bool extended = false;     // the key carries the E0 prefix (arrows, right Ctrl, ...)
    bool was_down = false;     // the key was already down: an auto-repeat press, or any release
    char32_t character = 0;    // the character a press types (Ctrl+A types 0x01); 0 for none and on release
    std::uint32_t time_ms = 0; // the window system's clock; wraps; 0 for synthetic events
    InputState state;
};

enum class PointerAction { move, press, release, wheel, horizontal_wheel };
enum class MouseButton { none, left, middle, right, x1, x2 };

struct PointerEvent {
    PointerAction action = PointerAction::move;
    MouseButton button = MouseButton::none;  // for press and release
    Point client;                            // where the pointer is, client coordinates
    Point screen;                            // the same point in screen coordinates
    int wheel_delta = 0;  // wheel kinds: +-120 per notch; positive away from the user / to the right
    std::uint32_t time_ms = 0;
    InputState state;
};

// The keyboard and the pointer as they are at the moment of asking, not as
// the last report had them.
struct DeviceState {
    // The Windows virtual keys down: keys by their side-neutral code and, for
    // Shift, Ctrl and Alt, also by their sided one (VK_LSHIFT ...); mouse
    // buttons as VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2.
    std::bitset<256> keys;
    bool caps_lock = false;
    bool num_lock = false;
    std::optional<Point> pointer;  // screen coordinates; empty when the display cannot tell
};

// Adds the key of a press to `state` (a release takes it away), with the
// sided code of a modifier (from the extended flag and the scan code).
void note_key_event(DeviceState& state, const KeyEvent& event);
// Takes the buttons of a pointer report's state, and its place, into `state`.
void note_pointer_event(DeviceState& state, const PointerEvent& event);

// What a backend reports. The defaults ignore the report. A report may name a
// window that has been destroyed since (its handle is stale then): ignore it.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void on_key(WindowHandle window, const KeyEvent& event);
    virtual void on_pointer(WindowHandle window, const PointerEvent& event);
    // Part of the client area needs drawing again (client coordinates).
    virtual void on_expose(WindowHandle window, const Rect& damaged);
    virtual void on_map(WindowHandle window, bool mapped);
    // The user asked to close the window (the close box, or the window manager's close).
    virtual void on_close_request(WindowHandle window);
    virtual void on_focus(WindowHandle window, bool focused);
    // The window moved or changed size.
    virtual void on_placement(WindowHandle window, const Placement& placement);
    // The connection to the window system is gone. The caller prints one
    // message, restores what it must and ends the process: this call must not
    // return. If it does anyway, the backend ends the process at once (status 1,
    // no static destructors: other threads may be inside Backend calls, which
    // never return). The default prints `description` on stderr. Unlike the
    // other reports it comes on whichever thread found the connection broken:
    // the event thread, or a thread inside a Backend call.
    virtual void on_display_lost(const char* description);
};

class Backend {
public:
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    // Closes the display: destroys the windows it made, forgets the ones it
    // adopted and stops its event thread. No other thread may be in a call then.
    // A backend may also be left open until the process ends: its event
    // thread does not hold the exit up, and nothing it leaves to static
    // destruction touches it.
    virtual ~Backend() = default;

    virtual const char* name() const = 0;  // "x11" or "headless"
    virtual Size screen_size() = 0;

    // A new top-level window, hidden; null on failure.
    virtual WindowHandle create_window(const WindowOptions& options) = 0;
    // Another program's top-level window (for X11, any window of it: the
    // top-level one is found), to be shown, hidden, minimised, moved and
    // asked about. Destroying the handle forgets it and leaves the window be.
    virtual WindowHandle adopt_foreign_window(std::uint64_t native_id) = 0;
    virtual bool destroy_window(WindowHandle window) = 0;
    // The window system's id of the window (the X window id); 0 on failure.
    virtual std::uint64_t native_id(WindowHandle window) = 0;

    virtual bool show_window(WindowHandle window) = 0;
    virtual bool hide_window(WindowHandle window) = 0;
    // Iconifies the window; where nothing can iconify it (no window manager), hides it.
    virtual bool minimize_window(WindowHandle window) = 0;
    virtual std::optional<bool> is_mapped(WindowHandle window) = 0;
    // Moves the outer top-left corner (frame included) to `outer_top_left`.
    // This and resize_client return the call's number among the window's
    // moves and resizes (1, 2, ...; see Placement::requests), 0 on failure.
    virtual std::uint64_t move_window(WindowHandle window, Point outer_top_left) = 0;
    virtual std::uint64_t resize_client(WindowHandle window, Size client_size) = 0;
    virtual bool set_title(WindowHandle window, std::string_view title) = 0;

    virtual std::optional<Rect> outer_rect(WindowHandle window) = 0;
    virtual std::optional<Point> client_origin(WindowHandle window) = 0;
    virtual std::optional<FrameExtents> frame_extents(WindowHandle window) = 0;
    // The frame a window has before it is first shown, as far as the display
    // knows it without a window: the headless display's fixed frame; none on
    // X11, where a window manager frames a window once it is mapped (the frame
    // is learnt then, from the window's placement).
    virtual FrameExtents new_window_frame() = 0;

    // Copies pixels into the window: client pixel (x, y) of `client_area` gets
    // source pixel source_origin + (x - client_area.left, y - client_area.top).
    // Parts outside the client area or the source are left out. Returns once
    // the pixels are copied out of `source`; the window shows them soon after
    // (call sync() to wait for that).
    virtual bool present(WindowHandle window, const PixelView& source, Point source_origin,
                         const Rect& client_area) = 0;
    // Returns once the window system has carried out every request made so far.
    virtual bool sync() = 0;

    // The keyboard and the pointer now. Keys and buttons are this display's
    // to tell only while one of its own windows has the keyboard focus (X11
    // asks the server; elsewhere they are another program's, and all are up);
    // the pointer is told wherever it is. False (last error set) when the
    // display cannot be asked; `out` is then all up, with no pointer.
    virtual bool query_devices(DeviceState& out) = 0;

    // Pixel memory that present() pushes without copying it: size.width *
    // size.height words, rows top-down, stride size.width, zeroed. On X11 with
    // shared memory the server reads it directly, a little after present()
    // returns, so drawing done meanwhile may show up with it (sync() keeps the
    // two apart). Valid until free_pixels() or until the backend closes. Null
    // on failure (ERROR_INVALID_PARAMETER for a size outside 1..kMaxClientExtent).
    virtual std::uint32_t* allocate_pixels(Size size) = 0;
    // Gives back memory from allocate_pixels; false (ERROR_INVALID_PARAMETER) for any other pointer.
    virtual bool free_pixels(std::uint32_t* pixels) = 0;
    // Makes pixel memory of the caller's into memory that present() pushes
    // without copying (as allocate_pixels memory), where it is: `mapping` is
    // a page-aligned private mapping of `mapping_bytes` that is the caller's
    // alone; it is replaced by memory shared with the window system that
    // holds the same bytes at the same addresses. `pixels`, inside it, holds
    // size.width * size.height words, rows top-down, stride size.width.
    // NOTE: what other threads write into the mapping while this runs may be
    // lost. The caller unmaps the mapping as before, after unshare_in_place().
    // False when the backend cannot (ERROR_NOT_SUPPORTED; the memory may
    // then be shared memory already, holding the same bytes) or for a
    // malformed request (ERROR_INVALID_PARAMETER).
    virtual bool share_in_place(std::uint32_t* pixels, Size size, void* mapping, std::size_t mapping_bytes) = 0;
    // Stops pushing from memory made shareable by share_in_place; it stays
    // mapped. False (ERROR_INVALID_PARAMETER) for any other pointer.
    virtual bool unshare_in_place(std::uint32_t* pixels) = 0;
    // Reads `client_area` (which must lie within the client area) as the window
    // shows it into out[y * out_stride + x]. Meant for tests.
    virtual bool read_pixels(WindowHandle window, const Rect& client_area, std::uint32_t* out,
                             std::ptrdiff_t out_stride) = 0;
};

}  // namespace kelvo::display

#endif
