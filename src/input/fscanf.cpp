// The formatted reader: the walk over the format's steps with its
// white-space, literal and multibyte directives, and every way a call ends.
#include "input/scan_call.h"
#include "platform/export.h"

namespace {

// The end of the input met by a byte of the format: nothing to hand back.
int ansi_end_of_input(const ScanCall *call)
{
    return call->assigned > 0 ? call->assigned : -1;
}

int ansi_failure(const ScanCall *call)
{
    ansi_hand_back_unless_ended(&call->input);
    return call->assigned;
}

// Runs one conversion step. Returns false when the call ends, with the
// result in *result; *p is where the walk goes on.
inline bool ansi_convert(ScanCall *call, const ScanStep &step, const char **p, int *result)
{
    ScanInput *input = &call->input;
    const ScanSpec *spec = &step.spec;
    if (ansi_skips_space(step.conversion.kind))
        while (ansi_is_space(input->lookahead))
            ansi_read_next(input);

    ScanOutcome outcome = SCAN_NEXT_DIRECTIVE;
    switch (step.conversion.kind) {
    case CONVERT_IGNORED: break;
    case CONVERT_PERCENT:
        if (input->lookahead != '%')
            outcome = SCAN_FAILURE;
        else
            ansi_read_next(input);
        break;
    case CONVERT_INTEGER: outcome = ansi_scan_integer(call, spec, step.conversion.base); break;
    case CONVERT_FLOAT: outcome = ansi_scan_float(call, spec); break;
    case CONVERT_CHARS: outcome = ansi_scan_chars(call, spec); break;
    case CONVERT_WORD: outcome = ansi_scan_word(call, spec); break;
    // SCAN_SET_AT_END leaves *p on the first byte of the set.
    case CONVERT_SET: outcome = ansi_scan_set(call, spec, p); break;
    case CONVERT_COUNT: outcome = ansi_scan_count(call, spec); break;
    }
    if (outcome == SCAN_FAILURE) {
        *result = ansi_failure(call);
        return false;
    }
    if (outcome == SCAN_CALL_ENDED) {
        *result = call->assigned;
        return false;
    }
    return true;
}

int ansi_scan(ScanCall *call, const char *format)
{
    ScanInput *input = &call->input;
    const RuntimeFormatBytes bytes;
    const char *p = format;
    for (;;) {
        ScanStep step = ansi_read_scan_step(p, bytes);
        switch (step.kind) {
        case STEP_END:
            ansi_hand_back_unless_ended(input);
            return call->assigned;
        case STEP_UNFINISHED:
            return ansi_failure(call);
        case STEP_CONVERSION: {
            p = step.next;
            int result;
            if (!ansi_convert(call, step, &p, &result))
                return result;
            continue;
        }
        case STEP_SPACE:
            // Tested before anything else, so a white-space byte of the
            // format ends the call at the end of the input too. One
            // white-space byte skips any amount of input white space, none
            // included.
            if (input->lookahead == -1)
                return ansi_end_of_input(call);
            while (ansi_is_space(input->lookahead))
                ansi_read_next(input);
            break;
        case STEP_LITERAL:
        case STEP_MULTIBYTE:
            // Format bytes are compared as signed chars, so that they match
            // only a reader that returns signed values.
            for (const char *q = step.start; q != step.next; ++q) {
                if (input->lookahead == -1)
                    return ansi_end_of_input(call);
                if (input->lookahead != static_cast<signed char>(*q)) {
                    ansi_hand_back(input);
                    return call->assigned;
                }
                ansi_read_next(input);
            }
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
