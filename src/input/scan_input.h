// The input side of one formatted-input call: the host's reader and
// unreader, the one-character lookahead and the read count. Nothing but the
// functions of this file calls the host's callbacks or touches the count;
// the one character loop of every field, words, scansets, digits and
// floating-point numbers alike (ansi_take_field), lives here for that
// reason.
#pragma once

#include <cctype>
#include <climits>
#include <cstdint>

#include "tarvlib.h"
#include "tarvlib/input_format.hpp"

using tarv::detail::ANSI_ASCII_CLASSES;
using tarv::detail::ASCII_DIGIT;
using tarv::detail::ASCII_SPACE;
using tarv::detail::ASCII_XDIGIT;

struct ScanInput {
    void *stream;
    GetCharFn reader;
    UngetCharFn unreader;
    // The character the reader returned last and nobody has consumed yet,
    // or -1 once the reader has reported the end of the stream.
    int lookahead;
    // Characters the reader has returned during this call (its -1 is not
    // one); a character handed back and read again counts twice. Wide, so
    // that no input is long enough to wrap it.
    int64_t read_count;
};

// The first character of a call, read even for an empty format, so that a
// call always ends by handing back what it looked at.
inline void ansi_start_input(ScanInput *input, void *stream, GetCharFn reader, UngetCharFn unreader)
{
    input->stream = stream;
    input->reader = reader;
    input->unreader = unreader;
    input->lookahead = reader(stream, 0);
    input->read_count = input->lookahead != -1;
}

// Consumes the lookahead. The reader is never called again once it has
// returned -1.
inline void ansi_read_next(ScanInput *input)
{
    if (input->lookahead == -1)
        return;
    int ch = input->reader(input->stream, 0);
    input->lookahead = ch;
    if (ch != -1)
        ++input->read_count;
}

// Hands the lookahead back to the host, -1 included: the host ignores a -1.
inline void ansi_hand_back(const ScanInput *input)
{
    input->unreader(input->lookahead, input->stream, 0);
}

inline void ansi_hand_back_unless_ended(const ScanInput *input)
{
    if (input->lookahead != -1)
        ansi_hand_back(input);
}

// The read count as '%n' stores it: an int, saturated.
inline int ansi_stored_read_count(const ScanInput *input)
{
    return input->read_count > INT_MAX ? INT_MAX : static_cast<int>(input->read_count);
}

// The character loop of every field: words, scansets, digits and
// floating-point numbers. The first
// character (the lookahead) is already known to belong; each one taken is
// stored (with a destination), then the next is read, and the field ends
// once the width is used up or at a character that does not belong. The
// end of the input belongs to no field: belongs(-1) must be false, so the
// loop needs no test of its own for it. Specialised on storing and on
// having a width so that the loop around the reader call holds nothing
// else: a stored field counts by its write position, a limited one by the
// width left. Returns the characters taken.
//
// Terminate (stored fields only) writes the terminator in the slot after
// the field, and moves the read count by the write position's address
// before and after the loop, so that nothing of the field's start is kept
// through the loop: a scanset's loop needs the register for its table.
template <bool Store, bool Limited, bool Terminate = false, class Belongs>
inline unsigned ansi_take_field(ScanInput *input, char *out, unsigned width, Belongs belongs)
{
    static_assert(Store || !Terminate, "only a stored field is terminated");
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    char *next = out;
    unsigned left = width;
    unsigned count = 0;
    // A limited field that is not stored counts its reads up front, so that
    // nothing but the width left is kept through the loop.
    if constexpr (Limited && !Store)
        input->read_count += width;
    if constexpr (Terminate)
        input->read_count -= static_cast<int64_t>(reinterpret_cast<uintptr_t>(out));
    // A stored field writes each character as soon as it is read, in the
    // slot after the field, which is the terminator's if the field ends
    // there.
    if constexpr (Store)
        *next = static_cast<char>(ch);
    // A stored, limited field ends at the slot after its width.
    char *const end = Store && Limited ? out + width : nullptr;
    do {
        if constexpr (Store)
            ++next;
        else if constexpr (!Limited)
            ++count;
        ch = reader(stream, 0);
        if constexpr (Store)
            *next = static_cast<char>(ch);
        if constexpr (Store && Limited) {
            if (next == end)
                break;
        } else if constexpr (Limited) {
            if (--left == 0)
                break;
        }
    } while (belongs(ch));
    input->lookahead = ch;
    // Every character taken was followed by a read; the one that found the
    // end of the input returned no character and is not counted.
    if constexpr (Terminate) {
        input->read_count += static_cast<int64_t>(reinterpret_cast<uintptr_t>(next)) - (ch == -1);
        *next = '\0';
        return static_cast<unsigned>(next - out);
    }
    if constexpr (Limited && !Store) {
        input->read_count -= static_cast<int64_t>(left) + (ch == -1);
        return width - left;
    }
    unsigned taken = Store ? static_cast<unsigned>(next - out) : count;
    input->read_count += static_cast<int64_t>(taken) - (ch == -1);
    return taken;
}

// Character classes of stream characters and format bytes. A stream
// character is a byte as 0..255 or as a signed char value; both spellings of
// one byte are the same character. A constant table answers below 0x80 and
// the run-time's current locale decides the rest.

// The classes of a stream byte in one load: the ASCII classes, and a mark
// on every byte from 0x80 on, which the locale decides. The end of the
// input, -1, shares its low byte with 0xFF, so it carries the mark too and
// is always looked at closer.
enum : unsigned char { BYTE_BEYOND_ASCII = 8 };

struct StreamByteTable {
    unsigned char bits[256];
};

constexpr StreamByteTable ansi_make_stream_bytes()
{
    StreamByteTable table{};
    for (int byte = 0; byte < 0x80; ++byte)
        table.bits[byte] = ANSI_ASCII_CLASSES.bits[byte];
    for (int byte = 0x80; byte < 0x100; ++byte)
        table.bits[byte] = BYTE_BEYOND_ASCII;
    return table;
}

inline constexpr StreamByteTable ANSI_STREAM_BYTES = ansi_make_stream_bytes();

// Whether ch continues a word: one load for ASCII, the locale for the rest
// (out of line, as it is met at most once in most fields).
[[gnu::noinline, gnu::cold]] inline bool ansi_in_word_beyond_ascii(int ch)
{
    return (ch & 0x80) && ch != -1 && !std::isspace(ch & 0xFF);
}

inline bool ansi_in_word(int ch)
{
    if (!(ANSI_STREAM_BYTES.bits[ch & 0xFF] & (unsigned{ASCII_SPACE} | BYTE_BEYOND_ASCII)))
        return true;
    return ansi_in_word_beyond_ascii(ch);
}

// ch is a stream character or -1; -1 belongs to no class.
inline bool ansi_is_space(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (__builtin_expect(byte < 0x80, 1))
        return ANSI_ASCII_CLASSES.bits[byte] & ASCII_SPACE;
    return ch != -1 && std::isspace(static_cast<int>(byte));
}

inline bool ansi_is_digit(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (byte < 0x80)
        return ANSI_ASCII_CLASSES.bits[byte] & ASCII_DIGIT;
    return ch != -1 && std::isdigit(static_cast<int>(byte));
}

inline bool ansi_is_xdigit(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (byte < 0x80)
        return ANSI_ASCII_CLASSES.bits[byte] & ASCII_XDIGIT;
    return ch != -1 && std::isxdigit(static_cast<int>(byte));
}

// Consumes input white space, none included.
inline void ansi_skip_input_space(ScanInput *input)
{
    while (ansi_is_space(input->lookahead))
        ansi_read_next(input);
}
