// Integer and pointer output for every specification but the bare ones,
// which the walk converts itself (integer_field.h).
#include "output/integer_field.h"

bool ansi_convert_integer(OutputSink *out, const ConversionSpec *spec, PrintKind kind, va_list *args)
{
    // Most specifications beyond the bare ones add only a width, a '0' pad
    // or a '-' (%5d, %08x, %-5d). Their field needs no sign flags, prefix
    // or precision, and the body compiled for them leaves those out.
    if (spec->precision < 0 && (spec->flags & ~SPEC_LEFT) == 0) {
        const ConversionSpec plain{-1, spec->width, spec->conversion, spec->flags & SPEC_LEFT, spec->pad};
        return convert_integer(out, &plain, kind, args);
    }
    return convert_integer(out, spec, kind, args);
}
