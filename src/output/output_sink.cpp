// The sink's out-of-line writers: the block writer and the formatter slots'
// door to the sink.
#include "output/output_sink.h"

int ansi_fwrite(const void *p, uint32_t size, uint32_t count, void *stream, PutCharFn sink)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(p);
    const unsigned char *end = bytes + uint32_t(size * count);
    // Four bytes a round, as in ansi_put_bytes.
    for (; end - bytes >= 4; bytes += 4)
        if (sink(bytes[0], stream) == -1 || sink(bytes[1], stream) == -1 || sink(bytes[2], stream) == -1 ||
            sink(bytes[3], stream) == -1)
            return -1;
    for (; bytes != end; ++bytes)
        if (sink(*bytes, stream) == -1)
            return -1;
    return static_cast<int>(count);
}

bool ansi_put_block(OutputSink *out, const char *p, size_t n)
{
    // ansi_fwrite counts in 32 bits and answers in an int: text longer than
    // that (only possible on 64-bit hosts) goes in pieces.
    const size_t piece = size_t(1) << 30;
    while (n > 0) {
        size_t part = n < piece ? n : piece;
        if (ansi_fwrite(p, 1, static_cast<uint32_t>(part), out->stream, out->put) < 0)
            return false;
        out->count += static_cast<int64_t>(part);
        p += part;
        n -= part;
    }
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
