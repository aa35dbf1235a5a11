// The input benchmarks' calls: the tests' host stream over memory (the
// tarv_memory_stream interface), as a host would keep it, behind callbacks
// the compiler cannot inline into the measured call, and glibc's reading of
// the same text.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "memory_stream.h"
#include "tarvlib.h"

// The callbacks as the library sees them: read through volatile pointers, so
// that the compiler cannot inline them into the call it measures.
inline GetCharFn volatile memory_reader = memory_get;
inline UngetCharFn volatile memory_unreader = memory_unget;

// One formatted read of the library over a memory stream, and glibc's over
// the same text, each a call of its own.
__attribute__((noinline)) inline int scan_memory(MemoryStream *memory, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(memory, memory_reader, memory_unreader, format, &ap);
    va_end(ap);
    return result;
}

__attribute__((noinline)) inline int scan_glibc(const char *text, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = std::vsscanf(text, format, ap);
    va_end(ap);
    return result;
}
