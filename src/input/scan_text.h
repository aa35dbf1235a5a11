// Words and scansets, compiled into the walk (a bare %s runs there with the
// bare specification), and the tail they share.
#pragma once

#include "input/scan_call.h"

// Picks the specialisation: a field with a limit takes what the record says
// is left, one without is counted by the read count alone; with a
// destination the field is terminated. A set's field keeps its start out of
// the loop's registers, which hold the set's table beside the reader and
// the stream (ansi_take_field's Terminate); a word's loop has the registers
// for it.
template <bool Set, class Belongs>
inline void ansi_take_text(ScanCall *call, const ScanSpec *spec, char *destination, Belongs belongs)
{
    ScanInput *input = &call->input;
    const unsigned limit = ansi_start_field(input, spec, FIELD_UNBOUNDED);
    const bool limited = limit != FIELD_UNBOUNDED;
    if (destination) {
        if constexpr (Set) {
            if (limited)
                ansi_take_field<true, true, true>(input, destination, limit, belongs);
            else
                ansi_take_field<true, false, true>(input, destination, 0, belongs);
        } else {
            // The word's length from the read count, which holds it in full
            // where a word without a width passes 2^32 characters: each
            // character taken was followed by a read, counted unless it
            // found the end.
            const int64_t start = input->read_count;
            if (limited)
                ansi_take_field<true, true>(input, destination, limit, belongs);
            else
                ansi_take_field<true, false>(input, destination, 0, belongs);
            destination[static_cast<std::size_t>(input->read_count - start + (input->lookahead == -1))] = '\0';
        }
        ++call->assigned;
    } else if (limited) {
        ansi_take_field<false, true>(input, nullptr, limit, belongs);
    } else {
        ansi_take_field<false, false>(input, nullptr, 0, belongs);
    }
}

// The walk has found a character at the lookahead (ansi_convert), and
// skipped white space before it, so the word has at least one character.
[[gnu::always_inline]] inline ScanOutcome ansi_scan_word(ScanCall *call, const ScanSpec *spec)
{
    char *destination;
    if (!ansi_take_destination(call, spec, &destination))
        return SCAN_FAILURE;
    ansi_take_text<false>(call, spec, destination, ansi_in_word);
    return SCAN_NEXT_DIRECTIVE;
}

// The walk has found a character at the lookahead (ansi_convert); scanset
// is the set the walk read, which the set's field may change.
[[gnu::always_inline]] inline ScanOutcome ansi_scan_set(ScanCall *call, const ScanSpec *spec, ScanSet *set)
{
    ScanInput *input = &call->input;
    char *destination;
    if (!ansi_take_destination(call, spec, &destination))
        return SCAN_FAILURE;
    // A set without its ']' accepts nothing, and fails here too.
    ScanSet &scanset = *set;
    if (!ansi_set_accepts(scanset, static_cast<unsigned char>(input->lookahead)))
        return SCAN_FAILURE;
    // The end of the input, -1, shares its low byte with 0xFF: the map
    // answers for every other byte, and 0xFF alone is looked at closer.
    const bool takes_ff = ansi_set_accepts(scanset, 0xFF);
    scanset.accepts[SCAN_SET_WORDS - 1] &= ~(uint32_t{1} << 31);
    const uint32_t(&accepts)[SCAN_SET_WORDS] = scanset.accepts;
    ansi_take_text<true>(call, spec, destination, [&accepts, takes_ff](int ch) {
        return ansi_set_accepts(accepts, static_cast<unsigned char>(ch)) ||
               (takes_ff && static_cast<signed char>(ch) == -1 && ch != -1);
    });
    return SCAN_NEXT_DIRECTIVE;
}
