// The formatted writer: ANSI fprintf over a host PutCharFn. This file is
// the writer's handler of the one output walk (tarvlib/output_format.hpp),
// which hands it the format step by step; the conversions live beside it,
// one file per family (the integer and string ones are headers, compiled
// into the walk), and every character goes out through the call's sink
// (output_sink.h).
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
// here, then read it from registers. Compiled into the walk by request: left
// to itself, the compiler calls it once the walk has grown past its inlining
// limits, and the call then costs each parsed specification its registers.
__attribute__((always_inline)) inline bool ansi_write_conversion(OutputSink *out, ConversionSpec spec,
                                                                 PrintConversion conversion, va_list *args)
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
// The library's handler of the one walk: it converts each step the reading
// yields, a bare %d or %s with the bare specification. Compiled into its
// one caller, walk and reading with it.
__attribute__((always_inline)) inline bool ansi_walk(OutputSink *out, const char *format, va_list *args)
{
    return ansi_walk_output_format(format, [&](const OutputStep &step, const char *start)
                                               __attribute__((always_inline)) {
        switch (step.kind) {
        case OUTPUT_STEP_CONVERSION: {
            if (step.bare == BARE_INTEGER)
                return ansi_convert_bare_integer(out, step.row.kind, args);
            if (step.bare == BARE_STRING)
                return ansi_convert_string(out, &BARE_SPEC, args);
            ConversionSpec spec = step.parsed.spec;
            if (TARV_HPP_SELDOM(step.parsed.width_from_argument))
                ansi_apply_width_argument(&spec, va_arg(*args, int));
            if (TARV_HPP_SELDOM(step.parsed.precision_from_argument))
                ansi_apply_precision_argument(&spec, va_arg(*args, int));
            return ansi_write_conversion(out, spec, step.row, args);
        }
        case OUTPUT_STEP_LITERAL:
            return ansi_put_literal_run(out, start, static_cast<size_t>(step.end - start));
        case OUTPUT_STEP_MULTIBYTE:
            return ansi_put_bytes(out, start, static_cast<size_t>(step.end - start));
        default:  // OUTPUT_STEP_PERCENT; the walk ends at OUTPUT_STEP_END
            return ansi_put(out, '%');
        }
    });
}

} // namespace

TARV_EXPORT int TARV_CDECL tarv_ANSIfprintf(PutCharFn sink, void *stream, const char *format, va_list *args)
{
    OutputSink out{sink, stream, 0};
    va_list cursor;
    va_copy(cursor, *args);
    // Every call resets the run-time's shared mblen shift state, which a
    // host may rely on. The walk itself never uses that state: it measures
    // the format's characters with a conversion state of its own, or on
    // Windows with the run-time's mblen, which keeps none
    // (tarvlib/multibyte.hpp).
    std::mblen(nullptr, 0);
    bool accepted = ansi_walk(&out, format, &cursor);
    va_end(cursor);
    return accepted ? ansi_saturated_count(&out) : -1;
}
