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

    bool *member = scanset->accepts;
    std::memset(member, 0, sizeof scanset->accepts);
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
    // Bytes from..to, both taken as signed chars, in that order. Each side
    // of the NUL byte is one run of bytes.
    auto add_run = [&](int from, int to) {
        if (!visible)
            return;
        if (from <= 0 && to >= 0) {
            if (from < 0)
                std::memset(member + (from & 0xFF), 1, static_cast<size_t>(-from));
            visible = false;
        } else {
            std::memset(member + (from & 0xFF), 1, static_cast<size_t>(to - from + 1));
        }
    };

    for (;; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '\0')
            return nullptr;
        if (byte == ']')
            break;
        // A range adds the bytes strictly between its ends, then its upper
        // end as an ordinary member, even when that end is a '-' itself.
        // Ends compare as signed chars, so a range can run from 0x80 up
        // through the NUL byte.
        signed char following = static_cast<signed char>(p[1]);
        if (byte == '-' && has_previous && following != '\0' && following != ']' &&
            previous <= following) {
            if (previous + 1 < following)
                add_run(previous + 1, following - 1);
            add(static_cast<unsigned char>(following));
            ++p;
            continue;
        }
        add(byte);
    }
    if (scanset->negated)
        for (bool &accepted : scanset->accepts)
            accepted = !accepted;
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
    // The loop keeps the lookahead in a local and writes it back at the end;
    // without a destination the characters go to a scratch byte.
    char scratch;
    char *out = destination ? destination : &scratch;
    const int step = destination ? 1 : 0;
    const unsigned long long width =
        spec->width < 0 ? ULLONG_MAX : static_cast<unsigned long long>(spec->width);
    unsigned long long room = width;  // goes down with every character read
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    for (;;) {
        *out = static_cast<char>(ch);
        out += step;
        ch = reader(stream, 0);
        if (ch == -1)
            break;
        if (--room == 0 || ansi_is_space(ch))
            break;
    }
    input->lookahead = ch;
    input->read_count += static_cast<int>(width - room);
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

    if (!scanset.accepts[input->lookahead & 0xFF])
        return SCAN_FAILURE;
    char scratch;
    char *out = destination ? destination : &scratch;
    const int step = destination ? 1 : 0;
    const unsigned long long width =
        spec->width < 0 ? ULLONG_MAX : static_cast<unsigned long long>(spec->width);
    unsigned long long room = width;  // goes down with every character read
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    do {
        *out = static_cast<char>(ch);
        out += step;
        ch = reader(stream, 0);
        if (ch == -1)
            break;
    } while (--room != 0 && scanset.accepts[ch & 0xFF]);
    input->lookahead = ch;
    input->read_count += static_cast<int>(width - room);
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
