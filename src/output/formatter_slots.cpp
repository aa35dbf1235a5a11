// Conversions the writer does not carry out itself go to a formatter slot.
// The floating-point slot is empty; every other unknown byte is echoed.
#include <cstdint>

#include "output/output_sink.h"

const ConversionFormatter ansi_formatter_slots[FORMATTER_SLOT_COUNT] = {
    nullptr,        // SLOT_FLOATING_POINT
    ansi_echo_spec, // SLOT_DEFAULT
};

namespace {

char *put_decimal(char *p, int32_t value)
{
    char digits[10];
    int n = 0;
    for (uint32_t v = static_cast<uint32_t>(value); v != 0; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

} // namespace

int ansi_echo_spec(PutCharFn sink, void *stream, const ConversionSpec *spec, va_list *)
{
    // '%', four flags, two numbers of at most ten digits, '.', conversion.
    char text[1 + 4 + 10 + 1 + 10 + 1];
    char *p = text;
    *p++ = '%';
    // The flags come back in one fixed order, whatever the format's order.
    if (spec->flags & SPEC_ALT)
        *p++ = '#';
    if (spec->flags & SPEC_PLUS)
        *p++ = '+';
    else if (spec->flags & SPEC_SPACE)
        *p++ = ' ';
    if (spec->flags & SPEC_LEFT)
        *p++ = '-';
    if (spec->pad == '0')
        *p++ = '0';
    if (spec->width > 0)
        p = put_decimal(p, spec->width);
    if (spec->precision != -1) {
        *p++ = '.';
        if (spec->precision > 0)
            p = put_decimal(p, spec->precision);
    }
    // A format that ended inside the specification has no conversion byte
    // to give back, and the terminator is not written.
    if (spec->conversion != '\0')
        *p++ = spec->conversion;

    // Through a sink record of its own, so that the call's sink is still
    // reached only through the sink's writers; a field with no padding, as
    // the echo has no width of its own.
    OutputSink out{sink, stream, 0};
    const size_t length = static_cast<size_t>(p - text);
    if (!ansi_put_field(&out, false, 0, length, [&] { return ansi_put_bytes(&out, text, length); }))
        return -1;
    return static_cast<int>(out.count);
}
