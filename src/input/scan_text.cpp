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

namespace {

// The character loop of a word or a scanset field. The first character (the
// lookahead) is already known to belong; each one taken is stored (with a
// destination), then the next is read, and the field ends at the end of the
// input, once the width is used up, or at a character that does not belong.
// Specialised on storing and on having a width so that the loop around the
// reader call holds nothing else. Returns the characters taken.
template <bool Store, bool Limited, class Belongs>
inline unsigned ansi_take_field(ScanInput *input, char *out, unsigned width, Belongs belongs)
{
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    unsigned taken = 0;
    for (;;) {
        if constexpr (Store)
            out[taken] = static_cast<char>(ch);
        ++taken;
        ch = reader(stream, 0);
        if (ch == -1)
            break;
        if constexpr (Limited)
            if (taken == width)
                break;
        if (!belongs(ch))
            break;
    }
    input->lookahead = ch;
    return taken;
}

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
    // Every character taken was followed by a read; the one that found the
    // end of the input returned no character and is not counted.
    input->read_count += static_cast<int>(taken) - (input->lookahead == -1);
    if (destination) {
        destination[taken] = '\0';
        ++call->assigned;
    }
}

} // namespace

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
    ansi_take_text(call, spec, destination, [](int ch) { return !ansi_is_space(ch); });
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
    const bool *accepts = scanset.accepts;
    ansi_take_text(call, spec, destination, [accepts](int ch) { return accepts[ch & 0xFF]; });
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
