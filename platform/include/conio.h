/*
 * conio.h: the runtime's console key reads, as the stand-in provides them.
 */
#ifndef KELVO_PLATFORM_CONIO_H
#define KELVO_PLATFORM_CONIO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Waits for a key that yields a character or an extended key, without echo.
   An extended key comes as two reads: a lead of 0 or 0xE0, then its code. */
int _getch(void);

#ifdef __cplusplus
}
#endif

#endif
