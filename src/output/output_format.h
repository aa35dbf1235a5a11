// The pieces of the output format language that more than the writer needs:
// the specification record handed to conversion formatters, the parser that
// builds it, and the rules that cut a format into steps. The writer, the tarv
// tool and the fuzz harnesses all walk formats with these same functions.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tarvlib.h"

// Flag bits of ConversionSpec::flags. No other bit is ever set.
enum : uint32_t {
    SPEC_LONG_DOUBLE = 0x01, // 'L'
    SPEC_SHORT = 0x02,       // 'h'
    SPEC_LONG = 0x04,        // 'l'
    SPEC_ALT = 0x08,         // '#'
    SPEC_SPACE = 0x10,       // ' '
    SPEC_LEFT = 0x20,        // '-', or a negative '*' width
    SPEC_PLUS = 0x40,        // '+'
};

struct ConversionSpec {
    int32_t precision;   // -1: none
    int32_t width;       // 0 when none; never negative
    char conversion;     // '\0' when the format ended inside the specification
    uint32_t flags;      // SPEC_... bits
    char pad;            // ' ' or '0'
};

// Writes one conversion through sink and may take arguments from *args.
// Returns the characters written, or a negative number after a refusal.
typedef int (*ConversionFormatter)(PutCharFn sink, void *stream, const ConversionSpec *spec,
                                   va_list *args);

// A specification as the format spells it. A '*' width or precision is only
// marked: the caller takes its int argument and applies it with
// ansi_apply_width_argument / ansi_apply_precision_argument, width first.
// Keeping the argument list out of the parser lets the tool and the fuzz
// harnesses run the very same parser without a va_list.
struct ParsedSpec {
    ConversionSpec spec;
    bool width_from_argument;
    bool precision_from_argument;
};

// Accumulates decimal digits; a value beyond int stays at INT_MAX, and the
// remaining digits are still consumed.
inline const char *ansi_parse_decimal(const char *p, int32_t *value)
{
    int64_t total = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*p) - '0') <= 9; ++p) {
        total = total * 10 + digit;
        if (total > INT_MAX)
            total = INT_MAX;
    }
    *value = static_cast<int32_t>(total);
    return p;
}

// Bytes that continue a specification rather than end it: flags, digits,
// '*', '.' and length letters. Any other byte is the conversion.
struct SpecSyntaxTable {
    bool continues[256];
};

constexpr SpecSyntaxTable ansi_make_spec_syntax()
{
    SpecSyntaxTable table{};
    const char syntax[] = "-+ #0123456789*.hlL";
    for (const char *p = syntax; *p != '\0'; ++p)
        table.continues[static_cast<unsigned char>(*p)] = true;
    return table;
}

inline constexpr SpecSyntaxTable ANSI_SPEC_SYNTAX = ansi_make_spec_syntax();

// The '0' flag while the flags are read; it becomes the pad, not a bit.
constexpr uint32_t SPEC_ZERO_FLAG = 0x100;

// Flag bits of the flag characters and of the length letters, 0 for any
// other byte.
struct SpecLetterTable {
    uint32_t flag[256];
    uint8_t length[256];
};

constexpr SpecLetterTable ansi_make_spec_letters()
{
    SpecLetterTable table{};
    table.flag[static_cast<unsigned char>('-')] = SPEC_LEFT;
    table.flag[static_cast<unsigned char>('+')] = SPEC_PLUS;
    table.flag[static_cast<unsigned char>(' ')] = SPEC_SPACE;
    table.flag[static_cast<unsigned char>('#')] = SPEC_ALT;
    table.flag[static_cast<unsigned char>('0')] = SPEC_ZERO_FLAG;
    table.length[static_cast<unsigned char>('h')] = SPEC_SHORT;
    table.length[static_cast<unsigned char>('l')] = SPEC_LONG;
    table.length[static_cast<unsigned char>('L')] = SPEC_LONG_DOUBLE;
    return table;
}

inline constexpr SpecLetterTable ANSI_SPEC_LETTERS = ansi_make_spec_letters();

// p is the byte after the '%'. Returns the position after the conversion
// byte, or the position of the terminating NUL when the format ends inside
// the specification (the conversion is then '\0').
inline const char *ansi_parse_spec(const char *p, ParsedSpec *parsed)
{
    // Most specifications are a bare conversion byte such as %d.
    if (!ANSI_SPEC_SYNTAX.continues[static_cast<unsigned char>(*p)] && *p != '\0') {
        parsed->spec = ConversionSpec{-1, 0, *p, 0, ' '};
        parsed->width_from_argument = false;
        parsed->precision_from_argument = false;
        return p + 1;
    }

    uint32_t flags = 0;
    for (uint32_t bit; (bit = ANSI_SPEC_LETTERS.flag[static_cast<unsigned char>(*p)]) != 0; ++p)
        flags |= bit;
    char pad = (flags & SPEC_ZERO_FLAG) ? '0' : ' ';
    flags &= ~SPEC_ZERO_FLAG;
    // '-' overrides '0' as written in the format; a negative '*' width
    // later turns left on without touching the pad.
    if (flags & SPEC_LEFT)
        pad = ' ';

    parsed->width_from_argument = *p == '*';
    int32_t width = 0;
    if (parsed->width_from_argument)
        ++p;
    else
        p = ansi_parse_decimal(p, &width);

    int32_t precision = -1;
    parsed->precision_from_argument = false;
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            parsed->precision_from_argument = true;
            ++p;
        } else if (static_cast<unsigned>(static_cast<unsigned char>(*p) - '0') <= 9) {
            p = ansi_parse_decimal(p, &precision);
        }
        // A '.' without digits leaves no precision at all, not precision 0.
    }

    for (uint32_t bit; (bit = ANSI_SPEC_LETTERS.length[static_cast<unsigned char>(*p)]) != 0; ++p)
        flags |= bit;

    parsed->spec.precision = precision;
    parsed->spec.width = width;
    parsed->spec.conversion = *p;
    parsed->spec.flags = flags;
    parsed->spec.pad = pad;
    return *p != '\0' ? p + 1 : p;
}

inline void ansi_apply_width_argument(ConversionSpec *spec, int value)
{
    if (value < 0) {
        // INT_MIN has no int magnitude: it saturates like an over-long
        // width written in digits.
        spec->flags |= SPEC_LEFT;
        spec->width = value == INT_MIN ? INT_MAX : -value;
    } else {
        spec->width = value;
    }
}

inline void ansi_apply_precision_argument(ConversionSpec *spec, int value)
{
    spec->precision = value < 0 ? -1 : value;
}

// What a conversion byte does. The walk dispatches on it; the tool uses it
// to know which argument each specification takes.
enum ConversionKind : uint8_t {
    CONVERSION_ECHO,           // default formatter slot
    CONVERSION_FLOATING_POINT, // floating-point formatter slot
    CONVERSION_SIGNED,         // 'd', 'i'
    CONVERSION_UNSIGNED,       // 'u'
    CONVERSION_UNSIGNED_Z,     // 'Z'
    CONVERSION_OCTAL,          // 'o'
    CONVERSION_HEX_LOWER,      // 'x'
    CONVERSION_HEX_UPPER,      // 'X'
    CONVERSION_POINTER,        // 'p'
    CONVERSION_CHAR,           // 'c'
    CONVERSION_STRING,         // 's'
    CONVERSION_COUNT,          // 'n'
};

struct ConversionKindTable {
    ConversionKind kind[256];
};

constexpr ConversionKindTable ansi_make_conversion_kinds()
{
    ConversionKindTable table{};
    for (ConversionKind &kind : table.kind)
        kind = CONVERSION_ECHO;
    const char floating_point[] = "eEfgG";
    for (const char *p = floating_point; *p != '\0'; ++p)
        table.kind[static_cast<unsigned char>(*p)] = CONVERSION_FLOATING_POINT;
    table.kind[static_cast<unsigned char>('d')] = CONVERSION_SIGNED;
    table.kind[static_cast<unsigned char>('i')] = CONVERSION_SIGNED;
    table.kind[static_cast<unsigned char>('u')] = CONVERSION_UNSIGNED;
    table.kind[static_cast<unsigned char>('Z')] = CONVERSION_UNSIGNED_Z;
    table.kind[static_cast<unsigned char>('o')] = CONVERSION_OCTAL;
    table.kind[static_cast<unsigned char>('x')] = CONVERSION_HEX_LOWER;
    table.kind[static_cast<unsigned char>('X')] = CONVERSION_HEX_UPPER;
    table.kind[static_cast<unsigned char>('p')] = CONVERSION_POINTER;
    table.kind[static_cast<unsigned char>('c')] = CONVERSION_CHAR;
    table.kind[static_cast<unsigned char>('s')] = CONVERSION_STRING;
    table.kind[static_cast<unsigned char>('n')] = CONVERSION_COUNT;
    return table;
}

inline constexpr ConversionKindTable ANSI_CONVERSION_KINDS = ansi_make_conversion_kinds();

inline ConversionKind ansi_conversion_kind(char conversion)
{
    return ANSI_CONVERSION_KINDS.kind[static_cast<unsigned char>(conversion)];
}

// The two formatter slots. The floating-point slot is empty: this writer
// has no floating-point output, and such a conversion writes nothing and
// takes no argument.
enum FormatterSlot { SLOT_FLOATING_POINT, SLOT_DEFAULT, FORMATTER_SLOT_COUNT };
extern const ConversionFormatter ansi_formatter_slots[FORMATTER_SLOT_COUNT];

// Writes the specification back out: '%', '#', '+' or ' ', '-', '0', the
// width, '.' and the precision, the conversion byte (signed char value).
// Length letters are not written; a '\0' conversion is not written either.
int ansi_echo_spec(PutCharFn sink, void *stream, const ConversionSpec *spec, va_list *args);

// Writes size * count bytes (32-bit product) as values 0 to 255. Returns
// count, or -1 at the first refused byte. A count above INT_MAX has no int
// result; the writer never passes more than 2^30 at once.
int ansi_fwrite(const void *p, uint32_t size, uint32_t count, void *stream, PutCharFn sink);

// Length of the multibyte character starting at p in the current locale,
// or 0 when the byte is to be handled as a plain byte. Only bytes 0x80 and
// above are looked at.
inline int ansi_multibyte_length(const char *p)
{
    if (static_cast<unsigned char>(*p) < 0x80)
        return 0;
    // mblen never looks past MB_CUR_MAX bytes, so measuring that far gives
    // the answer of measuring the whole rest of the format, without making
    // a format full of multibyte text quadratic.
    size_t limit = 1;
    size_t most = MB_CUR_MAX;
    while (limit < most && p[limit] != '\0')
        ++limit;
    int length = std::mblen(p, limit);
    return length > 0 ? length : 0;
}

// Bytes that end a literal run: '%' and the terminating NUL.
struct RunStopTable {
    bool stops[256];
};

constexpr RunStopTable ansi_make_run_stops()
{
    RunStopTable table{};
    table.stops[static_cast<unsigned char>('%')] = true;
    table.stops[0] = true;
    return table;
}

inline constexpr RunStopTable ANSI_RUN_STOPS = ansi_make_run_stops();

// End of the literal run starting at p: the next '%' after p, or the NUL.
// The first bytes are checked inline, one table look-up each, because most
// runs between conversions are short; longer ones are left to the
// run-time's byte search, in one pass that stops at a '%' or at the end of
// the format where the run-time offers that.
inline const char *ansi_literal_run_end(const char *p)
{
    for (int i = 1; i <= 8; ++i)
        if (ANSI_RUN_STOPS.stops[static_cast<unsigned char>(p[i])])
            return p + i;
#if defined(__GLIBC__)
    return strchrnul(p + 9, '%');
#else
    const char *percent = std::strchr(p + 9, '%');
    return percent != nullptr ? percent : p + 9 + std::strlen(p + 9);
#endif
}
