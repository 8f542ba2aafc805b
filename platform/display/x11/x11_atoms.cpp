/*
 * Interning the backend's atoms (see x11_atoms.h).
 * Depends on: x11_atoms.h, Xlib.
 */
#include "platform/display/x11/x11_atoms.h"

#include <iterator>
#include <string>

namespace kelvo::display::x11 {

// Builds a list of atom names and a parallel list of the fields to fill, asks the server for all
// of them in one call, then copies the results across by index. `atoms` is written only after the
// call succeeds, so a failure leaves it as it was.
bool intern_atoms(Display* connection, int screen, Atoms& atoms) {
    // Screen 0 gives "WM_S0". The string must stay a named local, because `names` keeps a pointer
    // into it until XInternAtoms returns.
    const std::string window_manager_selection = "WM_S" + std::to_string(screen);
    const char* names[] = {
        "WM_PROTOCOLS",        "WM_DELETE_WINDOW", "WM_STATE",           "_NET_FRAME_EXTENTS",
        "_NET_WM_NAME",        "UTF8_STRING",      "_MOTIF_WM_HINTS",    "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_PID", window_manager_selection.c_str(),
    };
    Atom* targets[] = {
        &atoms.wm_protocols,       &atoms.wm_delete_window, &atoms.wm_state,           &atoms.net_frame_extents,
        &atoms.net_wm_name,        &atoms.utf8_string,      &atoms.motif_wm_hints,     &atoms.net_wm_window_type,
        &atoms.net_wm_window_type_normal, &atoms.net_wm_pid, &atoms.window_manager_selection,
    };
    // Catches a missing entry but not a swapped one: the order of both lists must be kept in step
    // by hand.
    static_assert(std::size(names) == std::size(targets));
    Atom values[std::size(names)];
    // NOTE: XInternAtoms takes char**, though it does not write through it.
    if (!XInternAtoms(connection, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values)) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(names); ++i) *targets[i] = values[i];
    return true;
}

}  // namespace kelvo::display::x11
