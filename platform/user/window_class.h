/*
 * The registry of window classes: what RegisterClassExA records and what
 * CreateWindowExA looks up.
 *
 * Class names are process-wide and compared without regard to ASCII case; the
 * instance handle does not tell classes apart (a POSIX process has one module).
 * A class can be named by its string or by the atom RegisterClassExA returned
 * (MAKEINTATOM). Each class counts its live windows, so that UnregisterClassA
 * can refuse while some exist.
 * Thread safety: the registry has one mutex; a WindowClass is immutable once
 * registered except for its window count, which only changes under that mutex.
 * Depends on: winuser.h.
 */
#ifndef KELVO_PLATFORM_USER_WINDOW_CLASS_H
#define KELVO_PLATFORM_USER_WINDOW_CLASS_H

#include <memory>
#include <string>

#include "winuser.h"

namespace kelvo::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    int window_count = 0;  // guarded by the registry's mutex
};

// Finds a class by name or atom and counts one more window of it, as one step,
// so that UnregisterClassA cannot slip in between. Null (last error set) when
// there is no such class.
std::shared_ptr<WindowClass> acquire_class_for_window(LPCSTR name_or_atom);

// Counts one window of the class fewer (its window has gone).
void release_class_for_window(WindowClass& window_class);

}  // namespace kelvo::user

#endif
