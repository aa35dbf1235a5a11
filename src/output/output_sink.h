// The sink of one formatted-output call and the few ways of writing to it.
// Every writer below returns false at the first refused character; the walk
// turns that into the call's -1, and nothing is handed to the sink after it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "output/output_format.h"

struct OutputSink {
    PutCharFn put;
    void *stream;
    // Characters accepted so far. Kept wider than int so that a huge
    // padding cannot wrap it; the result and 'n' saturate at INT_MAX.
    int64_t count;
};

inline int ansi_saturated_count(const OutputSink *out)
{
    return out->count > INT_MAX ? INT_MAX : static_cast<int>(out->count);
}

inline bool ansi_put(OutputSink *out, int ch)
{
    if (out->put(ch, out->stream) == -1)
        return false;
    ++out->count;
    return true;
}

// n copies of an ASCII character; nothing when n is 0 or below.
inline bool ansi_put_repeated(OutputSink *out, int ch, int64_t n)
{
    if (n <= 0)
        return true;
    PutCharFn put = out->put;
    void *stream = out->stream;
    // Four a round, as in ansi_fwrite.
    int64_t left = n;
    for (; left >= 4; left -= 4)
        if (put(ch, stream) == -1 || put(ch, stream) == -1 || put(ch, stream) == -1 || put(ch, stream) == -1)
            return false;
    for (; left > 0; --left)
        if (put(ch, stream) == -1)
            return false;
    out->count += n;
    return true;
}

// Bytes of the format or of a string argument, each as a signed char value.
inline bool ansi_put_bytes(OutputSink *out, const char *p, size_t n)
{
    PutCharFn put = out->put;
    void *stream = out->stream;
    const char *end = p + n;
    // Four bytes a round, as in ansi_fwrite.
    for (; end - p >= 4; p += 4)
        if (put(static_cast<signed char>(p[0]), stream) == -1 || put(static_cast<signed char>(p[1]), stream) == -1 ||
            put(static_cast<signed char>(p[2]), stream) == -1 || put(static_cast<signed char>(p[3]), stream) == -1)
            return false;
    for (; p != end; ++p)
        if (put(static_cast<signed char>(*p), stream) == -1)
            return false;
    out->count += static_cast<int64_t>(n);
    return true;
}

// Text of more than 20 bytes (literal runs) or of 20 and more (strings)
// goes through ansi_fwrite, whose bytes arrive as 0 to 255.
bool ansi_put_block(OutputSink *out, const char *p, size_t n);

// The conversions the writer carries out itself. Each takes its argument
// from *args and writes through out.
// 'd', 'i', 'u', 'Z', 'o', 'x', 'X' and 'p'.
bool ansi_convert_integer(OutputSink *out, const ConversionSpec *spec, ConversionKind kind, va_list *args);
bool ansi_convert_char(OutputSink *out, const ConversionSpec *spec, va_list *args);
bool ansi_convert_string(OutputSink *out, const ConversionSpec *spec, va_list *args);
void ansi_store_count(const OutputSink *out, const ConversionSpec *spec, va_list *args);
