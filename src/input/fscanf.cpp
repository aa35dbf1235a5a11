// The formatted reader: the walk over the format with its white-space,
// literal and multibyte directives, and every way a call ends.
#include <cstring>
#include <cwchar>

#include "input/scan_call.h"
#include "platform/export.h"

namespace {

// The length of the multibyte character that starts at p, or 0 when the
// byte is to be matched on its own. A fresh conversion state per character
// keeps the call free of the run-time's hidden mblen state.
size_t ansi_multibyte_length(const char *p)
{
    std::mbstate_t state{};
    size_t length = std::mbrlen(p, std::strlen(p), &state);
    return length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) ? 0 : length;
}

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

int ansi_scan(ScanCall *call, const char *format)
{
    ScanInput *input = &call->input;
    const char *p = format;
    while (*p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80) {
            if (size_t length = ansi_multibyte_length(p)) {
                for (size_t i = 0; i < length; ++i, ++p) {
                    if (input->lookahead == -1)
                        return ansi_end_of_input(call);
                    // Format bytes are compared as signed chars, so that
                    // they match only a reader that returns signed values.
                    if (input->lookahead != static_cast<signed char>(*p)) {
                        ansi_hand_back(input);
                        return call->assigned;
                    }
                    ansi_read_next(input);
                }
                continue;
            }
        }

        if (byte == '%') {
            ScanSpec spec;
            p = ansi_parse_scan_spec(p + 1, &spec);
            if (spec.conversion == 0)
                return ansi_failure(call);
            ScanConversion conversion = ansi_scan_conversion(spec.conversion);
            if (conversion.kind != CONVERT_SET && conversion.kind != CONVERT_CHARS &&
                conversion.kind != CONVERT_COUNT)
                while (ansi_is_space(input->lookahead))
                    ansi_read_next(input);

            ScanOutcome outcome = SCAN_NEXT_DIRECTIVE;
            switch (conversion.kind) {
            case CONVERT_IGNORED: break;
            case CONVERT_PERCENT:
                if (input->lookahead != '%')
                    return ansi_failure(call);
                ansi_read_next(input);
                break;
            case CONVERT_INTEGER: outcome = ansi_scan_integer(call, &spec, conversion.base); break;
            case CONVERT_FLOAT: outcome = ansi_scan_float(call, &spec); break;
            case CONVERT_CHARS: outcome = ansi_scan_chars(call, &spec); break;
            case CONVERT_WORD: outcome = ansi_scan_word(call, &spec); break;
            case CONVERT_SET: outcome = ansi_scan_set(call, &spec, &p); break;
            case CONVERT_COUNT: outcome = ansi_scan_count(call, &spec); break;
            }
            if (outcome == SCAN_FAILURE)
                return ansi_failure(call);
            if (outcome == SCAN_CALL_ENDED)
                return call->assigned;
            // SCAN_SET_AT_END left p on the first byte of the set.
            continue;
        }

        ++p;
        // Tested before anything else, so a white-space byte of the format
        // ends the call at the end of the input too.
        if (input->lookahead == -1)
            return ansi_end_of_input(call);
        if (ansi_is_space(byte)) {
            // One white-space byte skips any amount of input white space,
            // none included.
            while (ansi_is_space(input->lookahead))
                ansi_read_next(input);
            continue;
        }
        if (input->lookahead != static_cast<signed char>(byte)) {
            ansi_hand_back(input);
            return call->assigned;
        }
        ansi_read_next(input);
    }
    ansi_hand_back_unless_ended(input);
    return call->assigned;
}

} // namespace

TARV_EXPORT int TARV_CDECL tarv_ANSIfscanf(void *stream, GetCharFn reader, UngetCharFn unreader,
                                           const char *format, va_list *args)
{
    ScanCall call;
    call.input = {stream, reader, unreader, -1, 0};
    call.assigned = 0;
    // The first character is read even for an empty format, so that a call
    // always ends by handing back what it looked at.
    call.input.lookahead = reader(stream, 0);
    if (call.input.lookahead != -1)
        call.input.read_count = 1;
    va_copy(call.args, *args);
    int result = ansi_scan(&call, format);
    va_end(call.args);
    return result;
}
