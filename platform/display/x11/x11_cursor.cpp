/*
 * The arrow pointer (see x11_cursor.h).
 *
 * NOTE: every Xlib call that makes a cursor first loads the cursor theme
 * library (dlopen of libXcursor and what it needs), which costs about as much
 * as opening the connection and doubles a program's time to its first
 * window. The request is therefore built here with the request macros that
 * Xlib's extension libraries use, which make the same CreateGlyphCursor
 * request without the detour. The arrow is the core cursor font's, not the
 * user's cursor theme's.
 * This file includes Xlibint.h, which defines min and max as macros: keep
 * standard C++ headers out of it.
 * Depends on: Xlib (Xlibint.h, cursorfont.h).
 */
#include "platform/display/x11/x11_cursor.h"

#include <X11/Xlibint.h>
#include <X11/cursorfont.h>

namespace kelvo::display::x11 {

// NOTE: the request macros expect the connection to be called `dpy`.
Cursor create_arrow_cursor(Display* dpy) {
    const Font font = XLoadFont(dpy, "cursor");
    LockDisplay(dpy);
    xCreateGlyphCursorReq* request;
    GetReq(CreateGlyphCursor, request);
    const Cursor cursor = XAllocID(dpy);
    request->cid = static_cast<CARD32>(cursor);
    request->source = request->mask = static_cast<CARD32>(font);
    request->sourceChar = XC_left_ptr;
    request->maskChar = XC_left_ptr + 1;  // the font keeps each shape's mask in the next glyph
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0xFFFF;
    UnlockDisplay(dpy);
    SyncHandle();
    XUnloadFont(dpy, font);
    return cursor;
}

}  // namespace kelvo::display::x11
