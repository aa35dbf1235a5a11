// The formatted reader: the walk over the format's steps with its
// white-space, literal and multibyte directives, and every way a call ends.
// Integers, words and sets are compiled into the walk; a bare integer
// conversion or %s and the ASCII literal and white-space bytes of the format
// are handled where the walk meets them, without reading a step.
#include "input/scan_call.h"
#include "input/scan_integer.h"
#include "input/scan_text.h"
#include "platform/export.h"

namespace {

// The end of the input met by a byte of the format: nothing to hand back.
int ansi_end_of_input(const ScanCall *call)
{
    return call->assigned > 0 ? call->assigned : -1;
}

// A failed conversion and the end of the format end the call alike: the
// lookahead goes back unless the input has ended, and the result is the
// assigned count.
int ansi_end_call(const ScanCall *call)
{
    ansi_hand_back_unless_ended(&call->input);
    return call->assigned;
}

// Runs one conversion step; *p is where the walk goes on.
inline ScanOutcome ansi_convert(ScanCall *call, const ScanStep &step, const char **p)
{
    ScanInput *input = &call->input;
    const ScanSpec *spec = &step.spec;
    // The row by value, so that it need not be read back from the step after
    // the white-space skip.
    const ScanConversion row = step.row;
    if (row.flags & SCAN_SKIPS_SPACE)
        ansi_skip_input_space(input);

    // Integers, the most common conversion, before the dispatch of the rest.
    if (row.kind == CONVERT_INTEGER)
        return ansi_scan_integer(call, spec, row.base, row.flags & SCAN_STORES_POINTER);
    switch (row.kind) {
    case CONVERT_PERCENT:
        if (input->lookahead != '%')
            return SCAN_FAILURE;
        ansi_read_next(input);
        break;
    case CONVERT_FLOAT: return ansi_scan_float(call, spec);
    case CONVERT_CHARS: return ansi_scan_chars(call, spec);
    case CONVERT_WORD: return ansi_scan_word(call, spec);
    // SCAN_SET_AT_END leaves *p on the first byte of the set.
    case CONVERT_SET: {
        // The set moves the walk on through a copy of its own, so that the
        // walk's position can stay in a register.
        const char *after = *p;
        ScanOutcome outcome = ansi_scan_set(call, spec, &after);
        *p = after;
        return outcome;
    }
    case CONVERT_COUNT: return ansi_scan_count(call, spec);
    default: break;  // an unknown byte: only the white-space skip happens
    }
    return SCAN_NEXT_DIRECTIVE;
}

// Matches one byte of the format against the input: true when it matched
// and was consumed; otherwise the call ends with *result. Format bytes are
// compared as signed chars, so that they match only a reader that returns
// signed values.
inline bool ansi_match_format_byte(ScanCall *call, char byte, int *result)
{
    ScanInput *input = &call->input;
    if (input->lookahead == -1) {
        *result = ansi_end_of_input(call);
        return false;
    }
    if (input->lookahead != static_cast<signed char>(byte)) {
        ansi_hand_back(input);
        *result = call->assigned;
        return false;
    }
    ansi_read_next(input);
    return true;
}

// One white-space byte of the format skips any amount of input white space,
// none included. The end of the input is tested before anything else, so
// that such a byte ends the call there too.
inline bool ansi_skip_format_space(ScanCall *call, int *result)
{
    ScanInput *input = &call->input;
    if (input->lookahead == -1) {
        *result = ansi_end_of_input(call);
        return false;
    }
    ansi_skip_input_space(input);
    return true;
}

int ansi_scan(ScanCall *call, const char *format)
{
    ScanInput *input = &call->input;
    const LocaleFormatBytes bytes;
    const char *p = format;
    int result;
    for (;;) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '%') {
            // A conversion written bare, as its row says: an integer (%d,
            // %x, ...) runs the integer body with a constant bare
            // specification, where the width, length and store tests fold
            // away; a %s likewise, with no width to count down. A bare %p,
            // whose store depends on the host, takes the step.
            if (ansi_scan_conversion(static_cast<unsigned char>(p[1])).bare == SCAN_BARE_INTEGER) {
                constexpr ScanSpec spec = ansi_bare_scan_spec('d');
                ansi_skip_input_space(input);
                ScanOutcome outcome = ansi_scan_integer(call, &spec, ansi_scan_conversion(p[1]).base, false);
                if (__builtin_expect(outcome != SCAN_NEXT_DIRECTIVE, 0))
                    return outcome == SCAN_FAILURE ? ansi_end_call(call) : call->assigned;
                p += 2;
                continue;
            }
            if (ansi_scan_conversion(static_cast<unsigned char>(p[1])).bare == SCAN_BARE_WORD) {
                constexpr ScanSpec spec = ansi_bare_scan_spec('s');
                ansi_skip_input_space(input);
                if (__builtin_expect(ansi_scan_word(call, &spec) != SCAN_NEXT_DIRECTIVE, 0))
                    return ansi_end_call(call);
                p += 2;
                continue;
            }
        } else if (ansi_is_ascii_literal(byte)) {
            // ASCII literal and white-space bytes are matched as they stand,
            // without a step.
            if (!ansi_match_format_byte(call, *p, &result))
                return result;
            ++p;
            continue;
        } else if (ansi_is_ascii_space(byte)) {
            if (!ansi_skip_format_space(call, &result))
                return result;
            ++p;
            continue;
        } else if (byte == '\0') {
            return ansi_end_call(call);
        }
        ScanStep step = ansi_read_scan_step(p, bytes);
        switch (step.kind) {
        case SCAN_STEP_END:
            return ansi_end_call(call);
        case SCAN_STEP_UNFINISHED:
            return ansi_end_call(call);
        case SCAN_STEP_CONVERSION: {
            p = step.next;
            ScanOutcome outcome = ansi_convert(call, step, &p);
            if (__builtin_expect(outcome != SCAN_NEXT_DIRECTIVE, 0)) {
                if (outcome == SCAN_FAILURE)
                    return ansi_end_call(call);
                if (outcome == SCAN_CALL_ENDED)
                    return call->assigned;
            }
            continue;
        }
        case SCAN_STEP_SPACE:
            if (!ansi_skip_format_space(call, &result))
                return result;
            break;
        case SCAN_STEP_LITERAL:
        case SCAN_STEP_MULTIBYTE:
            for (const char *q = step.start; q != step.next; ++q)
                if (!ansi_match_format_byte(call, *q, &result))
                    return result;
            break;
        }
        p = step.next;
    }
}

} // namespace

TARV_EXPORT int TARV_CDECL tarv_ANSIfscanf(void *stream, GetCharFn reader, UngetCharFn unreader,
                                           const char *format, va_list *args)
{
    ScanCall call;
    call.assigned = 0;
    ansi_start_input(&call.input, stream, reader, unreader);
    va_copy(call.args, *args);
    int result = ansi_scan(&call, format);
    va_end(call.args);
    return result;
}
