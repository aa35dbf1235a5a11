// The host sink of the output benchmarks, and the calls they measure: the
// library and glibc's vsnprintf each hand every character to the same
// sink behind a callback the compiler cannot inline, and the hand-over loop
// alone is the floor both are measured against.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "tarvlib.h"

struct BenchSink {
    char text[4096];
    unsigned length;
};

// Stores each character, like a host writing into its own buffer, and
// accepts it with a fixed value: echoing ch would refuse the byte 0xFF,
// which arrives as -1.
__attribute__((noinline)) inline int bench_put(int ch, void *stream)
{
    auto *sink = static_cast<BenchSink *>(stream);
    sink->text[sink->length++ & 4095] = static_cast<char>(ch);
    return 0;
}

// Read through a volatile so that no measurement can call the sink directly.
inline PutCharFn volatile sink_function = bench_put;

// Hands bytes already formatted to the sink, as glibc's figure needs.
__attribute__((noinline)) inline int hand_over(BenchSink *sink, const char *bytes, int n)
{
    PutCharFn put = sink_function;
    for (int i = 0; i < n; ++i)
        if (put(static_cast<signed char>(bytes[i]), sink) == -1)
            return -1;
    return n;
}

__attribute__((noinline)) inline int library_print(BenchSink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(sink_function, sink, format, &ap);
    va_end(ap);
    return result;
}

__attribute__((noinline)) inline int glibc_print(BenchSink *sink, const char *format, ...)
{
    char buffer[2048];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return hand_over(sink, buffer, n);
}
