// The platform the graphics layer is written against: the Windows API and its
// C runtime. On Windows these are the real headers; elsewhere the include path
// points them at the POSIX stand-in, which declares the same names.
#ifndef KELVO_GRAPHICS_PLATFORM_H
#define KELVO_GRAPHICS_PLATFORM_H

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#endif

#include <windows.h>
// NOTE: a lean <windows.h> leaves these out on Windows, so they are named here.
#include <objbase.h>
#include <shellapi.h>

#endif
