/*
 * mbstring.h: the runtime's multibyte string search, honouring the double-byte
 * characters of the ANSI code page in force. The stand-in's ANSI code page is
 * single-byte, so every byte is a character of its own.
 */
#ifndef KELVO_PLATFORM_MBSTRING_H
#define KELVO_PLATFORM_MBSTRING_H

#ifdef __cplusplus
extern "C" {
#endif

/* The last occurrence of character c in s, or NULL. */
unsigned char *_mbsrchr(const unsigned char *s, unsigned int c);

#ifdef __cplusplus
}
#endif

#endif
