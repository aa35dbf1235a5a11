// The formatted writer: ANSI fprintf over a host PutCharFn. This file walks
// the format, step by step as tarvlib/output_format.hpp reads it; the
// conversions live beside it, one file per family (the integer and string
// ones are headers, compiled into the walk), and every character goes out
// through the call's sink (output_sink.h).
#include <cstdarg>
#include <cstdlib>

#include "output/integer_conversions.h"
#include "output/output_format.h"
#include "output/output_sink.h"
#include "output/text_conversions.h"
#include "platform/export.h"

namespace {

// The specification comes by value and only the out-of-line conversions are
// handed a copy in memory: the integer and string conversions, compiled in
// here, then read it from registers.
bool ansi_write_conversion(OutputSink *out, ConversionSpec spec, PrintConversion conversion, va_list *args)
{
    if (conversion.integer)
        return ansi_convert_integer(out, &spec, conversion.kind, args);
    if (conversion.kind == PRINT_STRING)
        return ansi_convert_string(out, &spec, args);
    const ConversionSpec copy = spec;
    switch (conversion.kind) {
    case PRINT_CHAR:
        return ansi_convert_char(out, &copy, args);
    case PRINT_COUNT:
        ansi_store_count(out, &copy, args);
        return true;
    case PRINT_FLOATING_POINT:
        return ansi_put_formatted(out, ansi_formatter_slots[SLOT_FLOATING_POINT], &copy, args);
    default:
        return ansi_put_formatted(out, ansi_formatter_slots[SLOT_DEFAULT], &copy, args);
    }
}

// Runs the format to its end; false when the sink refused a character.
// Compiled into its one caller.
__attribute__((always_inline)) inline bool ansi_walk(OutputSink *out, const char *p, va_list *args)
{
    for (;;) {
        const BareConversion bare = *p == '%' ? ansi_bare_conversion(p[1]) : BARE_PARSED;
        if (bare == BARE_INTEGER) {
            if (!ansi_convert_bare_integer(out, ansi_print_kind(p[1]), args))
                return false;
            p += 2;
            continue;
        }
        // A bare %s likewise runs the string body with the bare
        // specification, where its padding folds away.
        if (bare == BARE_STRING) {
            if (!ansi_convert_string(out, &BARE_SPEC, args))
                return false;
            p += 2;
            continue;
        }
        OutputStep step = ansi_read_output_step(p);
        const char *start = p;
        p = step.end;
        switch (step.kind) {
        case OUTPUT_STEP_END:
            return true;
        case OUTPUT_STEP_LITERAL:
            if (!ansi_put_literal_run(out, start, static_cast<size_t>(p - start)))
                return false;
            break;
        case OUTPUT_STEP_MULTIBYTE:
            if (!ansi_put_bytes(out, start, static_cast<size_t>(p - start)))
                return false;
            break;
        case OUTPUT_STEP_PERCENT:
            if (!ansi_put(out, '%'))
                return false;
            break;
        case OUTPUT_STEP_CONVERSION: {
            ConversionSpec spec = step.parsed.spec;
            if (step.parsed.width_from_argument)
                ansi_apply_width_argument(&spec, va_arg(*args, int));
            if (step.parsed.precision_from_argument)
                ansi_apply_precision_argument(&spec, va_arg(*args, int));
            if (!ansi_write_conversion(out, spec, step.conversion, args))
                return false;
            break;
        }
        }
    }
}

} // namespace

TARV_EXPORT int TARV_CDECL tarv_ANSIfprintf(PutCharFn sink, void *stream, const char *format, va_list *args)
{
    OutputSink out{sink, stream, 0};
    va_list cursor;
    va_copy(cursor, *args);
    // Every call resets the run-time's shared mblen shift state, which a
    // host may rely on. The walk itself measures the format's characters
    // without that state (tarvlib/multibyte.hpp).
    std::mblen(nullptr, 0);
    bool accepted = ansi_walk(&out, format, &cursor);
    va_end(cursor);
    return accepted ? ansi_saturated_count(&out) : -1;
}
