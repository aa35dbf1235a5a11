// Fixed counts of characters and the store of the read count, the text
// conversions the walk calls out of line.
#include <climits>
#include <cstring>

#include "input/scan_call.h"

// The walk has found a character at the lookahead (ansi_convert).
ScanOutcome ansi_scan_chars(ScanCall *call, const ScanSpec *spec)
{
    ScanInput *input = &call->input;
    ansi_hand_back(input);
    char *destination;
    if (!ansi_take_destination(call, spec, &destination))
        return SCAN_CALL_ENDED;

    // The character handed back is read again as the first of the field,
    // and the one after the last stored becomes the lookahead.
    const int count = spec->width == 0 ? 1 : spec->width;
    for (int stored = 0;; ++stored) {
        ansi_read_next(input);
        if (input->lookahead == -1 || stored == count)
            break;
        if (destination)
            destination[stored] = static_cast<char>(input->lookahead);
    }
    if (destination)
        ++call->assigned;
    return SCAN_NEXT_DIRECTIVE;
}

ScanOutcome ansi_scan_count(ScanCall *call, const ScanSpec *spec)
{
    void *destination;
    if (!ansi_take_destination(call, spec, &destination))
        return SCAN_FAILURE;
    if (!destination)
        return SCAN_NEXT_DIRECTIVE;
    int count = ansi_stored_read_count(&call->input);
    std::memcpy(destination, &count, sizeof count);
    return SCAN_NEXT_DIRECTIVE;
}
