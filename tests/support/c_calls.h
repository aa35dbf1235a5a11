// The formatted writer and reader called as a C host calls them: the
// arguments after the format, gathered into one va_list, over any host
// callbacks. Every test that passes arguments calls through these two.
#pragma once

#include <cstdarg>

#include "tarvlib.h"

inline int print_to(PutCharFn put, void *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(put, sink, format, &ap);
    va_end(ap);
    return result;
}

inline int scan_from(void *stream, GetCharFn get, UngetCharFn unget, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(stream, get, unget, format, &ap);
    va_end(ap);
    return result;
}
