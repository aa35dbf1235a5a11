// Text fields: fixed counts of characters, words, scansets, and the store of
// the read count.
#include <climits>
#include <cstring>

#include "input/scan_call.h"

const char *ansi_parse_scanset(const char *set, ScanSet *scanset)
{
    const char *p = set;
    scanset->negated = *p == '^';
    if (scanset->negated)
        ++p;

    bool member[256] = {};
    member[0] = true;
    bool visible = true;  // no NUL byte has entered the list yet
    bool has_previous = false;
    signed char previous = 0;
    auto add = [&](unsigned char byte) {
        if (visible) {
            member[byte] = true;
            visible = byte != 0;
        }
        previous = static_cast<signed char>(byte);
        has_previous = true;
    };

    for (;; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '\0')
            return nullptr;
        if (byte == ']')
            break;
        // A range adds the bytes strictly between its ends; the upper end
        // comes in as an ordinary member on the next turn. Ends compare as
        // signed chars, so a range can run from 0x80 up through the NUL.
        signed char following = static_cast<signed char>(p[1]);
        if (byte == '-' && has_previous && following != '\0' && following != ']' &&
            previous <= following) {
            for (int between = previous + 1; between < following; ++between)
                add(static_cast<unsigned char>(between));
            continue;
        }
        add(byte);
    }
    for (int byte = 0; byte < 256; ++byte)
        scanset->accepts[byte] = member[byte] != scanset->negated;
    return p + 1;
}

ScanOutcome ansi_scan_chars(ScanCall *call, const ScanSpec *spec)
{
    ScanInput *input = &call->input;
    ansi_hand_back(input);
    char *destination = nullptr;
    if (spec->assign) {
        destination = static_cast<char *>(ansi_next_destination(call));
        if (!destination)
            return SCAN_CALL_ENDED;
    }
    if (input->lookahead == -1)
        return SCAN_NEXT_DIRECTIVE;

    // The character handed back is read again as the first of the field,
    // and the one after the last stored becomes the lookahead.
    const int count = spec->width < 0 ? 1 : spec->width;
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

ScanOutcome ansi_scan_word(ScanCall *call, const ScanSpec *spec)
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
    long long room = spec->width < 0 ? LLONG_MAX : spec->width;
    char *out = destination;
    do {
        if (out)
            *out++ = static_cast<char>(input->lookahead);
        ansi_read_next(input);
    } while (--room > 0 && input->lookahead != -1 && !ansi_is_space(input->lookahead));
    if (destination) {
        *out = '\0';
        ++call->assigned;
    }
    return SCAN_NEXT_DIRECTIVE;
}

ScanOutcome ansi_scan_set(ScanCall *call, const ScanSpec *spec, const char **format)
{
    ScanInput *input = &call->input;
    char *destination = nullptr;
    if (spec->assign) {
        destination = static_cast<char *>(ansi_next_destination(call));
        if (!destination)
            return SCAN_FAILURE;
    }
    // At the end of the input the set is not read: the walk goes on at its
    // first byte, which ends the call unless the set starts with a '%'.
    if (input->lookahead == -1)
        return SCAN_SET_AT_END;

    ScanSet scanset;
    const char *after = ansi_parse_scanset(*format, &scanset);
    if (!after)
        return SCAN_FAILURE;
    *format = after;

    long long room = spec->width < 0 ? LLONG_MAX : spec->width;
    char *out = destination;
    long long matched = 0;
    while (room > 0 && input->lookahead != -1 && scanset.accepts[input->lookahead & 0xFF]) {
        if (out)
            *out++ = static_cast<char>(input->lookahead);
        ++matched;
        --room;
        ansi_read_next(input);
    }
    if (matched == 0)
        return SCAN_FAILURE;
    if (destination) {
        *out = '\0';
        ++call->assigned;
    }
    return SCAN_NEXT_DIRECTIVE;
}

ScanOutcome ansi_scan_count(ScanCall *call, const ScanSpec *spec)
{
    if (!spec->assign)
        return SCAN_NEXT_DIRECTIVE;
    void *destination = ansi_next_destination(call);
    if (!destination)
        return SCAN_FAILURE;
    int count = call->input.read_count;
    std::memcpy(destination, &count, sizeof count);
    return SCAN_NEXT_DIRECTIVE;
}
