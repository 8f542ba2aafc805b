/*
 * The X atoms the backend uses, interned together in one round trip.
 * Depends on: Xlib.
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_ATOMS_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_ATOMS_H

#include <X11/Xlib.h>

namespace kelvo::display::x11 {

struct Atoms {
    Atom wm_protocols = None;
    Atom wm_delete_window = None;
    Atom wm_state = None;
    Atom net_frame_extents = None;
    Atom net_wm_name = None;
    Atom utf8_string = None;
    Atom motif_wm_hints = None;
    Atom net_wm_window_type = None;
    Atom net_wm_window_type_normal = None;
    Atom net_wm_pid = None;
    Atom window_manager_selection = None;  // WM_Sn of the screen: owned while a window manager runs
};

// Interns the atoms for `screen`; false when the server refused.
bool intern_atoms(Display* connection, int screen, Atoms& atoms);

}  // namespace kelvo::display::x11

#endif
