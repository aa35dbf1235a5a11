// The output format language, read in one place.
//
// A format is a sequence of steps: literal runs, multibyte characters, the
// '%%' escape, and conversion specifications. ansi_read_output_step reads
// the step at a position: its kind, where it ends and, for a conversion, the
// parsed specification, what the conversion does and which arguments it
// takes. The formatted writer walks formats with it at run time; the C++
// layer's print check (tarvlib.hpp) runs the very same code while compiling
// and for tarv::runtime; the tarv tool and the fuzz harness use it to learn
// which argument each conversion takes.
//
// Everything here is constexpr and allocates nothing. The one thing a
// compile-time reading cannot know is the locale of the call: while
// compiling, no byte starts a multibyte character. The print check
// (tarvlib.hpp) therefore also follows the other reading of each byte that
// may lead a two-byte character.
//
// Adding a conversion: one row in ansi_make_output_conversions below, and
// its conversion in src/output.
#ifndef TARVLIB_OUTPUT_FORMAT_HPP
#define TARVLIB_OUTPUT_FORMAT_HPP

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "tarvlib/multibyte.hpp"

// The writer's walk is compiled together with the reading: the step
// record then lives in registers, and a bare conversion's step is only a
// test.
#if defined(__GNUC__)
#define TARV_HPP_ALWAYS_INLINE __attribute__((always_inline)) inline
#define TARV_HPP_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#else
#define TARV_HPP_ALWAYS_INLINE inline
#define TARV_HPP_ALWAYS_INLINE_LAMBDA
#endif

// A test that is seldom true, for the compiler's layout of the code.
#if defined(__GNUC__)
#define TARV_HPP_SELDOM(condition) __builtin_expect(static_cast<bool>(condition), 0)
#else
#define TARV_HPP_SELDOM(condition) (condition)
#endif

namespace tarv::detail {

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

// What a conversion byte does.
enum PrintKind : uint8_t {
    PRINT_ECHO,           // default formatter slot: the specification is written back
    PRINT_FLOATING_POINT, // floating-point formatter slot (empty)
    PRINT_SIGNED,         // 'd', 'i'
    PRINT_UNSIGNED,       // 'u'
    PRINT_UNSIGNED_Z,     // 'Z'
    PRINT_OCTAL,          // 'o'
    PRINT_HEX_LOWER,      // 'x'
    PRINT_HEX_UPPER,      // 'X'
    PRINT_POINTER,        // 'p'
    PRINT_CHAR,           // 'c'
    PRINT_STRING,         // 's'
    PRINT_COUNT,          // 'n'
};

// The argument a conversion takes from the list: each is one int-sized or
// pointer-sized value.
enum PrintArgument : uint8_t {
    ARGUMENT_NONE,
    ARGUMENT_WIDTH,       // int, for a '*' width
    ARGUMENT_PRECISION,   // int, for a '*' precision
    ARGUMENT_INTEGER,     // int or unsigned
    ARGUMENT_CHARACTER,   // int, of which the low eight bits are written
    ARGUMENT_STRING,      // const char *, or null
    ARGUMENT_POINTER,     // any object pointer
    ARGUMENT_COUNT,       // int *, receiving the count
    ARGUMENT_SHORT_COUNT, // short *, receiving the count's low 16 bits
};

// What "%" and the conversion byte alone are: a bare integer or string
// conversion (%d, %s) is the most common specification there is, and the
// reading yields it as such, so that the writer converts it with the bare
// specification, where its field layout folds away.
enum BareConversion : uint8_t {
    BARE_PARSED,  // read as any other specification
    BARE_INTEGER,
    BARE_STRING,
};

// What an integer conversion is: its row's integer byte, whose parts are
// read through the functions below; 0 for any other conversion. One byte,
// so that the row stays one load.
enum : uint8_t {
    INTEGER_SIGNED = 1u << 0,        // an int, written with its sign ('d', 'i')
    INTEGER_UPPER = 1u << 1,         // upper-case digits and prefix ('X')
    INTEGER_IGNORES_LONG = 1u << 2,  // an 'l' does not undo an 'h' ('Z')
    INTEGER_FIELD = 1u << 7,         // laid out as an integer field: digits in a base
    INTEGER_BASE = 3u << 3,          // a PrintBase
    INTEGER_PREFIX = 3u << 5,        // a PrintPrefix
};

// The base of an integer conversion's digits. The writer lists the bases
// it has digits for in a switch without a default, so that a base added
// here fails to build until it has them.
enum class PrintBase : uint8_t {
    DECIMAL = 0u << 3,
    OCTAL = 1u << 3,        // '#' writes a leading '0' as its prefix
    HEXADECIMAL = 2u << 3,  // the prefix is "0x", or "0X" with the upper-case digits
};

// When an integer conversion writes its base's prefix.
enum class PrintPrefix : uint8_t {
    NONE = 0u << 5,
    WITH_ALT = 1u << 5,  // with the '#' flag
    ALWAYS = 2u << 5,
};

// A row of the conversion table: what one conversion byte does. An integer
// conversion is its base, its prefix and its INTEGER_ bits; the argument
// says whether it is a pointer (ARGUMENT_POINTER: the whole pointer, and
// "(nil)" for a null one). Its kind is the writer's dispatch: every row of
// an integer kind is alike, and the writer takes a kind's properties from
// its row as constants (ansi_integer_row), so that testing one costs a
// comparison of kinds.
// Four bytes, so that a row is one load.
struct PrintConversion {
    PrintKind kind;
    PrintArgument argument;
    uint8_t integer;      // INTEGER_ bits, base and prefix
    BareConversion bare;  // what the byte is when written alone after '%'
};

constexpr PrintBase ansi_integer_base(PrintConversion row)
{
    return static_cast<PrintBase>(row.integer & INTEGER_BASE);
}

constexpr PrintPrefix ansi_integer_prefix(PrintConversion row)
{
    return static_cast<PrintPrefix>(row.integer & INTEGER_PREFIX);
}

// An integer row's byte from its parts.
constexpr uint8_t ansi_integer_form(PrintBase base, PrintPrefix prefix, unsigned bits)
{
    return static_cast<uint8_t>(INTEGER_FIELD | static_cast<unsigned>(base) | static_cast<unsigned>(prefix) | bits);
}

struct PrintConversionTable {
    PrintConversion row[256];
};

constexpr PrintConversionTable ansi_make_output_conversions()
{
    constexpr PrintBase DECIMAL = PrintBase::DECIMAL;
    constexpr PrintBase HEX = PrintBase::HEXADECIMAL;
    constexpr PrintPrefix NONE = PrintPrefix::NONE;
    constexpr PrintPrefix WITH_ALT = PrintPrefix::WITH_ALT;
    struct Row {
        char byte;
        PrintConversion conversion;
    };
    constexpr auto integer = [](PrintKind kind, PrintArgument argument, PrintBase base, PrintPrefix prefix,
                                unsigned bits) {
        return PrintConversion{kind, argument, ansi_integer_form(base, prefix, bits), BARE_INTEGER};
    };
    constexpr Row rows[] = {
        {'d', integer(PRINT_SIGNED, ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_SIGNED)},
        {'i', integer(PRINT_SIGNED, ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_SIGNED)},
        {'u', integer(PRINT_UNSIGNED, ARGUMENT_INTEGER, DECIMAL, NONE, 0)},
        {'Z', integer(PRINT_UNSIGNED_Z, ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_IGNORES_LONG)},
        {'o', integer(PRINT_OCTAL, ARGUMENT_INTEGER, PrintBase::OCTAL, WITH_ALT, 0)},
        {'x', integer(PRINT_HEX_LOWER, ARGUMENT_INTEGER, HEX, WITH_ALT, 0)},
        {'X', integer(PRINT_HEX_UPPER, ARGUMENT_INTEGER, HEX, WITH_ALT, INTEGER_UPPER)},
        {'p', integer(PRINT_POINTER, ARGUMENT_POINTER, HEX, PrintPrefix::ALWAYS, 0)},
        {'c', {PRINT_CHAR, ARGUMENT_CHARACTER, 0, BARE_PARSED}},
        {'s', {PRINT_STRING, ARGUMENT_STRING, 0, BARE_STRING}},
        {'n', {PRINT_COUNT, ARGUMENT_COUNT, 0, BARE_PARSED}},
        {'e', {PRINT_FLOATING_POINT, ARGUMENT_NONE, 0, BARE_PARSED}},
        {'E', {PRINT_FLOATING_POINT, ARGUMENT_NONE, 0, BARE_PARSED}},
        {'f', {PRINT_FLOATING_POINT, ARGUMENT_NONE, 0, BARE_PARSED}},
        {'g', {PRINT_FLOATING_POINT, ARGUMENT_NONE, 0, BARE_PARSED}},
        {'G', {PRINT_FLOATING_POINT, ARGUMENT_NONE, 0, BARE_PARSED}},
    };
    PrintConversionTable table{};
    for (PrintConversion &entry : table.row)
        entry = {PRINT_ECHO, ARGUMENT_NONE, 0, BARE_PARSED};
    for (const Row &row : rows)
        table.row[static_cast<unsigned char>(row.byte)] = row.conversion;
    return table;
}

inline constexpr PrintConversionTable OUTPUT_CONVERSIONS = ansi_make_output_conversions();

// The kinds laid out as integer fields: a switch without a default, so
// that a kind added to the table fails to build (-Werror=switch) until it
// is placed here.
constexpr bool ansi_is_integer_kind(PrintKind kind)
{
    switch (kind) {
    case PRINT_SIGNED:
    case PRINT_UNSIGNED:
    case PRINT_UNSIGNED_Z:
    case PRINT_OCTAL:
    case PRINT_HEX_LOWER:
    case PRINT_HEX_UPPER:
    case PRINT_POINTER: return true;
    case PRINT_ECHO:
    case PRINT_FLOATING_POINT:
    case PRINT_CHAR:
    case PRINT_STRING:
    case PRINT_COUNT: return false;
    }
    return false;
}

// The row of an integer kind: the first, as every row of a kind is the
// same (ansi_integer_rows_have_code).
constexpr PrintConversion ansi_integer_row(PrintKind kind)
{
    for (const PrintConversion &row : OUTPUT_CONVERSIONS.row)
        if (row.kind == kind)
            return row;
    return {kind, ARGUMENT_NONE, 0, BARE_PARSED};
}

// The integer rows the writer has code for: every row of an integer kind
// alike, with its integer byte; a pointer written whole in hexadecimal with
// its prefix; a sign only with decimal digits and with an 'l' that undoes
// an 'h'; a decimal number without a prefix, and any other number with its
// prefix on '#'. Any other row fails to build
// here rather than being written as some other conversion.
constexpr bool ansi_integer_rows_have_code()
{
    for (const PrintConversion &row : OUTPUT_CONVERSIONS.row) {
        if (!ansi_is_integer_kind(row.kind)) {
            if (row.integer != 0)
                return false;
            continue;
        }
        const PrintConversion first = ansi_integer_row(row.kind);
        if (row.argument != first.argument || row.integer != first.integer || row.bare != first.bare)
            return false;
        const PrintBase base = ansi_integer_base(row);
        const PrintPrefix prefix = ansi_integer_prefix(row);
        if (!(row.integer & INTEGER_FIELD))
            return false;
        if (base != PrintBase::DECIMAL && base != PrintBase::OCTAL && base != PrintBase::HEXADECIMAL)
            return false;
        if (prefix != PrintPrefix::NONE && prefix != PrintPrefix::WITH_ALT && prefix != PrintPrefix::ALWAYS)
            return false;
        if (row.argument == ARGUMENT_POINTER &&
            (base != PrintBase::HEXADECIMAL || prefix != PrintPrefix::ALWAYS || (row.integer & INTEGER_SIGNED)))
            return false;
        if (row.argument != ARGUMENT_POINTER && (row.argument != ARGUMENT_INTEGER || prefix == PrintPrefix::ALWAYS))
            return false;
        if ((row.integer & INTEGER_SIGNED) && (base != PrintBase::DECIMAL || (row.integer & INTEGER_IGNORES_LONG)))
            return false;
        if (base == PrintBase::DECIMAL && prefix != PrintPrefix::NONE)
            return false;
        if (row.argument != ARGUMENT_POINTER && base != PrintBase::DECIMAL && prefix != PrintPrefix::WITH_ALT)
            return false;
    }
    return true;
}
static_assert(ansi_integer_rows_have_code());

constexpr PrintKind ansi_print_kind(char conversion)
{
    return OUTPUT_CONVERSIONS.row[static_cast<unsigned char>(conversion)].kind;
}

// 'n' stores 16 bits when an 'h' comes without an 'l'.
constexpr bool ansi_count_is_short(uint32_t flags)
{
    return (flags & (SPEC_SHORT | SPEC_LONG)) == SPEC_SHORT;
}

// Bytes that continue a specification rather than end it: flags, digits,
// '*', '.' and length letters. Any other byte is the conversion. The '0'
// flag becomes the pad, not a bit: SPEC_ZERO_FLAG marks it while the flags
// are read.
inline constexpr uint32_t SPEC_ZERO_FLAG = 0x100;

struct SpecLetterTable {
    bool continues[256];
    uint32_t flag[256];
    uint8_t length[256];
};

constexpr SpecLetterTable ansi_make_spec_letters()
{
    SpecLetterTable table{};
    const char syntax[] = "-+ #0123456789*.hlL";
    for (const char *p = syntax; *p != '\0'; ++p)
        table.continues[static_cast<unsigned char>(*p)] = true;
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

inline constexpr SpecLetterTable SPEC_LETTERS = ansi_make_spec_letters();

constexpr bool ansi_is_decimal_digit(char ch)
{
    // A byte 0x80 and above is never a digit.
    return static_cast<unsigned>(static_cast<unsigned char>(ch) - '0') <= 9;
}

// Accumulates the decimal digits at p, which is a digit; a value beyond int
// stays at INT_MAX, and the remaining digits are still consumed.
constexpr const char *ansi_parse_decimal(const char *p, int32_t *value)
{
    // Below 10^8 one more digit cannot pass INT_MAX, so the one or two
    // digits of a usual width are added up without a test; only a tenth
    // digit onwards is counted with saturation, in 32 unsigned bits: below
    // INT_MAX / 10 the next step cannot pass 2^32, and from there the total
    // only saturates.
    uint32_t total = static_cast<unsigned char>(*p) - 0x30u;
    // Most widths and precisions are a single digit: the loop is laid out
    // for leaving it after the first.
    for (uint32_t digit; TARV_HPP_SELDOM((digit = static_cast<unsigned char>(*++p) - 0x30u) <= 9);) {
        if (total >= 100000000) {
            for (; (digit = static_cast<unsigned char>(*p) - 0x30u) <= 9; ++p) {
                uint32_t next = total * 10 + digit;
                total = total > INT_MAX / 10 || next > INT_MAX ? INT_MAX : next;
            }
            break;
        }
        total = total * 10 + digit;
    }
    *value = static_cast<int32_t>(total);
    return p;
}

// The specification of a conversion byte written alone, such as %d or %s:
// no flag, no width, no precision.
constexpr ConversionSpec ansi_bare_output_spec(char conversion)
{
    return ConversionSpec{-1, 0, conversion, 0, ' '};
}

// A specification as the format spells it. A '*' width or precision is only
// marked: the writer takes its int argument, width first.
struct ParsedSpec {
    ConversionSpec spec;
    bool width_from_argument;
    bool precision_from_argument;
};

// p is the byte after the '%'. Returns the position after the conversion
// byte, or the position of the terminating NUL when the format ends inside
// the specification (the conversion is then '\0'). A bare conversion byte
// takes the same path: no flag, no digit, and the byte does not continue
// the specification. (ansi_read_output_step yields a bare %d or %s without
// parsing it.)
constexpr const char *ansi_parse_spec(const char *p, ParsedSpec *parsed)
{
    unsigned char ch = static_cast<unsigned char>(*p);
    uint32_t flags = 0;
    for (uint32_t bit; (bit = SPEC_LETTERS.flag[ch]) != 0; ch = static_cast<unsigned char>(*++p))
        flags |= bit;
    // '-' overrides '0' as written in the format; a negative '*' width
    // later turns left on without touching the pad.
    char pad = ' ';
    if (flags & SPEC_ZERO_FLAG) {
        flags &= ~SPEC_ZERO_FLAG;
        if (!(flags & SPEC_LEFT))
            pad = '0';
    }

    bool width_from_argument = false;
    int32_t width = 0;
    if (ansi_is_decimal_digit(*p)) {
        p = ansi_parse_decimal(p, &width);
    } else if (ch == '*') {
        width_from_argument = true;
        ++p;
    }

    int32_t precision = -1;
    bool precision_from_argument = false;
    // Most specifications end with the width: one test for the byte after
    // it covers the precision and the length letters.
    if (SPEC_LETTERS.continues[static_cast<unsigned char>(*p)]) {
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision_from_argument = true;
                ++p;
            } else if (ansi_is_decimal_digit(*p)) {
                p = ansi_parse_decimal(p, &precision);
            }
            // A '.' without digits leaves no precision at all, not
            // precision 0.
        }
        for (uint32_t bit; (bit = SPEC_LETTERS.length[static_cast<unsigned char>(*p)]) != 0; ++p)
            flags |= bit;
    }

    parsed->spec = ConversionSpec{precision, width, *p, flags, pad};
    parsed->width_from_argument = width_from_argument;
    parsed->precision_from_argument = precision_from_argument;
    return *p != '\0' ? p + 1 : p;
}

// Length of the multibyte character starting at p in the current locale,
// or 0 when the byte is to be handled as a plain byte. Only bytes 0x80 and
// above are looked at. While compiling there is no locale, and no byte
// starts a multibyte character.
constexpr int ansi_format_character_length(const char *p)
{
    if (static_cast<unsigned char>(*p) < 0x80 || std::is_constant_evaluated())
        return 0;
    return ansi_multibyte_length(p);
}

// How many bytes of a literal run are checked one by one before the rest is
// left to the run-time's byte search: most runs between conversions are
// shorter.
inline constexpr int RUN_BYTES_CHECKED_INLINE = 8;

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

inline constexpr RunStopTable RUN_STOPS = ansi_make_run_stops();

constexpr bool ansi_ends_literal_run(char ch)
{
    return RUN_STOPS.stops[static_cast<unsigned char>(ch)];
}

#if !(defined(__GLIBC__) && defined(_GNU_SOURCE) && defined(__SSE2__)) && defined(__GNUC__)
#define TARV_WORD_RUN_SEARCH 1
// The first '%' or NUL from p on, a 32-bit word at a time: where the
// run-time's byte search looks at one byte at a time (glibc's strchrnul
// on i386 spends four instructions a byte), or takes two passes (strchr,
// then strlen when no '%' follows). The words are read at aligned
// addresses, so a word that holds the terminating NUL never reaches into
// the next page, as the run-time's own searches do. The search starts with
// the word that holds p, whose bytes before p are not looked at: the caller
// has found the three bytes before p to be neither '%' nor NUL
// (ansi_literal_run_end checks more than that many first), so the search
// needs no byte-by-byte start up to an aligned address.
//
// A word is tested for either byte with the borrow of a subtraction, whose
// lowest set high bit marks the first byte that is '%' or 0 (a borrow can
// only set bits above it). A byte's high bit is the same in word and in
// word ^ PERCENTS, so one mask of the bytes below 0x80 serves both tests.
__attribute__((noinline)) inline const char *ansi_find_percent_or_nul(const char *p)
{
    typedef uint32_t __attribute__((may_alias)) AliasingWord;
    constexpr uint32_t ONES = 0x01010101u;
    constexpr uint32_t HIGH_BITS = ONES * 0x80;
    constexpr uint32_t PERCENTS = ONES * static_cast<unsigned char>('%');
    const AliasingWord *word = reinterpret_cast<const AliasingWord *>(p - reinterpret_cast<uintptr_t>(p) % 4);
    for (;; ++word) {
        const uint32_t value = *word;
        const uint32_t borrows = ((value - ONES) | ((value ^ PERCENTS) - ONES)) & HIGH_BITS;
        // Without the mask of the bytes below 0x80, the borrows also mark
        // bytes from 0x81 up; a word of ASCII text, the usual literal, then
        // takes two instructions fewer, and a marked word is tested again
        // with the mask.
        if (borrows != 0) {
            const uint32_t found = borrows & ~value;
            if (found != 0)
                return reinterpret_cast<const char *>(word) + __builtin_ctz(found) / 8;
        }
    }
}
#endif

// End of the literal run starting at p: the next '%' after p, or the NUL.
// The first byte is never looked at: it starts the run whatever it is.
constexpr const char *ansi_literal_run_end(const char *p)
{
    for (int i = 1; i <= RUN_BYTES_CHECKED_INLINE; ++i)
        if (ansi_ends_literal_run(p[i]))
            return p + i;
    const char *rest = p + RUN_BYTES_CHECKED_INLINE + 1;
    if (std::is_constant_evaluated()) {
        while (!ansi_ends_literal_run(*rest))
            ++rest;
        return rest;
    }
#if defined(TARV_WORD_RUN_SEARCH)
    static_assert(RUN_BYTES_CHECKED_INLINE >= 3, "the word search takes the 3 bytes before it as checked");
    return ansi_find_percent_or_nul(rest);
#elif defined(__GLIBC__) && defined(_GNU_SOURCE)
    // One pass that stops at a '%' or at the end of the format.
    return strchrnul(rest, '%');
#else
    const char *percent = std::strchr(rest, '%');
    return percent != nullptr ? percent : rest + std::strlen(rest);
#endif
}

enum OutputStepKind : uint8_t {
    OUTPUT_STEP_END,        // the terminating NUL: the walk is over
    OUTPUT_STEP_LITERAL,    // a literal run
    OUTPUT_STEP_MULTIBYTE,  // one multibyte character of the locale, written whole
    OUTPUT_STEP_PERCENT,    // '%%': one '%'
    OUTPUT_STEP_CONVERSION, // a specification and its conversion
};

struct OutputStep {
    OutputStepKind kind;
    const char *end;        // the byte after the step
    ParsedSpec parsed;      // OUTPUT_STEP_CONVERSION only
    PrintConversion row;    // OUTPUT_STEP_CONVERSION only: the conversion byte's row
    // OUTPUT_STEP_CONVERSION only: BARE_INTEGER or BARE_STRING when the
    // specification is the conversion byte alone (parsed then holds the
    // bare specification), else BARE_PARSED.
    BareConversion bare;
};

// No conversion byte continues a specification, so a '%' followed by a
// conversion byte is a whole specification: a bare one such as %d, the most
// common there is, which is read without parsing.
constexpr bool ansi_conversions_end_specifications()
{
    for (int byte = 0; byte < 256; ++byte)
        if (OUTPUT_CONVERSIONS.row[byte].kind != PRINT_ECHO && SPEC_LETTERS.continues[byte])
            return false;
    return true;
}
static_assert(ansi_conversions_end_specifications());

// Reads the step that starts at p and hands it to visit, whose result it
// returns. A bare %d or %s is decided first, and the step says so. Each
// kind of step is handed over from where it is decided, with its kind and
// its bare kind as constants: where the writer's walk is compiled with the
// reading, each kind then gets its own copy of the walk's handler, in which
// the handler's tests of the kind are decided while compiling and the step
// lives in registers.
template <class Visit>
TARV_HPP_ALWAYS_INLINE constexpr auto ansi_visit_output_step(const char *p, Visit &&visit)
{
    if (*p == '%') {
        // Only the row's bare kind decides here; the rest of the row is read
        // where a bare conversion takes it.
        const PrintConversion *row = &OUTPUT_CONVERSIONS.row[static_cast<unsigned char>(p[1])];
        const ParsedSpec bare{ansi_bare_output_spec(p[1]), false, false};
        if (row->bare == BARE_INTEGER)
            return visit(OutputStep{OUTPUT_STEP_CONVERSION, p + 2, bare, *row, BARE_INTEGER});
        if (row->bare == BARE_STRING)
            return visit(OutputStep{OUTPUT_STEP_CONVERSION, p + 2, bare, *row, BARE_STRING});
        if (p[1] == '%')
            return visit(OutputStep{OUTPUT_STEP_PERCENT, p + 2, {}, {}, BARE_PARSED});
        // The parse fills the step's own specification: a parsed copy handed
        // over in a new step costs the 32-bit writer a copy of the record.
        OutputStep step{OUTPUT_STEP_CONVERSION, nullptr, {}, {}, BARE_PARSED};
        step.end = ansi_parse_spec(p + 1, &step.parsed);
        step.row = OUTPUT_CONVERSIONS.row[static_cast<unsigned char>(step.parsed.spec.conversion)];
        if (step.row.argument == ARGUMENT_COUNT && ansi_count_is_short(step.parsed.spec.flags))
            step.row.argument = ARGUMENT_SHORT_COUNT;
        return visit(step);
    }
    if (*p == '\0')
        return visit(OutputStep{OUTPUT_STEP_END, p, {}, {}, BARE_PARSED});
    // A multibyte character is one step; a byte that does not start one in
    // this locale begins a literal run like any other. Bytes inside a run
    // are not looked at again, not even for multibyte characters.
    if (int length = ansi_format_character_length(p); length > 0)
        return visit(OutputStep{OUTPUT_STEP_MULTIBYTE, p + length, {}, {}, BARE_PARSED});
    // A run of one byte, as between the conversions of "%d,%d", is handed
    // over as such: the writer then puts the one byte without a loop.
    if (ansi_ends_literal_run(p[1]))
        return visit(OutputStep{OUTPUT_STEP_LITERAL, p + 1, {}, {}, BARE_PARSED});
    return visit(OutputStep{OUTPUT_STEP_LITERAL, ansi_literal_run_end(p), {}, {}, BARE_PARSED});
}

// The step that starts at p, as a record.
constexpr OutputStep ansi_read_output_step(const char *p)
{
    return ansi_visit_output_step(p, [](const OutputStep &step) { return step; });
}

// Walks the format from p: hands every step, with the position where it
// starts, to handler(step, start), until the format ends (true) or the
// handler returns false (false). The writer walks formats through it with
// its conversions as the handler; the C++ layer's print check, the tarv
// tool, the fuzz harness and the tests with a handler of their own.
template <class Handler>
TARV_HPP_ALWAYS_INLINE constexpr bool ansi_walk_output_format(const char *p, Handler &&handler)
{
    enum Next { WALK_STOPS, WALK_GOES_ON, WALK_ENDS };
    for (;;) {
        const Next next = ansi_visit_output_step(
            p, [&p, &handler, start = p](const OutputStep &step) TARV_HPP_ALWAYS_INLINE_LAMBDA {
                if (step.kind == OUTPUT_STEP_END)
                    return WALK_ENDS;
                p = step.end;
                return handler(step, start) ? WALK_GOES_ON : WALK_STOPS;
            });
        if (next != WALK_GOES_ON)
            return next == WALK_ENDS;
    }
}

// The arguments a step takes, in the order the writer takes them: a '*'
// width, a '*' precision, then the conversion's own. Returns how many.
constexpr int ansi_step_arguments(const OutputStep &step, PrintArgument arguments[3])
{
    int count = 0;
    if (step.kind != OUTPUT_STEP_CONVERSION)
        return 0;
    if (step.parsed.width_from_argument)
        arguments[count++] = ARGUMENT_WIDTH;
    if (step.parsed.precision_from_argument)
        arguments[count++] = ARGUMENT_PRECISION;
    if (step.row.argument != ARGUMENT_NONE)
        arguments[count++] = step.row.argument;
    return count;
}

} // namespace tarv::detail

#endif
