/*
 * conio.h: the runtime's console key reads, as the stand-in provides them.
 */
#ifndef KELVO_PLATFORM_CONIO_H
#define KELVO_PLATFORM_CONIO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Waits for a key that yields a character or an extended key, without echo.
   An extended key comes as two reads: a lead of 0 or 0xE0, then its code.
   EOF (-1) at once when the process has no console to read. */
int _getch(void);

/* _getch that echoes the character read to the console (an extended key's
   lead and code are not echoed). */
int _getche(void);

/* Makes `character` the next key read by _getch or _getche. Returns it, or
   EOF when a character pushed back has not been read yet, or for EOF itself. */
int _ungetch(int character);

/* Nonzero when a key is waiting to be read (a character pushed back counts),
   0 otherwise; never waits, and 0 with no console. */
int _kbhit(void);

#ifdef __cplusplus
}
#endif

#endif
