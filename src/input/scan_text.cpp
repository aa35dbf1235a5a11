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
    // and the one read when the field has no room left becomes the
    // lookahead.
    ansi_start_field(input, spec, 1);
    for (unsigned stored = 0;; ++stored) {
        const bool room = ansi_field_left(input) != 0;
        ansi_read_next(input);
        if (input->lookahead == -1 || !room)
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
    return ansi_store_result<false>(call, spec, [call](void *destination) {
        int count = ansi_stored_read_count(&call->input);
        std::memcpy(destination, &count, sizeof count);
    });
}
