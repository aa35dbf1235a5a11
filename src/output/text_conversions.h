// String output: 's'. Compiled into the walk (fprintf.cpp), its one
// caller, like the integer conversions: most strings are short, and a call
// would cost more than the conversion's own work.
#pragma once

#include <cstdint>
#include <cstring>

#include "output/output_sink.h"

__attribute__((always_inline)) inline bool ansi_convert_string(OutputSink *out, const ConversionSpec *spec,
                                                              va_list *args)
{
    const char *text = va_arg(*args, const char *);
    size_t length;
    if (text != nullptr) {
        // Measured in full even when a precision cuts it.
        length = std::strlen(text);
    } else {
        // A precision too small for the whole "(null)" shows none of it.
        text = "(null)";
        length = spec->precision >= 0 && spec->precision < 6 ? 0 : 6;
    }
    if (spec->precision >= 0 && static_cast<size_t>(spec->precision) < length)
        length = static_cast<size_t>(spec->precision);

    return ansi_put_field(out, spec->flags & SPEC_LEFT, spec->width, length,
                          [&]() __attribute__((always_inline)) { return ansi_put_string(out, text, length); });
}
