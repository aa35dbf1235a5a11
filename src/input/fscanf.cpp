// The formatted reader: the library's handler of the one walk over a
// format's steps, which matches the white-space, literal and multibyte
// directives, runs the conversions and ends the call in every way it can.
// Integers, words and sets are compiled into the walk; a conversion written
// bare runs with its constant bare specification.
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

// Runs one conversion step. The end of the input is tested here, once, as
// the conversion starts: a conversion that finds it leaves the rest of the
// call to the walk's end mode (LibraryScan's conversion_at_end), and the
// conversions below all start with a character at the lookahead.
inline ScanOutcome ansi_convert(ScanCall *call, const ScanStep &step)
{
    ScanInput *input = &call->input;
    const ScanSpec *spec = &step.spec;
    // The row by value, so that it need not be read back from the step after
    // the white-space skip.
    const ScanConversion row = step.row;
    // The set's storage as well, read before the skip calls the reader: it
    // is then seen to be the walk's own, and the set's loop addresses the
    // table there instead of holding a register for it.
    ScanSet *const set = step.set;
    if (row.flags & SCAN_SKIPS_SPACE)
        ansi_skip_input_space(input);
    if (input->lookahead == -1)
        return SCAN_INPUT_ENDED;

    // Integers, the most common conversion, before the dispatch of the rest.
    if (row.kind == CONVERT_INTEGER)
        return ansi_scan_integer(call, spec, row.base, row.flags & SCAN_STORES_POINTER);
    // Sets, the most common conversion that comes as a step, before the
    // table of the rest.
    if (row.kind == CONVERT_SET)
        return ansi_scan_set(call, spec, set);
    switch (row.kind) {
    case CONVERT_PERCENT:
        if (input->lookahead != '%')
            return SCAN_FAILURE;
        ansi_read_next(input);
        break;
    case CONVERT_FLOAT: return ansi_scan_float(call, spec);
    case CONVERT_CHARS: return ansi_scan_chars(call, spec);
    case CONVERT_WORD: return ansi_scan_word(call, spec);
    case CONVERT_SET: return ansi_scan_set(call, spec, set);
    case CONVERT_COUNT: return ansi_scan_count(call, spec);
    case CONVERT_INTEGER: break;  // converted above
    case CONVERT_IGNORED: break;  // an unknown byte: only the white-space skip happens
    }
    return SCAN_NEXT_DIRECTIVE;
}

// The library's handler of the walk: result is the call's once the walk
// stops.
struct LibraryScan {
    ScanCall *call;
    int result;

    // How a conversion's outcome leaves the walk.
    [[gnu::always_inline]] ScanGoesOn goes_on(ScanOutcome outcome)
    {
        if (__builtin_expect(outcome == SCAN_NEXT_DIRECTIVE, 1))
            return SCAN_GOES_ON;
        if (outcome == SCAN_INPUT_ENDED)
            return SCAN_GOES_TO_END;
        result = outcome == SCAN_FAILURE ? ansi_end_call(call) : call->assigned;
        return SCAN_STOPS;
    }

    // The white-space skip a bare conversion starts with: true when the
    // input ended there.
    [[gnu::always_inline]] bool input_ends_after_space()
    {
        ansi_skip_input_space(&call->input);
        return __builtin_expect(call->input.lookahead == -1, 0);
    }

    // A conversion written bare runs with a constant bare specification,
    // where the width, length and store tests fold away: an integer (%d,
    // %x, ...), a %s with no width to count down, or a float (%f, %e, ...),
    // whose field is out of line. (A bare %p, whose store depends on the
    // host, is not one.)
    // Each skips white space first and tests for the end of the input
    // there, as ansi_convert does. Only a float meets the end after that
    // (a sign with nothing after it), which goes to the walk's end mode as
    // ansi_convert's outcome does; a failure ends the call and any other
    // outcome but the next directive returns what is assigned.
    // The integer, the most common, is tested on its own ahead of the
    // others (as one case of a switch of all three it cost a bare integer
    // about five instructions).
    // The integer's specification is a static constant rather than a local:
    // the local shared its stack slot with a step's specification, and the
    // 32-bit build then read its flags back from the stack instead of
    // folding them. (The word's folds as a local, where a static one cost the
    // 64-bit build two instructions a conversion.)
    [[gnu::always_inline]] ScanBareTaken bare_conversion(ScanConversion row, const char *p)
    {
        ScanOutcome outcome;
        if (row.bare == SCAN_BARE_INTEGER) {
            static constexpr ScanSpec spec = ansi_bare_scan_spec('d');
            if (input_ends_after_space())
                return SCAN_BARE_INPUT_ENDED;
            // The base is looked up again from the format after the skip,
            // rather than kept in a register through the skip's loop.
            outcome = ansi_scan_integer(call, &spec, ansi_scan_conversion(static_cast<unsigned char>(p[1])).base, false);
        } else {
            switch (row.bare) {
            case SCAN_BARE_WORD: {
                constexpr ScanSpec spec = ansi_bare_scan_spec('s');
                if (input_ends_after_space())
                    return SCAN_BARE_INPUT_ENDED;
                outcome = ansi_scan_word(call, &spec);
                break;
            }
            case SCAN_BARE_FLOAT:
                if (input_ends_after_space())
                    return SCAN_BARE_INPUT_ENDED;
                outcome = ansi_scan_bare_float(call);
                break;
            default:
                return SCAN_BARE_NOT_TAKEN;
            }
        }
        if (__builtin_expect(outcome != SCAN_NEXT_DIRECTIVE, 0)) {
            // A float's sign with nothing after it met the end of the input.
            if (outcome == SCAN_INPUT_ENDED)
                return SCAN_BARE_INPUT_ENDED;
            result = outcome == SCAN_FAILURE ? ansi_end_call(call) : call->assigned;
            return SCAN_BARE_STOPS;
        }
        return SCAN_BARE_GOES_ON;
    }
    [[gnu::always_inline]] bool literal_byte(char byte) { return ansi_match_format_byte(call, byte, &result); }
    [[gnu::always_inline]] bool space_byte() { return ansi_skip_format_space(call, &result); }

    // A multibyte character, or a literal or white-space byte from 0x80 on.
    [[gnu::always_inline]] bool directive(const ScanStep &step)
    {
        if (step.kind == SCAN_STEP_SPACE)
            return ansi_skip_format_space(call, &result);
        for (const char *q = step.start; q != step.next; ++q)
            if (!ansi_match_format_byte(call, *q, &result))
                return false;
        return true;
    }
    [[gnu::always_inline]] ScanGoesOn conversion(const ScanStep &step) { return goes_on(ansi_convert(call, step)); }
    // The end of the format, or a specification it cuts short.
    [[gnu::always_inline]] void end(const ScanStep &) { result = ansi_end_call(call); }

    // The walk's end mode. A directive's byte, or a '%%', meets the end of
    // the input: the directive takes the end-of-input exit, the '%%' fails
    // (with nothing to hand back).
    void input_ended(const ScanStep &step)
    {
        result = step.kind == SCAN_STEP_CONVERSION ? call->assigned : ansi_end_of_input(call);
    }
    // 'c', 's', '[' and 'n' at the end of the input: each takes its
    // destination when it assigns, where only 'n' stores anything, and a
    // null destination ends the call; 'c' hands the end back first.
    bool conversion_at_end(const ScanStep &step)
    {
        ScanOutcome outcome;
        if (step.row.kind == CONVERT_COUNT) {
            outcome = ansi_scan_count(call, &step.spec);
        } else {
            if (step.row.kind == CONVERT_CHARS)
                ansi_hand_back(&call->input);
            char *destination;
            outcome = ansi_take_destination(call, &step.spec, &destination) ? SCAN_NEXT_DIRECTIVE : SCAN_CALL_ENDED;
        }
        if (outcome == SCAN_NEXT_DIRECTIVE)
            return true;
        result = call->assigned;
        return false;
    }
};

[[gnu::always_inline]] inline int ansi_scan(ScanCall *call, const char *format)
{
    LibraryScan scan{call, 0};
    ansi_walk_scan_format(format, LocaleFormatBytes{}, scan);
    return scan.result;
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
