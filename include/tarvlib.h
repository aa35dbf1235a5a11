/* tarvlib: ANSI line input, formatted output and formatted input over
 * character streams that the host implements through callbacks.
 *
 * Usable from C and C++. Every character goes out through a PutCharFn and
 * comes in through a GetCharFn (with an UngetCharFn to hand one back); the
 * library passes the stream handle back to them untouched and never keeps
 * it after a call. The formatted functions take the address of the caller's
 * va_list and never advance the caller's list.
 */
#ifndef TARVLIB_H
#define TARVLIB_H

#include <stdarg.h>

/* The library's version, the same as its packages': TARVLIB_VERSION is
 * MAJOR * 10000 + MINOR * 100 + PATCH (10203 for 1.2.3), so a host can test
 * it with #if. The build refuses to run when these differ from the version
 * it builds, so the header a host includes names the library it gets. */
#define TARVLIB_VERSION_MAJOR 1
#define TARVLIB_VERSION_MINOR 0
#define TARVLIB_VERSION_PATCH 0
#define TARVLIB_VERSION \
    (TARVLIB_VERSION_MAJOR * 10000 + TARVLIB_VERSION_MINOR * 100 + TARVLIB_VERSION_PATCH)

#if defined(_WIN32) && !defined(TARV_CDECL)
#define TARV_CDECL __cdecl
#elif !defined(TARV_CDECL)
#define TARV_CDECL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes one character; returns -1 to refuse it, anything else accepts it. */
typedef int (TARV_CDECL *PutCharFn)(int ch, void *stream);
/* Returns the next character (0..255 or a signed char value), or -1 at the
 * end of the stream. The library always passes 0 as the second argument. */
typedef int (TARV_CDECL *GetCharFn)(void *stream, int unused);
/* Pushes ch back so the next GetCharFn call returns it; ch == -1 must be
 * ignored. At most one character is ever pending. */
typedef void (TARV_CDECL *UngetCharFn)(int ch, void *stream, int unused);

char *TARV_CDECL tarv_ANSIfgets(GetCharFn reader, char *buf, int n, void *stream);
int TARV_CDECL tarv_ANSIfprintf(PutCharFn sink, void *stream, const char *format, va_list *args);
int TARV_CDECL tarv_ANSIfscanf(void *stream, GetCharFn reader, UngetCharFn unreader,
                               const char *format, va_list *args);

#ifdef __cplusplus
}
#endif

#endif
