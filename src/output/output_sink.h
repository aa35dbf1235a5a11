// The sink of one formatted-output call: the only door to the host's
// PutCharFn. Every character of the call goes through the functions of this
// record (here and in output_sink.cpp), and they alone call the sink and
// keep the count. Each returns false at the first refused character; the
// walk turns that into the call's -1, and nothing is handed to the sink
// after it. The count is read only after a call whose characters were all
// accepted, so a writer may count its characters before it hands them over.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "output/output_format.h"
#include "platform/export.h"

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

// n copies of an ASCII character; nothing when n is 0. Counted in size_t,
// the host's own width: a field's padding never exceeds INT_MAX, and on a
// 32-bit host a 64-bit count would cost a second register and a carry in
// every round.
//
// Like ansi_put_bytes, it counts the characters before handing them over:
// after a refusal the call fails and its count is never read. The odd one
// and the pair go first, by the bits of n, and the rest four a round, so
// that the loop keeps only its round count beside the sink.
inline bool ansi_put_repeated(OutputSink *out, int ch, size_t n)
{
    if (n == 0)
        return true;
    out->count += static_cast<int64_t>(n);
    PutCharFn put = out->put;
    void *stream = out->stream;
    if ((n & 1) && put(ch, stream) == -1)
        return false;
    if ((n & 2) && (put(ch, stream) == -1 || put(ch, stream) == -1))
        return false;
    for (size_t rounds = n / 4; rounds != 0; --rounds)
        if (put(ch, stream) == -1 || put(ch, stream) == -1 || put(ch, stream) == -1 || put(ch, stream) == -1)
            return false;
    return true;
}

// The layout of every field the writer produces: spaces pad the body to
// the field's width, before it, or after it when the field is
// left-justified ('-'). put_body writes the body, length characters: a
// character; a string; "(nil)"; an integer's sign, prefix, zeros and digits
// (a '0' pad is part of its body); an echoed specification. A width of 0
// (none), or one the body fills, pads nothing. The padding is worked out
// unsigned, so a width near INT_MAX and a long body cannot wrap it.
template <class PutBody>
__attribute__((always_inline)) inline bool ansi_put_field(OutputSink *out, bool left, int32_t width, size_t length,
                                                         PutBody &&put_body)
{
    const size_t padding = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
    const size_t trailing = left ? padding : 0;
    return ansi_put_repeated(out, ' ', padding - trailing) && put_body() && ansi_put_repeated(out, ' ', trailing);
}

// Bytes of the format or of a string argument, each as a signed char value.
// The characters are counted before they go: after a refusal the call fails
// and its count is never read. The first one to three bytes go by the bits
// of n, without a loop's test and jump per byte, and the rest four a round,
// so that the loop keeps only its position and end beside the sink.
inline bool ansi_put_bytes(OutputSink *out, const char *p, size_t n)
{
    out->count += static_cast<int64_t>(n);
    PutCharFn put = out->put;
    void *stream = out->stream;
    const char *const end = p + n;
    if (n & 1) {
        if (put(static_cast<signed char>(p[0]), stream) == -1)
            return false;
        ++p;
    }
    // Taking away the odd byte left bit 1 of the number as it was.
    if ((end - p) & 2) {
        if (put(static_cast<signed char>(p[0]), stream) == -1 || put(static_cast<signed char>(p[1]), stream) == -1)
            return false;
        p += 2;
    }
    for (; p != end; p += 4)
        if (put(static_cast<signed char>(p[0]), stream) == -1 || put(static_cast<signed char>(p[1]), stream) == -1 ||
            put(static_cast<signed char>(p[2]), stream) == -1 || put(static_cast<signed char>(p[3]), stream) == -1)
            return false;
    return true;
}

// Writes size * count bytes (32-bit product) as values 0 to 255. Returns
// count, or -1 at the first refused byte. A count above INT_MAX has no int
// result. The writer itself does not call it: ansi_put_block hands its
// bytes over the same way, counted in 64 bits.
int ansi_fwrite(const void *p, uint32_t size, uint32_t count, void *stream, PutCharFn sink);

// Text as ansi_fwrite writes it: bytes arrive as 0 to 255.
TARV_INTERNAL bool ansi_put_block(OutputSink *out, const char *p, size_t n);

// Long text goes to the sink as one block (ansi_put_block): a literal run of
// more than LITERAL_BLOCK_ABOVE bytes, a string of STRING_BLOCK_FROM bytes
// or more. Shorter text goes byte by byte, as signed char values.
inline constexpr size_t LITERAL_BLOCK_ABOVE = 20;
inline constexpr size_t STRING_BLOCK_FROM = 20;

inline bool ansi_put_literal_run(OutputSink *out, const char *p, size_t n)
{
    if (n > LITERAL_BLOCK_ABOVE)
        return ansi_put_block(out, p, n);
    // A single byte, as between conversions such as "%d,%d", goes without
    // a loop.
    if (n == 1)
        return ansi_put(out, static_cast<signed char>(*p));
    return ansi_put_bytes(out, p, n);
}

inline bool ansi_put_string(OutputSink *out, const char *p, size_t n)
{
    return n >= STRING_BLOCK_FROM ? ansi_put_block(out, p, n) : ansi_put_bytes(out, p, n);
}

// Runs a formatter on the call's sink; an empty slot writes nothing.
TARV_INTERNAL bool ansi_put_formatted(OutputSink *out, ConversionFormatter formatter, const ConversionSpec *spec,
                        va_list *args);

// The conversions the writer carries out itself. Each takes its argument
// from *args and writes through out.
TARV_INTERNAL bool ansi_convert_char(OutputSink *out, const ConversionSpec *spec, va_list *args);
TARV_INTERNAL void ansi_store_count(const OutputSink *out, const ConversionSpec *spec, va_list *args);
