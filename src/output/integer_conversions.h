// Integer and pointer output: 'd', 'i', 'u', 'Z', 'o', 'x', 'X', 'p'.
// Digits are produced into the end of the 512-character work area of the
// conversion, and one layout places them in the field: leading spaces,
// sign, base prefix, zeros, digits, trailing spaces. The conversions are
// compiled into the walk (fprintf.cpp), their one caller: a call, its
// register saves and the sink record's reload would cost more than a short
// field's own work.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "output/output_sink.h"

namespace {

constexpr int WORK_AREA_SIZE = 512;

constexpr char LOWER_DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char UPPER_DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct DecimalPairs {
    char text[200];
};

constexpr DecimalPairs make_decimal_pairs()
{
    DecimalPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.text[2 * i] = static_cast<char>('0' + i / 10);
        pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

constexpr DecimalPairs DECIMAL_PAIRS = make_decimal_pairs();

constexpr uint64_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A value of K digits (3 to 10) is written from x = value / 10^(K-2), taken
// as a fixed-point number with 32 bits of fraction: its whole part is the
// leading pair, and each further pair (or the last single digit) is the
// whole part of the fraction times 100 (or 10), with no division and no
// remainder to take. Those are exactly the decimal digits of the
// fixed-point number, so they are the value's digits when
// value <= x * 10^(K-2) < value + 1. x is taken by one multiplication, as
// floor(value * multiplier / 2^shift) with multiplier 2^(32+shift) /
// 10^(K-2) rounded up: its excess over the exact quotient grows with the
// value, and the shift is the least that keeps it below 10^-(K-2) for the
// largest value of K digits (the upper bound), while for a shifted product
// the excess at the smallest one makes up for the bits the shift drops (the
// lower bound). Every factor is 32 bits, which a 32-bit host multiplies
// into 64 in one instruction.
struct DecimalScale {
    int shift;
    uint64_t multiplier;
};

constexpr bool ansi_decimal_scale_is_exact(int digits, int shift)
{
    const uint64_t divisor = POWERS_OF_TEN[digits - 2];
    const uint64_t one = uint64_t(1) << (32 + shift);
    const uint64_t multiplier = one / divisor + 1;
    const uint64_t excess = multiplier * divisor - one;  // (multiplier - one / divisor) * divisor
    const uint64_t smallest = POWERS_OF_TEN[digits - 2] * 10;
    const uint64_t largest = digits == 10 ? UINT32_MAX : smallest * 10 - 1;
    const bool lower = shift == 0 || smallest * excess >= divisor << shift;
    const bool upper = largest * excess < one;
    return multiplier < (uint64_t(1) << 32) && lower && upper;
}

constexpr DecimalScale ansi_decimal_scale(int digits)
{
    int shift = 0;
    while (!ansi_decimal_scale_is_exact(digits, shift))
        ++shift;
    return {shift, (uint64_t(1) << (32 + shift)) / POWERS_OF_TEN[digits - 2] + 1};
}

// The K digits of a value of exactly K digits, written forwards from p.
template <int K>
__attribute__((always_inline)) inline void write_decimal_digits(char *p, uint32_t value)
{
    constexpr DecimalScale SCALE = ansi_decimal_scale(K);
    static_assert(SCALE.shift <= 32 && SCALE.multiplier < (uint64_t(1) << 32));
    uint64_t t = (SCALE.multiplier * value) >> SCALE.shift;
    std::memcpy(p, &DECIMAL_PAIRS.text[2 * static_cast<uint32_t>(t >> 32)], 2);
    for (int i = 2; i + 1 < K; i += 2) {
        t = uint64_t(100) * static_cast<uint32_t>(t);
        std::memcpy(p + i, &DECIMAL_PAIRS.text[2 * static_cast<uint32_t>(t >> 32)], 2);
    }
    if (K % 2 == 1)
        p[K - 1] = static_cast<char>('0' + ((uint64_t(10) * static_cast<uint32_t>(t)) >> 32));
}

template <int K>
__attribute__((always_inline)) inline char *decimal_digits_of_length(char *end, uint32_t value)
{
    write_decimal_digits<K>(end - K, value);
    return end - K;
}

// The digits of a value from 100 up, ending at end; returns the first.
__attribute__((always_inline)) inline char *decimal_digits_from_100(char *end, uint32_t value)
{
    if (value < 1000000) {
        if (value < 10000)
            return value < 1000 ? decimal_digits_of_length<3>(end, value) : decimal_digits_of_length<4>(end, value);
        return value < 100000 ? decimal_digits_of_length<5>(end, value) : decimal_digits_of_length<6>(end, value);
    }
    if (value < 100000000)
        return value < 10000000 ? decimal_digits_of_length<7>(end, value) : decimal_digits_of_length<8>(end, value);
    return value < 1000000000 ? decimal_digits_of_length<9>(end, value) : decimal_digits_of_length<10>(end, value);
}

// The same, called: for the specifications other than the bare one, whose
// bodies would otherwise each carry the eight lengths' code.
__attribute__((noinline)) char *decimal_digits_from_100_called(char *end, uint32_t value)
{
    return decimal_digits_from_100(end, value);
}

// The digits of value, ending at end; returns the first. The value 0 gives
// no digits at all: the precision decides whether a '0' shows. in_line:
// whether a value from 100 up is converted in line.
__attribute__((always_inline)) inline char *decimal_digits(char *end, uint32_t value, bool in_line)
{
    if (value < 100) {
        if (value >= 10) {
            end -= 2;
            std::memcpy(end, &DECIMAL_PAIRS.text[2 * value], 2);
        } else if (value > 0) {
            *--end = static_cast<char>('0' + value);
        }
        return end;
    }
    return in_line ? decimal_digits_from_100(end, value) : decimal_digits_from_100_called(end, value);
}

struct HexPairs {
    char text[512];
};

constexpr HexPairs make_hex_pairs(const char *alphabet)
{
    HexPairs pairs{};
    for (int i = 0; i < 256; ++i) {
        pairs.text[2 * i] = alphabet[i >> 4];
        pairs.text[2 * i + 1] = alphabet[i & 15];
    }
    return pairs;
}

constexpr HexPairs LOWER_HEX_PAIRS = make_hex_pairs(LOWER_DIGITS);
constexpr HexPairs UPPER_HEX_PAIRS = make_hex_pairs(UPPER_DIGITS);

// Two digits a step; the value 0 gives no digits.
char *hex_digits(char *end, uintptr_t value, const HexPairs &pairs)
{
    char *p = end;
    for (; value >= 16; value >>= 8) {
        p -= 2;
        std::memcpy(p, &pairs.text[2 * (value & 255)], 2);
    }
    if (value != 0)
        *--p = pairs.text[2 * value + 1];
    return p;
}

// n copies of ch just before p, which has at least n + 8 bytes of the work
// area before it; returns the new start.
inline char *fill_before(char *p, char ch, int32_t n)
{
    uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(ch);
    if (n <= 8) {
        std::memcpy(p - 8, &pattern, 8);
        return p - n;
    }
    for (int32_t done = 0; done < n; done += 8)
        std::memcpy(p - done - 8, &pattern, 8);
    return p - n;
}

char *octal_digits(char *end, uint32_t value)
{
    char *p = end;
    for (; value != 0; value >>= 3)
        *--p = static_cast<char>('0' + (value & 7));
    return p;
}

// The sign position of a non-negative number, by its '+' and ' ' flags:
// '+' wins over ' '. It exists for unsigned numbers and pointers too.
struct PlusSpaceSigns {
    char sign[SPEC_PLUS | SPEC_SPACE | 1];
};

constexpr PlusSpaceSigns make_plus_space_signs()
{
    PlusSpaceSigns table{};
    table.sign[SPEC_SPACE] = ' ';
    table.sign[SPEC_PLUS] = '+';
    table.sign[SPEC_PLUS | SPEC_SPACE] = '+';
    return table;
}

constexpr PlusSpaceSigns PLUS_SPACE_SIGNS = make_plus_space_signs();

// The digits of one conversion, produced backwards into its work area.
struct IntegerDigits {
    char *area;        // start of the work area
    char *first;       // first digit; the digits end at area + WORK_AREA_SIZE
    bool negative;
    bool octal;
    char prefix;       // 'x' or 'X' for the hexadecimal base prefix, else 0
};

// Room kept in the work area before the zeros for the sign and the prefix,
// and for fill_before's eight-byte stores.
constexpr int HEAD_ROOM = 16;

// Lays out one integer field through the writer's one field layout
// (ansi_put_field): the body is the sign, the base prefix, the zeros (the
// precision's and the '0' pad's) and the digits. Every length here is at
// most INT_MAX and a few hundred more, which size_t holds on every host, so
// widths and precisions near INT_MAX cannot wrap into a padding.
__attribute__((always_inline)) inline bool put_integer_field(OutputSink *out, const ConversionSpec *spec,
                                                            const IntegerDigits &number)
{
    char *const end = number.area + WORK_AREA_SIZE;
    char *start = number.first;
    const uint32_t flags = spec->flags;
    const size_t digit_count = static_cast<size_t>(end - start);

    // Without a precision the value 0 still shows one '0'.
    size_t zeros = 0;
    if (spec->precision >= 0) {
        const size_t precision = static_cast<size_t>(spec->precision);
        zeros = precision > digit_count ? precision - digit_count : 0;
    } else if (digit_count == 0) {
        zeros = 1;
    }
    // '#' shows an octal number with a leading '0', unless its precision
    // already gives it one.
    if ((flags & SPEC_ALT) && number.octal && zeros == 0)
        zeros = 1;
    char sign = number.negative ? '-' : PLUS_SPACE_SIGNS.sign[flags & (SPEC_PLUS | SPEC_SPACE)];
    char prefix = number.prefix;
    size_t length = digit_count + zeros + (sign != 0) + (prefix != 0 ? 2 : 0);
    // A '0' pad fills the width with zeros after the sign and the prefix.
    // A left-justified field is padded with spaces after it instead, even
    // when pad is '0' (a negative '*' width leaves the '0' flag in place).
    const size_t width = static_cast<size_t>(spec->width);
    if (spec->pad == '0' && !(flags & SPEC_LEFT) && width > length) {
        zeros += width - length;
        length = width;
    }

    return ansi_put_field(out, flags & SPEC_LEFT, spec->width, length, [&]() __attribute__((always_inline)) {
        // Sign, prefix, zeros and digits go out as one piece of the work
        // area. Zeros that do not fit in it go straight to the sink, after
        // the sign and the prefix.
        if (zeros > 0) {
            if (zeros <= static_cast<size_t>(start - number.area - HEAD_ROOM)) {
                start = fill_before(start, '0', static_cast<int32_t>(zeros));
            } else {
                char head[3] = {sign, '0', prefix};
                const char *head_start = sign != 0 ? head : head + 1;
                const char *head_end = prefix != 0 ? head + 3 : head + 1;
                if (!ansi_put_bytes(out, head_start, static_cast<size_t>(head_end - head_start)) ||
                    !ansi_put_repeated(out, '0', zeros))
                    return false;
                sign = prefix = 0;
            }
        }
        if (prefix != 0) {
            *--start = prefix;
            *--start = '0';
        }
        if (sign != 0)
            *--start = sign;
        return ansi_put_bytes(out, start, static_cast<size_t>(end - start));
    });
}

// The integer kinds, each with its rows' properties.
inline constexpr PrintKind INTEGER_KINDS[] = {PRINT_SIGNED,    PRINT_UNSIGNED,  PRINT_UNSIGNED_Z, PRINT_OCTAL,
                                              PRINT_HEX_LOWER, PRINT_HEX_UPPER, PRINT_POINTER};

constexpr bool ansi_integer_kinds_listed()
{
    int listed = 0;
    for (PrintKind kind : INTEGER_KINDS)
        listed += ansi_is_integer_kind(kind);
    int kinds = 0;
    for (int kind = 0; kind < 256; ++kind)
        kinds += ansi_is_integer_kind(static_cast<PrintKind>(kind));
    return listed == kinds && listed == static_cast<int>(sizeof INTEGER_KINDS / sizeof INTEGER_KINDS[0]);
}
static_assert(ansi_integer_kinds_listed());

// One property of an integer row.
using IntegerProperty = bool (*)(PrintConversion row);

constexpr bool ansi_is_signed(PrintConversion row) { return row.integer & INTEGER_SIGNED; }
constexpr bool ansi_is_pointer(PrintConversion row) { return row.argument == ARGUMENT_POINTER; }
constexpr bool ansi_ignores_long(PrintConversion row) { return row.integer & INTEGER_IGNORES_LONG; }
constexpr bool ansi_is_upper(PrintConversion row) { return row.integer & INTEGER_UPPER; }
constexpr bool ansi_is_octal(PrintConversion row) { return ansi_integer_base(row) == PrintBase::OCTAL; }
constexpr bool ansi_is_hex(PrintConversion row) { return ansi_integer_base(row) == PrintBase::HEXADECIMAL; }
constexpr bool ansi_always_prefixed(PrintConversion row) { return ansi_integer_prefix(row) == PrintPrefix::ALWAYS; }
constexpr bool ansi_is_alt_hex(PrintConversion row)
{
    return ansi_is_hex(row) && ansi_integer_prefix(row) == PrintPrefix::WITH_ALT;
}

template <IntegerProperty PROPERTY, PrintKind KIND>
inline constexpr bool KIND_HAS = PROPERTY(ansi_integer_row(KIND));

template <IntegerProperty PROPERTY, size_t... I>
__attribute__((always_inline)) inline bool kind_has(PrintKind kind, std::index_sequence<I...>)
{
    return ((KIND_HAS<PROPERTY, INTEGER_KINDS[I]> && kind == INTEGER_KINDS[I]) || ...);
}

// Whether the rows of an integer kind have a property. The properties are
// the rows', known when the library is built: this is a comparison of the
// kind with each kind that has it, and none with the kinds that have not,
// so that the kind's tests cost what comparing kinds would.
template <IntegerProperty PROPERTY>
__attribute__((always_inline)) inline bool kind_has(PrintKind kind)
{
    return kind_has<PROPERTY>(kind, std::make_index_sequence<sizeof INTEGER_KINDS / sizeof INTEGER_KINDS[0]>());
}

// The bases the writer has digits for: a switch without a default, so that
// a base added to PrintBase fails to build (-Werror=switch) until it has
// them, and a row with any other base fails the assertion.
constexpr bool ansi_base_has_digits(PrintBase base)
{
    switch (base) {
    case PrintBase::DECIMAL:
    case PrintBase::OCTAL:
    case PrintBase::HEXADECIMAL: return true;
    }
    return false;
}

constexpr bool ansi_integer_bases_have_digits()
{
    for (PrintKind kind : INTEGER_KINDS)
        if (!ansi_base_has_digits(ansi_integer_base(ansi_integer_row(kind))))
            return false;
    return true;
}
static_assert(ansi_integer_bases_have_digits());

// The body of every integer kind, compiled three times: for any
// specification, for one with only a width, a '0' pad or '-', and for the
// bare specification of the walk's most common conversion, where the field
// layout folds away to the sign and the digits. Only '#' alone on a
// hexadecimal conversion (%#x) skips it, for the short body of
// convert_alt_hex.
//
// The bare body converts values from 100 up in line; the other two call
// the conversion, so that only one body carries the code of every length.
__attribute__((always_inline)) inline bool convert_integer(OutputSink *out, const ConversionSpec *spec,
                                                           PrintKind kind, va_list *args, bool bare)
{
    char area[WORK_AREA_SIZE];
    char *end = area + WORK_AREA_SIZE;
    IntegerDigits number{area, end, false, false, 0};
    uint32_t length = spec->flags & (SPEC_SHORT | SPEC_LONG);
    uint32_t decimal = 0;
    if (kind_has<ansi_is_signed>(kind)) {
        // Only a decimal number has a sign, and an 'l' always undoes an 'h'
        // there (ansi_integer_rows_have_code).
        int value = va_arg(*args, int);
        if (length == SPEC_SHORT)
            value = static_cast<int16_t>(value);
        // The magnitude is taken in unsigned arithmetic, so the most
        // negative int prints in full.
        number.negative = value < 0;
        decimal = number.negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    } else if (kind_has<ansi_is_pointer>(kind)) {
        // The whole pointer: on a 64-bit host all its significant digits,
        // in hexadecimal with the prefix (ansi_integer_rows_have_code).
        uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(*args, void *));
        if (TARV_HPP_SELDOM(value == 0)) {
            static const char NIL[] = "(nil)";
            return ansi_put_field(out, spec->flags & SPEC_LEFT, spec->width, 5,
                                  [&]() __attribute__((always_inline)) { return ansi_put_bytes(out, NIL, 5); });
        }
        const bool upper = kind_has<ansi_is_upper>(kind);
        number.first = hex_digits(end, value, upper ? UPPER_HEX_PAIRS : LOWER_HEX_PAIRS);
        number.prefix = upper ? 'X' : 'x';
    } else {
        uint32_t value = va_arg(*args, unsigned int);
        if (kind_has<ansi_ignores_long>(kind))
            length &= ~SPEC_LONG;
        if (length == SPEC_SHORT)
            value = static_cast<uint16_t>(value);
        // An octal or hexadecimal number has its prefix with '#' (a pointer
        // is always prefixed, a decimal number never:
        // ansi_integer_rows_have_code); put_integer_field reads the flag for
        // the octal one.
        if (kind_has<ansi_is_octal>(kind)) {
            number.first = octal_digits(end, value);
            number.octal = true;
        } else if (kind_has<ansi_is_hex>(kind)) {
            bool upper = kind_has<ansi_is_upper>(kind);
            number.first = hex_digits(end, value, upper ? UPPER_HEX_PAIRS : LOWER_HEX_PAIRS);
            if (spec->flags & SPEC_ALT)
                number.prefix = upper ? 'X' : 'x';
        } else {
            decimal = value;
        }
    }
    // One place for the decimal digits of 'd', 'i', 'u' and 'Z', so that
    // they are produced in line.
    if (number.first == end)
        number.first = decimal_digits(end, decimal, bare);
    return put_integer_field(out, spec, number);
}

// %#x and %#X without a width: a field with no padding, whose body is the
// prefix "0x" or "0X" and the digits, for the value 0 too ("0x0").
__attribute__((always_inline)) inline bool convert_alt_hex(OutputSink *out, bool upper, va_list *args)
{
    uint32_t value = va_arg(*args, unsigned int);
    char area[HEAD_ROOM];
    char *end = area + HEAD_ROOM;
    char *start = hex_digits(end, value, upper ? UPPER_HEX_PAIRS : LOWER_HEX_PAIRS);
    if (value == 0)
        *--start = '0';
    *--start = upper ? 'X' : 'x';
    *--start = '0';
    const size_t length = static_cast<size_t>(end - start);
    return ansi_put_field(out, false, 0, length, [&]() __attribute__((always_inline)) {
        return ansi_put_bytes(out, start, length);
    });
}

// The bare specification, for conversions that are told their kind apart
// from it: the conversion byte is not read.
constexpr ConversionSpec BARE_SPEC = ansi_bare_output_spec('\0');

} // namespace

// A bare integer conversion, where the specification is the conversion byte
// alone: the layout folds away to the sign or prefix and the digits.
__attribute__((always_inline)) inline bool ansi_convert_bare_integer(OutputSink *out, PrintKind kind,
                                                                    va_list *args)
{
    return convert_integer(out, &BARE_SPEC, kind, args, true);
}

// Any other integer specification.
__attribute__((always_inline)) inline bool ansi_convert_integer(OutputSink *out, const ConversionSpec *spec,
                                                               PrintKind kind, va_list *args)
{
    // Most of them add only a width, a '0' pad or a '-' (%5d, %08x, %-5d).
    // Their field needs no sign flags, prefix or precision, and the body
    // compiled for them leaves those out. A pointer always has its prefix:
    // it goes to the general body, so that no prefix is left to test here.
    if (spec->precision < 0 && (spec->flags & ~SPEC_LEFT) == 0 &&
        !kind_has<ansi_always_prefixed>(kind)) {
        const ConversionSpec plain{-1, spec->width, spec->conversion, spec->flags & SPEC_LEFT, spec->pad};
        return convert_integer(out, &plain, kind, args, false);
    }
    // '#' alone on a hexadecimal conversion (%#x): the prefix and the
    // digits, without the general layout. (A pointer's prefix is not the
    // '#' flag's.)
    if (spec->flags == SPEC_ALT && spec->width == 0 && spec->precision < 0 &&
        kind_has<ansi_is_alt_hex>(kind))
        return convert_alt_hex(out, kind_has<ansi_is_upper>(kind), args);
    return convert_integer(out, spec, kind, args, false);
}
