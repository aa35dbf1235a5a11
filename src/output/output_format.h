// The writer's view of the output format language. The language itself is
// read by tarvlib/output_format.hpp, which the C++ layer shares; this adds
// what only the writer needs: the '*' arguments applied to a specification,
// and the formatter slots with their record.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>

#include "tarvlib.h"
#include "tarvlib/output_format.hpp"

using namespace tarv::detail;

// Writes one conversion through sink and may take arguments from *args.
// Returns the characters written, or a negative number after a refusal.
typedef int (*ConversionFormatter)(PutCharFn sink, void *stream, const ConversionSpec *spec,
                                   va_list *args);

// The '*' arguments of a specification, width first.
inline void ansi_apply_width_argument(ConversionSpec *spec, int value)
{
    if (value < 0) {
        // INT_MIN has no int magnitude: it saturates like an over-long
        // width written in digits.
        spec->flags |= SPEC_LEFT;
        spec->width = value == INT_MIN ? INT_MAX : -value;
    } else {
        spec->width = value;
    }
}

inline void ansi_apply_precision_argument(ConversionSpec *spec, int value)
{
    spec->precision = value < 0 ? -1 : value;
}

// The two formatter slots. The floating-point slot is empty: this writer
// has no floating-point output, and such a conversion writes nothing and
// takes no argument.
enum FormatterSlot { SLOT_FLOATING_POINT, SLOT_DEFAULT, FORMATTER_SLOT_COUNT };
extern const ConversionFormatter ansi_formatter_slots[FORMATTER_SLOT_COUNT];

// Writes the specification back out: '%', '#', '+' or ' ', '-', '0', the
// width, '.' and the precision, the conversion byte (signed char value).
// Length letters are not written; a '\0' conversion is not written either.
int ansi_echo_spec(PutCharFn sink, void *stream, const ConversionSpec *spec, va_list *args);
