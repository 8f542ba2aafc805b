/*
 * mmsystem.h: the multimedia timer's clock, as the stand-in provides it.
 */
#ifndef KELVO_PLATFORM_MMSYSTEM_H
#define KELVO_PLATFORM_MMSYSTEM_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Milliseconds of the same monotonic clock as GetTickCount (so the two agree),
   wrapping every 49.7 days. Never fails. */
DWORD WINAPI timeGetTime(void);

#ifdef __cplusplus
}
#endif

#endif
