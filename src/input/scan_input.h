// The input side of one formatted-input call: the host's reader and
// unreader, the one-character lookahead, the read count and the limit of
// the field being read, which every field's steps ask for the characters
// left instead of counting a room of their own. Nothing but the
// functions of this file calls the host's callbacks or touches the count;
// the character loop of words, scansets, digits and floating-point numbers
// alike (ansi_take_field) lives here for that reason. ('%c', a fixed count
// of any characters, reads one at a time through ansi_read_next, against
// the same limit.)
#pragma once

#include <cctype>
#include <climits>
#include <cstdint>

#include "tarvlib.h"
#include "tarvlib/input_format.hpp"

using tarv::detail::ansi_field_limit;
using tarv::detail::FIELD_UNBOUNDED;
using tarv::detail::ScanSpec;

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
    // The limit of the field being read, kept as the read count at which the
    // field has taken all the characters its width allows: every character a
    // field takes is followed by a read, so the count the reads keep anyway
    // counts the field down, and what is left is the difference. Only the
    // low 32 bits are kept, which is enough for a difference below 2^31 (a
    // width is an int). Set by ansi_start_field, and read only by a field
    // that has a limit; one without (a word or a set without a width) is
    // counted by the read count alone, which passes 2^32.
    uint32_t field_end;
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

// Numeric fields are collected into a work area of this size, terminator
// included.
constexpr int FIELD_SIZE = 200;
constexpr int FIELD_MAX = FIELD_SIZE - 1;

// Starts a field of this specification at the lookahead: it takes at most
// ansi_field_limit's characters, and no more than `most`, so that a number
// stops at the end of its work area as if its width had said so. A field
// without a limit (FIELD_UNBOUNDED: a word or a set without a width) leaves
// the record alone; it is counted by the read count alone. Returns the
// field's limit, FIELD_UNBOUNDED for none: what ansi_field_left says until
// the field takes a character, without reading the record back.
inline unsigned ansi_start_field(ScanInput *input, const ScanSpec *spec, unsigned without_width,
                                 unsigned most = FIELD_UNBOUNDED)
{
    unsigned limit = ansi_field_limit(*spec, without_width);
    if (limit == FIELD_UNBOUNDED)
        return limit;
    if (limit > most)
        limit = most;
    input->field_end = static_cast<uint32_t>(input->read_count) + limit;
    // The count stays where it is kept: the reads after the start add to it
    // in memory rather than through a copy the start has loaded.
    __asm__("" : "+m"(input->read_count));
    return limit;
}

// A number's field, which always has a limit: its work area's room at most.
// Returns whether its width makes the limit smaller than that (has_width
// below).
inline bool ansi_start_number_field(ScanInput *input, const ScanSpec *spec)
{
    ansi_start_field(input, spec, FIELD_MAX, FIELD_MAX);
    return ansi_field_limit(*spec, FIELD_MAX) < FIELD_MAX;
}

// The characters the field with a limit may still take. A character taken
// at the end of the input found no character after it and is the field's
// last, so the count needs no correction there.
inline unsigned ansi_field_left(const ScanInput *input)
{
    return input->field_end - static_cast<uint32_t>(input->read_count);
}

// The first characters of a number's field: its sign, its prefix and a run
// of digits no longer than this. A field started without a width has its
// work area's room, which they cannot use up, so that it need not look at
// its limit until it goes on past them. Callers say which field they read
// with has_width (false: its limit is its work area's, as without a width).
constexpr unsigned FIELD_EARLY = 24;
static_assert(FIELD_EARLY < FIELD_MAX, "a field without a width runs out only past its first characters");

// The lookahead as the field sees it: once the limit is used up the field
// has ended, and it sees -1, as at the end of the input. Early in a field
// (FIELD_EARLY).
inline int ansi_field_char(const ScanInput *input, bool has_width)
{
    return !has_width || ansi_field_left(input) != 0 ? input->lookahead : -1;
}

// The characters the field may still take, but no more than `most`. Early
// in a field (FIELD_EARLY), with `most` counted among its first characters.
inline unsigned ansi_field_left_at_most(const ScanInput *input, unsigned most, bool has_width)
{
    if (!has_width)
        return most;
    unsigned left = ansi_field_left(input);
    return left < most ? left : most;
}

// The character loop of words, scansets, digits and floating-point
// numbers, at most `limit` characters when Limited. The first
// character (the lookahead) is already known to belong; each one taken is
// stored (with a destination), then the next is read, and the field ends
// once the limit is used up or at a character that does not belong. The
// end of the input belongs to no field: belongs(-1) must be false, so the
// loop needs no test of its own for it. Specialised on storing and on
// having a limit so that the loop around the reader call holds nothing
// else: a stored field counts by its write position, a limited one by the
// limit left. Returns the characters taken (their low 32 bits: only a field
// without a limit, whose caller does not ask, may take more; the read count
// holds them all). The limit is what the record says is left: all of it
// for words and sets, which take their field in one call (the limit their
// start returned), and no more than a step's share for numbers, which take
// theirs in steps (ansi_field_left, ansi_take_field_at_most).
//
// Terminate (stored fields only) writes the terminator in the slot after
// the field, and moves the read count by the write position's address
// before and after the loop, so that nothing of the field's start is kept
// through the loop: a scanset's loop needs the register for its table.
template <bool Store, bool Limited, bool Terminate = false, class Belongs>
inline unsigned ansi_take_field(ScanInput *input, char *out, unsigned limit, Belongs belongs)
{
    static_assert(Store || !Terminate, "only a stored field is terminated");
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    char *next = out;
    unsigned left = limit;
    unsigned count = 0;
    // A limited field that is not stored counts its reads up front, so that
    // nothing but the limit left is kept through the loop.
    if constexpr (Limited && !Store)
        input->read_count += limit;
    if constexpr (Terminate)
        input->read_count -= static_cast<int64_t>(reinterpret_cast<uintptr_t>(out));
    // A stored field writes each character as soon as it is read, in the
    // slot after the field, which is the terminator's if the field ends
    // there.
    if constexpr (Store)
        *next = static_cast<char>(ch);
    // A stored, limited field ends at the slot after its limit.
    char *const end = Store && Limited ? out + limit : nullptr;
    do {
        if constexpr (Store)
            ++next;
        else if constexpr (!Limited) {
            // A field with neither a store nor a limit may pass 2^32
            // characters: the count carries into the read count.
            if (++count == 0)
                input->read_count += int64_t{1} << 32;
        }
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
        // A 64-bit host sums in 32 bits and widens the sum once, as a limit
        // is below 2^31 (a width is an int, and a number's field takes at
        // most what is left of one). A 32-bit host keeps the wide sum: the
        // narrow one costs its word loop the reader's register.
        if constexpr (sizeof(void *) >= sizeof(int64_t))
            input->read_count -= static_cast<int64_t>(left + (ch == -1));
        else
            input->read_count -= static_cast<int64_t>(left) + (ch == -1);
        return limit - left;
    }
    if constexpr (!Store) {
        input->read_count += static_cast<int64_t>(count) - (ch == -1);
        return count;
    }
    // A stored field without a limit may pass 2^32 characters: it is
    // counted by its end's address.
    input->read_count += static_cast<int64_t>(next - out) - (ch == -1);
    return static_cast<unsigned>(next - out);
}

// A number's characters, which are not stored: no more than `most` of them
// (ansi_field_left_at_most), and none when the field has no room left or
// the lookahead does not belong. Returns the characters taken.
template <class Belongs>
inline unsigned ansi_take_field_at_most(ScanInput *input, unsigned most, bool has_width, Belongs belongs)
{
    unsigned limit = ansi_field_left_at_most(input, most, has_width);
    if (limit == 0 || !belongs(input->lookahead))
        return 0;
    return ansi_take_field<false, true>(input, nullptr, limit, belongs);
}

// The same up to the field's limit, later in a field.
template <class Belongs>
inline unsigned ansi_take_rest_of_field(ScanInput *input, Belongs belongs)
{
    return ansi_take_field_at_most(input, UINT_MAX, true, belongs);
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

// Whether a byte from 0x80 on continues a word: the locale decides (out of
// line, as it is met at most once in most fields).
[[gnu::noinline, gnu::cold]] inline bool ansi_in_word_beyond_ascii(int ch)
{
    return !std::isspace(ch & 0xFF);
}

// Whether ch continues a word: one load for ASCII. ASCII white space and the
// end of the input, which end most words, end them without the call, which
// then is rare enough that the word's loop keeps the character in a scratch
// register through the test and the stream in a register of its own on a
// 32-bit host (one instruction a character).
inline bool ansi_in_word(int ch)
{
    if (!(ANSI_STREAM_BYTES.bits[ch & 0xFF] & (unsigned{ASCII_SPACE} | BYTE_BEYOND_ASCII)))
        return true;
    if (!(ch & 0x80) || ch == -1)
        return false;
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
