// The input side of one formatted-input call: the host's reader and
// unreader, the one-character lookahead and the read count. Nothing but the
// two functions below calls the host's callbacks.
#pragma once

#include <cctype>

#include "tarvlib.h"

struct ScanInput {
    void *stream;
    GetCharFn reader;
    UngetCharFn unreader;
    // The character the reader returned last and nobody has consumed yet,
    // or -1 once the reader has reported the end of the stream.
    int lookahead;
    // Characters the reader has returned during this call (its -1 is not
    // one); a character handed back and read again counts twice.
    int read_count;
};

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

// Character classes of stream characters and format bytes. A stream
// character is a byte as 0..255 or as a signed char value; both spellings of
// one byte are the same character. Below 0x80 every run-time classifies
// bytes alike (the C locale's classes are the only ones a locale may give
// ASCII), so a constant table answers there and the run-time's current
// locale decides the rest.
enum : unsigned char { ASCII_SPACE = 1, ASCII_DIGIT = 2, ASCII_XDIGIT = 4 };

struct AsciiClassTable {
    unsigned char bits[128];
};

constexpr AsciiClassTable ansi_make_ascii_classes()
{
    AsciiClassTable table{};
    for (const char *ch = " \t\n\v\f\r"; *ch; ++ch)
        table.bits[static_cast<unsigned char>(*ch)] = ASCII_SPACE;
    for (int ch = '0'; ch <= '9'; ++ch)
        table.bits[ch] = ASCII_DIGIT | ASCII_XDIGIT;
    for (int ch = 'a'; ch <= 'f'; ++ch) {
        table.bits[ch] = ASCII_XDIGIT;
        table.bits[ch - 'a' + 'A'] = ASCII_XDIGIT;
    }
    return table;
}

inline constexpr AsciiClassTable ASCII_CLASSES = ansi_make_ascii_classes();

// ch is a stream character or -1; -1 belongs to no class.
inline bool ansi_is_space(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (byte < 0x80)
        return ASCII_CLASSES.bits[byte] & ASCII_SPACE;
    return ch != -1 && std::isspace(static_cast<int>(byte));
}

inline bool ansi_is_digit(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (byte < 0x80)
        return ASCII_CLASSES.bits[byte] & ASCII_DIGIT;
    return ch != -1 && std::isdigit(static_cast<int>(byte));
}

inline bool ansi_is_xdigit(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (byte < 0x80)
        return ASCII_CLASSES.bits[byte] & ASCII_XDIGIT;
    return ch != -1 && std::isxdigit(static_cast<int>(byte));
}
