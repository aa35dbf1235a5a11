// The host stream of the input benchmarks: text in memory with one
// pushed-back character, as a host would keep it, behind callbacks the
// compiler cannot inline into the measured call. The benchmarks build on
// the installed header alone, so the stream is their own.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "tarvlib.h"

struct MemoryStream {
    const char *next;
    const char *end;
    int pending;  // -1: none
};

inline MemoryStream memory_stream(std::string_view text)
{
    return {text.data(), text.data() + text.size(), -1};
}

inline int memory_get(void *stream, int)
{
    auto *s = static_cast<MemoryStream *>(stream);
    if (s->pending != -1) {
        int ch = s->pending;
        s->pending = -1;
        return ch;
    }
    return s->next < s->end ? static_cast<unsigned char>(*s->next++) : -1;
}

inline void memory_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<MemoryStream *>(stream)->pending = ch;
}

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
