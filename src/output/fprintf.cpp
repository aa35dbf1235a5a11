// The formatted writer: ANSI fprintf over a host PutCharFn. This file walks
// the format; the conversions live beside it, one file per family.
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "output/output_format.h"
#include "output/output_sink.h"
#include "platform/export.h"

int ansi_fwrite(const void *p, uint32_t size, uint32_t count, void *stream, PutCharFn sink)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(p);
    const unsigned char *end = bytes + uint32_t(size * count);
    // Four bytes a round: the loop's own bookkeeping is then a small part
    // of the cost next to the sink calls.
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

namespace {

// Bytes below 0x80 other than '%' and NUL: a literal run goes on over them.
struct PlainByteTable {
    bool plain[256];
};

constexpr PlainByteTable ansi_make_plain_bytes()
{
    PlainByteTable table{};
    for (int ch = 1; ch < 0x80; ++ch)
        table.plain[ch] = ch != '%';
    return table;
}

constexpr PlainByteTable ANSI_PLAIN_BYTES = ansi_make_plain_bytes();

bool ansi_run_formatter(OutputSink *out, FormatterSlot slot, const ConversionSpec *spec, va_list *args)
{
    ConversionFormatter formatter = ansi_formatter_slots[slot];
    if (formatter == nullptr)
        return true;
    int written = formatter(out->put, out->stream, spec, args);
    if (written < 0)
        return false;
    out->count += written;
    return true;
}

bool ansi_convert(OutputSink *out, ConversionSpec *spec, va_list *args)
{
    ConversionKind kind = ansi_conversion_kind(spec->conversion);
    switch (kind) {
    case CONVERSION_SIGNED:
    case CONVERSION_UNSIGNED:
    case CONVERSION_UNSIGNED_Z:
    case CONVERSION_OCTAL:
    case CONVERSION_HEX_LOWER:
    case CONVERSION_HEX_UPPER:
    case CONVERSION_POINTER:
        return ansi_convert_integer(out, spec, kind, args);
    case CONVERSION_CHAR:
        return ansi_convert_char(out, spec, args);
    case CONVERSION_STRING:
        return ansi_convert_string(out, spec, args);
    case CONVERSION_COUNT:
        ansi_store_count(out, spec, args);
        return true;
    case CONVERSION_FLOATING_POINT:
        return ansi_run_formatter(out, SLOT_FLOATING_POINT, spec, args);
    case CONVERSION_ECHO:
        break;
    }
    return ansi_run_formatter(out, SLOT_DEFAULT, spec, args);
}

// Runs the format to its end; false when the sink refused a character.
bool ansi_walk(OutputSink *out, const char *p, va_list *args)
{
    for (;;) {
        if (*p == '%') {
            // A bare integer conversion such as %d needs no parsing: none of
            // its letters continues a specification.
            ConversionKind kind = ansi_conversion_kind(p[1]);
            if (static_cast<unsigned>(kind - CONVERSION_SIGNED) <= CONVERSION_POINTER - CONVERSION_SIGNED) {
                ConversionSpec bare{-1, 0, p[1], 0, ' '};
                if (!ansi_convert_integer(out, &bare, kind, args))
                    return false;
                p += 2;
                continue;
            }
            if (p[1] == '%') {
                if (!ansi_put(out, '%'))
                    return false;
                p += 2;
                continue;
            }
            ParsedSpec parsed;
            p = ansi_parse_spec(p + 1, &parsed);
            if (parsed.width_from_argument)
                ansi_apply_width_argument(&parsed.spec, va_arg(*args, int));
            if (parsed.precision_from_argument)
                ansi_apply_precision_argument(&parsed.spec, va_arg(*args, int));
            if (!ansi_convert(out, &parsed.spec, args))
                return false;
            continue;
        }
        if (*p == '\0')
            break;
        if (static_cast<unsigned char>(*p) >= 0x80) {
            // A multibyte character is written whole; a byte that does not
            // start one in this locale begins a literal run like any other.
            if (int length = ansi_multibyte_length(p); length > 0) {
                if (!ansi_put_bytes(out, p, static_cast<size_t>(length)))
                    return false;
                p += length;
                continue;
            }
        }
        // Bytes inside a run are not looked at again, not even for
        // multibyte characters: only the byte that starts a step is.
        const char *start = p;
        if (static_cast<unsigned char>(*p) < 0x80) {
            // Plain bytes go out while the run is searched. Below 0x80 a
            // byte has the same value whether it is handed over as a
            // signed char or through ansi_fwrite, so these need no
            // decision about the length of the run.
            PutCharFn put = out->put;
            void *stream = out->stream;
            const char *limit = p + 8;
            // Two bytes a round; the limit is only reached at the end of one.
            for (;;) {
                if (put(*p, stream) == -1)
                    return false;
                ++p;
                if (!ANSI_PLAIN_BYTES.plain[static_cast<unsigned char>(*p)])
                    break;
                if (put(*p, stream) == -1)
                    return false;
                ++p;
                if (!ANSI_PLAIN_BYTES.plain[static_cast<unsigned char>(*p)] || p == limit)
                    break;
            }
            out->count += p - start;
            if (ANSI_RUN_STOPS.stops[static_cast<unsigned char>(*p)])
                continue;
        }
        const char *end = ansi_literal_run_end(start);
        size_t rest = static_cast<size_t>(end - p);
        if (!(end - start > 20 ? ansi_put_block(out, p, rest) : ansi_put_bytes(out, p, rest)))
            return false;
        p = end;
    }
    return true;
}

} // namespace

TARV_EXPORT int TARV_CDECL tarv_ANSIfprintf(PutCharFn sink, void *stream, const char *format, va_list *args)
{
    OutputSink out{sink, stream, 0};
    va_list cursor;
    va_copy(cursor, *args);
    // Start every call from the initial multibyte shift state.
    std::mblen(nullptr, 0);
    bool accepted = ansi_walk(&out, format, &cursor);
    va_end(cursor);
    return accepted ? ansi_saturated_count(&out) : -1;
}
