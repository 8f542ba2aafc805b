/*
 * Window manager properties, and where windows and frames are (see
 * x11_window_properties.h).
 * Depends on: x11_window_properties.h, Xlib, Xutil, <unistd.h> (getpid).
 */
#include "platform/display/x11/x11_window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace kelvo::display::x11 {
namespace {

// _MOTIF_WM_HINTS: five 32-bit values, as the Motif window manager defined them.
constexpr unsigned long kMotifHintsFunctions = 1;
// These two flags go in the first element of the hints array and say that the functions and
// decorations elements hold values.
constexpr unsigned long kMotifHintsDecorations = 2;
constexpr unsigned long kMotifFunctionMove = 4;
constexpr unsigned long kMotifFunctionMinimize = 8;
constexpr unsigned long kMotifFunctionClose = 32;
constexpr unsigned long kMotifDecorationBorder = 2;
constexpr unsigned long kMotifDecorationTitle = 8;
constexpr unsigned long kMotifDecorationMenu = 16;
constexpr unsigned long kMotifDecorationMinimize = 32;

// The code point of the UTF-8 sequence at text[i], advancing i; -1 when it is not valid UTF-8.
long next_code_point(std::string_view text, std::size_t& i) {
    // Plain char may be signed, so without the cast a byte such as 0xC3 would be negative and pass
    // the ASCII test below.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    int length;
    long value;
    if (first < 0x80) {
        ++i;
        return first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
        length = 2;
        value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
    } else {
        // Continuation bytes (0x80 to 0xBF) land here too when they stand where a sequence should
        // start.
        return -1;
    }
    // This must come before the loop, which reads up to length - 1 bytes past i.
    if (i + length > text.size()) return -1;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: for C3 A9, 0x03 shifted left by six, or 0x29,
        // gives 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length. E0 80 80 decodes to 0, below the 0x800 a three-byte
    // form must reach; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return -1;
    // The index moves only on success, so after -1 it still points at the bad sequence and a
    // caller has to stop or skip by itself.
    i += length;
    return value;
}

// Stops at the first bad sequence, which also keeps the loop from spinning on an index that no
// longer advances. Empty text counts as valid.
bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (next_code_point(text, i) < 0) return false;
    }
    return true;
}

// Appends a code point below U+0100 (a Latin-1 byte) as UTF-8.
void append_latin1_as_utf8(std::string& out, unsigned long code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else {
        // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes C3
        // A9.
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// Whether `window` carries `property` (of any type); false when the window does not exist.
bool has_property(Display* connection, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // A requested length of 0 fetches no content. The type alone answers the question, since Xlib
    // reports None for a property that is not set.
    const int status = XGetWindowProperty(connection, window, property, 0, 0, False, AnyPropertyType, &type,
                                          &format, &count, &remaining, &data);
    // Xlib can allocate a buffer even for a zero-length result, so it is freed whatever the
    // answer.
    if (data) XFree(data);
    return status == Success && type != None;
}

// The parent of `window`; None when the window does not exist.
::Window parent_of(Display* connection, ::Window window) {
    ::Window root = None, parent = None;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // A zero return for a vanished window is only seen if the installed X error handler returns;
    // Xlib's default handler ends the process.
    if (!XQueryTree(connection, window, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    return parent;
}

// The ancestor of `window` (or itself) whose parent is the root; None when the window does not exist.
::Window ancestor_below_root(Display* connection, ::Window root, ::Window window) {
    // Climbs one parent per server round trip. The root itself has no parent, so starting from it
    // gives None.
    for (::Window current = window;;) {
        const ::Window parent = parent_of(connection, current);
        if (parent == None) return None;
        if (parent == root) return current;
        current = parent;
    }
}

std::optional<FrameExtents> net_frame_extents(Display* connection, ::Window window, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length of 4 counts 32-bit units, which is the whole property.
    const int status = XGetWindowProperty(connection, window, atoms.net_frame_extents, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &remaining, &data);
    std::optional<FrameExtents> extents;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        // NOTE: Xlib hands 32-bit properties over as longs. The order is left, right, top, bottom.
        const long* values = reinterpret_cast<const long*>(data);
        // FrameExtents takes left, top, right, bottom, hence the swapped middle indexes: a
        // property of 1, 2, 24, 3 becomes left 1, top 24, right 2, bottom 3.
        extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                               static_cast<int>(values[3])};
    }
    if (data) XFree(data);
    return extents;
}

}  // namespace

std::string title_as_utf8(std::string_view title) {
    // The choice is made for the whole title: one invalid byte makes every byte count as Latin-1,
    // including sequences that would have been valid alone.
    if (is_utf8(title)) return std::string(title);
    std::string out;
    // Going through unsigned char keeps a byte such as 0xE9 from being sign-extended into a huge
    // code point.
    for (char byte : title) append_latin1_as_utf8(out, static_cast<unsigned char>(byte));
    return out;
}

std::string title_as_latin1(std::string_view title) {
    if (!is_utf8(title)) return std::string(title);
    std::string out;
    for (std::size_t i = 0; i < title.size();) {
        // Cannot give -1 here, because is_utf8 has already accepted the whole title with the same
        // decoder.
        const long code_point = next_code_point(title, i);
        // Each code point yields one byte: U+00E9 becomes 0xE9, while U+20AC becomes a single '?'
        // rather than three.
        out += code_point <= 0xFF ? static_cast<char>(code_point) : '?';
    }
    return out;
}

void set_size_hints(Display* connection, ::Window window, Size client_size, std::optional<Point> position) {
    XSizeHints* hints = XAllocSizeHints();
    // Xlib returns null when out of memory; the window then simply gets no size hints.
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize | PWinGravity;
    hints->min_width = hints->max_width = client_size.width;
    hints->min_height = hints->max_height = client_size.height;
    hints->win_gravity = NorthWestGravity;
    if (position) {
        // Without a position these flags stay clear, which leaves the placement to the window
        // manager.
        hints->flags |= USPosition | PPosition;
        hints->x = position->x;
        hints->y = position->y;
    }
    // Replaces the whole property, so a later call without a position also drops the position
    // given earlier.
    XSetWMNormalHints(connection, window, hints);
    XFree(hints);
}

void set_title_properties(Display* connection, ::Window window, const Atoms& atoms, std::string_view title) {
    const std::string utf8 = title_as_utf8(title);
    const std::string latin1 = title_as_latin1(title);
    // The length is passed explicitly, so no terminating zero is stored in the property.
    XChangeProperty(connection, window, atoms.net_wm_name, atoms.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XChangeProperty(connection, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

void set_new_window_properties(Display* connection, ::Window window, const Atoms& atoms,
                               const WindowOptions& options) {
    set_size_hints(connection, window, options.client_size, options.position);
    set_title_properties(connection, window, atoms, options.title);

    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    // Tells the window manager that this window relies on it to receive keyboard focus.
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(connection, window, &wm_hints);

    // XClassHint holds non-const char pointers, so these are writable arrays instead of string
    // literals.
    char class_name[] = "Kelvo";
    char instance_name[] = "kelvo";
    XClassHint class_hint{instance_name, class_name};
    XSetClassHint(connection, window, &class_hint);

    Atom protocols[] = {atoms.wm_delete_window};
    XSetWMProtocols(connection, window, protocols, 1);

    // Xlib reads format 32 data as an array of long, even where long has 64 bits; an array of
    // 32-bit integers would be misread.
    long motif[5] = {0, 0, 0, 0, 0};
    motif[0] = static_cast<long>(kMotifHintsFunctions | kMotifHintsDecorations);
    unsigned long functions = kMotifFunctionMove;
    // With both boxes asked for, functions come to 4 + 32 + 8 = 44 and decorations to 2 + 8 + 16 +
    // 32 = 58; with neither, they are 4 and 26. The close box changes only the functions.
    unsigned long decorations = kMotifDecorationBorder | kMotifDecorationTitle | kMotifDecorationMenu;
    if (options.close_box) functions |= kMotifFunctionClose;
    if (options.minimize_box) {
        functions |= kMotifFunctionMinimize;
        decorations |= kMotifDecorationMinimize;
    }
    motif[1] = static_cast<long>(functions);
    motif[2] = static_cast<long>(decorations);
    XChangeProperty(connection, window, atoms.motif_wm_hints, atoms.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);

    // Copied into a long for the same format 32 rule as the hints above; the process id below is
    // too.
    const long window_type = static_cast<long>(atoms.net_wm_window_type_normal);
    XChangeProperty(connection, window, atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window_type), 1);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(connection, window, atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

::Window top_level_client(Display* connection, ::Window root, ::Window window, const Atoms& atoms) {
    if (window == None || window == root) return None;
    for (::Window current = window;;) {
        const ::Window parent = parent_of(connection, current);
        if (parent == None) return None;
        // Tested before the root check and from the inside out, so that under a reparenting window
        // manager the client is returned and not the frame around it.
        if (has_property(connection, current, atoms.wm_state)) return current;
        // No window on the way up had WM_STATE, as happens when no window manager is running.
        if (parent == root) return current;
        current = parent;
    }
}

namespace {

// A window's place in its parent and its size; one round trip (attributes would take two).
struct Geometry {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int border = 0;
};

// The position is that of the border's outer corner, relative to the parent, while width and
// height leave the border out. Callers have to add the border and translate to root coordinates
// themselves.
std::optional<Geometry> geometry_of(Display* connection, ::Window window) {
    ::Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(connection, window, &root, &x, &y, &width, &height, &border, &depth)) return std::nullopt;
    return Geometry{x, y, static_cast<int>(width), static_cast<int>(height), static_cast<int>(border)};
}

}  // namespace

std::optional<FrameExtents> frame_extents_of(Display* connection, ::Window root, ::Window window,
                                             const Atoms& atoms) {
    // The window manager's own figures win; the measuring below runs only when the property is
    // missing or malformed.
    if (std::optional<FrameExtents> extents = net_frame_extents(connection, window, atoms)) return extents;
    const std::optional<Geometry> client = geometry_of(connection, window);
    if (!client) return std::nullopt;
    const int border = client->border;
    const ::Window frame = ancestor_below_root(connection, root, window);
    if (frame == None) return std::nullopt;
    // The window sits directly below the root, so nothing but its own border surrounds it, equally
    // on each side.
    if (frame == window) return FrameExtents{border, border, border, border};
    // Reparented without saying how much the frame adds: measure it.
    const std::optional<Geometry> outer = geometry_of(connection, frame);
    int client_x = 0, client_y = 0;
    ::Window child = None;
    // Translating (0, 0) gives the corner inside the client's border, so that border ends up
    // counted as part of the frame.
    if (!outer || !XTranslateCoordinates(connection, window, root, 0, 0, &client_x, &client_y, &child)) {
        return std::nullopt;
    }
    // The frame's width excludes its border, which is added for both sides. With x 100, width 640
    // and border 1 the right edge is 742; a client at 105 that is 632 wide then has 5 on the left
    // and 742 - 737 = 5 on the right.
    const int outer_right = outer->x + outer->width + 2 * outer->border;
    const int outer_bottom = outer->y + outer->height + 2 * outer->border;
    return FrameExtents{client_x - outer->x, client_y - outer->y, outer_right - (client_x + client->width),
                        outer_bottom - (client_y + client->height)};
}

std::optional<Placement> placement_of_window(Display* connection, ::Window root, ::Window window,
                                             const Atoms& atoms) {
    const std::optional<Geometry> client = geometry_of(connection, window);
    int client_x = 0, client_y = 0;
    ::Window child = None;
    // The x and y in the geometry are relative to the parent, which may be a frame, so the origin
    // on the root is asked for separately.
    if (!client || !XTranslateCoordinates(connection, window, root, 0, 0, &client_x, &client_y, &child)) {
        return std::nullopt;
    }
    const std::optional<FrameExtents> frame = frame_extents_of(connection, root, window, atoms);
    if (!frame) return std::nullopt;
    Placement placement;
    placement.client_origin = Point{client_x, client_y};
    placement.client_size = Size{client->width, client->height};
    // The rectangle holds edges, not a size: a client at x 105, 632 wide, with 5 on each side
    // spans 100 to 742.
    placement.outer = Rect{client_x - frame->left, client_y - frame->top, client_x + client->width + frame->right,
                           client_y + client->height + frame->bottom};
    return placement;
}

}  // namespace kelvo::display::x11
