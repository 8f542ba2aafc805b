/*
 * windows.h: the POSIX stand-in for the subset of the Windows API that the
 * graphics layer calls. Code written against the platform includes this in
 * place of the real header and builds unchanged.
 */
#ifndef KELVO_PLATFORM_WINDOWS_H
#define KELVO_PLATFORM_WINDOWS_H

#include "windef.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"
#include "objbase.h"
#include "wincon.h"
#include "mmsystem.h"

#endif
