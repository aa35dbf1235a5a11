// One call of the formatted reader as its conversions see it: the input,
// the argument cursor and the count of stored destinations.
#pragma once

#include <cstdarg>

#include "input/scan_input.h"
#include "input/scan_format.h"

struct ScanCall {
    ScanInput input;
    va_list args;  // our own copy of the caller's list
    int assigned;
};

// How a conversion leaves the walk.
enum ScanOutcome {
    SCAN_NEXT_DIRECTIVE,
    // The call ends with the assigned count; the lookahead goes back to the
    // host unless the input has ended. Failed fields and null destinations.
    SCAN_FAILURE,
    // The call ends with the assigned count and nothing more is handed back.
    SCAN_CALL_ENDED,
    // The input has ended as the conversion starts, or a number met it after
    // its sign: the walk goes on in its end mode from this conversion on.
    SCAN_INPUT_ENDED,
};

// The next destination of a conversion, the one place where every
// conversion takes one: taken when it assigns (a text field before it
// reads, as it stores while it reads; a number or the read count once there
// is something to store), and left null when it does not. False when the
// caller's destination is null, which ends the call.
template <class T>
inline bool ansi_take_destination(ScanCall *call, const ScanSpec *spec, T **destination)
{
    *destination = nullptr;
    if (!spec->assign)
        return true;
    *destination = static_cast<T *>(va_arg(call->args, void *));
    return *destination != nullptr;
}

// The tail of every conversion that stores once it has read (a number, the
// read count): takes the destination and hands it to store, unless the
// conversion does not assign. Counts says whether the store counts as an
// assigned field, which the read count's does not.
template <bool Counts, class Store>
[[gnu::always_inline]] inline ScanOutcome ansi_store_result(ScanCall *call, const ScanSpec *spec, Store store)
{
    void *destination;
    if (!ansi_take_destination(call, spec, &destination))
        return SCAN_FAILURE;
    if (!destination)
        return SCAN_NEXT_DIRECTIVE;
    store(destination);
    if constexpr (Counts)
        ++call->assigned;
    return SCAN_NEXT_DIRECTIVE;
}

ScanOutcome ansi_scan_float(ScanCall *call, const ScanSpec *spec);
// A float conversion written bare ('%f', '%e', ...).
ScanOutcome ansi_scan_bare_float(ScanCall *call);
ScanOutcome ansi_scan_chars(ScanCall *call, const ScanSpec *spec);
ScanOutcome ansi_scan_count(ScanCall *call, const ScanSpec *spec);

// Converts a complete floating-point field (digits, at most one '.', an
// optional exponent) exactly as strtod does in the C locale, whatever the
// current locale's decimal point. Returns false when nothing converts.
bool ansi_convert_decimal(const char *field, int length, double *value);
