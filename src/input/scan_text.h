// Words and the text fields' common tail. A word is compiled into the walk,
// where a bare %s runs with the bare specification.
#pragma once

#include "input/scan_call.h"

// Picks the specialisation; with a destination the field is terminated.
template <class Belongs>
inline void ansi_take_text(ScanCall *call, const ScanSpec *spec, char *destination, Belongs belongs)
{
    ScanInput *input = &call->input;
    bool limited = spec->width >= 0;
    unsigned width = limited ? static_cast<unsigned>(spec->width) : 0;
    unsigned taken;
    if (destination)
        taken = limited ? ansi_take_field<true, true>(input, destination, width, belongs)
                        : ansi_take_field<true, false>(input, destination, width, belongs);
    else
        taken = limited ? ansi_take_field<false, true>(input, nullptr, width, belongs)
                        : ansi_take_field<false, false>(input, nullptr, width, belongs);
    if (destination) {
        destination[taken] = '\0';
        ++call->assigned;
    }
}

[[gnu::always_inline]] inline ScanOutcome ansi_scan_word(ScanCall *call, const ScanSpec *spec)
{
    ScanInput *input = &call->input;
    char *destination = nullptr;
    if (spec->assign) {
        destination = static_cast<char *>(ansi_next_destination(call));
        if (!destination)
            return SCAN_FAILURE;
    }
    if (input->lookahead == -1)
        return SCAN_NEXT_DIRECTIVE;

    // The walk skipped white space, so the word has at least one character.
    ansi_take_text(call, spec, destination, ansi_in_word);
    return SCAN_NEXT_DIRECTIVE;
}

