// The sink's out-of-line writers: the block writer and the formatter slots'
// door to the sink.
#include <utility>

#include "output/output_sink.h"

namespace {

// The bytes [bytes, end) as values 0 to 255; false at the first refusal.
// Four bytes a round, as in ansi_put_bytes.
inline bool ansi_put_unsigned_bytes(PutCharFn sink, void *stream, const unsigned char *bytes,
                                    const unsigned char *end)
{
    // Whole rounds are counted up front, so that a round's own bookkeeping
    // is an add and a test.
    for (size_t rounds = static_cast<size_t>(end - bytes) / 4; rounds != 0; --rounds, bytes += 4)
        if (sink(bytes[0], stream) == -1 || sink(bytes[1], stream) == -1 || sink(bytes[2], stream) == -1 ||
            sink(bytes[3], stream) == -1)
            return false;
    for (; bytes != end; ++bytes)
        if (sink(*bytes, stream) == -1)
            return false;
    return true;
}

// The N bytes at bytes as values 0 to 255, with no loop between them;
// false at the first refusal, else *next is the byte after them.
template <size_t... I>
__attribute__((always_inline)) inline bool ansi_put_unsigned_each(PutCharFn sink, void *stream,
                                                                   const unsigned char *bytes,
                                                                   std::index_sequence<I...>)
{
    return ((sink(bytes[I], stream) != -1) && ...);
}

template <size_t N>
__attribute__((always_inline)) inline bool ansi_put_unsigned_group(PutCharFn sink, void *stream,
                                                                    const unsigned char *bytes,
                                                                    const unsigned char **next)
{
    *next = bytes + N;
    return ansi_put_unsigned_each(sink, stream, bytes, std::make_index_sequence<N>());
}

} // namespace

int ansi_fwrite(const void *p, uint32_t size, uint32_t count, void *stream, PutCharFn sink)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(p);
    return ansi_put_unsigned_bytes(sink, stream, bytes, bytes + uint32_t(size * count)) ? static_cast<int>(count)
                                                                                        : -1;
}

bool ansi_put_block(OutputSink *out, const char *p, size_t n)
{
    // What ansi_fwrite(p, 1, n, ...) does, without the call and its 32-bit
    // count, and sixteen bytes a round: on i386 a call to the sink is six
    // instructions, so a round's add and test weigh as much as half a byte.
    // As in ansi_put_bytes, the bytes are counted before they go, and the
    // first zero to fifteen go by the bits of n, so that the loop keeps only
    // its position and end beside the sink.
    out->count += static_cast<int64_t>(n);
    PutCharFn sink = out->put;
    void *stream = out->stream;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(p);
    const unsigned char *const end = bytes + n;
    if ((n & 1) && !ansi_put_unsigned_group<1>(sink, stream, bytes, &bytes))
        return false;
    if ((n & 2) && !ansi_put_unsigned_group<2>(sink, stream, bytes, &bytes))
        return false;
    if ((n & 4) && !ansi_put_unsigned_group<4>(sink, stream, bytes, &bytes))
        return false;
    if ((n & 8) && !ansi_put_unsigned_group<8>(sink, stream, bytes, &bytes))
        return false;
    while (bytes != end)
        if (!ansi_put_unsigned_group<16>(sink, stream, bytes, &bytes))
            return false;
    return true;
}

bool ansi_put_formatted(OutputSink *out, ConversionFormatter formatter, const ConversionSpec *spec,
                        va_list *args)
{
    if (formatter == nullptr)
        return true;
    // A formatter is handed the sink itself and answers with what it wrote.
    int written = formatter(out->put, out->stream, spec, args);
    if (written < 0)
        return false;
    out->count += written;
    return true;
}
