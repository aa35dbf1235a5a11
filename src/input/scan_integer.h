// Integer fields in bases 8, 10 and 16, or as their prefix says. Compiled
// into the walk, the most common conversion runs without a call of its own.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "input/scan_call.h"


struct DigitValueTable {
    unsigned char values[256];
};

// strtol's digit values: 0-9, then a-z and A-Z from 10 on. Any other byte
// stops a conversion.
constexpr DigitValueTable ansi_make_digit_values()
{
    DigitValueTable table{};
    for (int byte = 0; byte < 256; ++byte)
        table.values[byte] = 0xFF;
    for (int ch = '0'; ch <= '9'; ++ch)
        table.values[ch] = static_cast<unsigned char>(ch - '0');
    for (int ch = 'a'; ch <= 'z'; ++ch) {
        table.values[ch] = static_cast<unsigned char>(ch - 'a' + 10);
        table.values[ch - 'a' + 'A'] = static_cast<unsigned char>(ch - 'a' + 10);
    }
    return table;
}

inline constexpr DigitValueTable ANSI_DIGIT_VALUES = ansi_make_digit_values();

// The digits of an integer field, accumulated as strtol would read the
// field: they stop counting at the first byte strtol would not take, and a
// magnitude beyond 64 bits sticks at the top.
struct ScannedInteger {
    uint64_t magnitude;
    bool converts;    // strtol converts at least one digit
    bool negative;
    bool sign;        // a sign came first
    bool overflow;
    bool stopped;     // a byte strtol would not take has been seen
};

// Adds a digit to the magnitude; one beyond 64 bits sets overflow and the
// magnitude to all ones, which both stick, so that a clamp to 32 bits needs
// no test of overflow.
inline void ansi_accumulate_digit(ScannedInteger *field, unsigned value, unsigned base)
{
    // Below 2^59, times a base of at most 16 plus a digit stays within 64
    // bits: the common case needs no overflow test.
    if (__builtin_expect(field->magnitude < uint64_t{1} << 59, 1)) {
        field->magnitude = field->magnitude * base + value;
        return;
    }
    if (!field->overflow && (__builtin_mul_overflow(field->magnitude, base, &field->magnitude) ||
                             __builtin_add_overflow(field->magnitude, value, &field->magnitude))) {
        field->overflow = true;
        field->magnitude = UINT64_MAX;
    }
}

inline void ansi_add_digit(ScannedInteger *field, unsigned value, unsigned base)
{
    if (field->stopped || value >= base) {
        field->stopped = true;
        return;
    }
    field->converts = true;
    ansi_accumulate_digit(field, value, base);
}

// A stream character's value as a decimal or octal digit: only '0' to '9'
// can be such digits, and any other character, the end of the input
// included, comes out as 10 or more.
inline unsigned ansi_digit_value(int ch)
{
    return static_cast<unsigned>(ch & 0xFF) - '0';
}

// A base's digits as strtol reads them: whether they go on past '9' with
// the letters of either case. The one place that says what a base's digits
// are: a base without its case here fails to compile.
constexpr bool ansi_has_letter_digits(ScanBase base)
{
    switch (base) {
    case ScanBase::OCTAL:
    case ScanBase::DECIMAL: return false;
    case ScanBase::HEXADECIMAL: return true;
    case ScanBase::FROM_PREFIX: break;  // decided by the field's first characters
    }
    return false;
}

// Whether "0x" or "0X" after a leading '0' is a prefix, which makes the
// base 16: where base 16 is possible. Elsewhere the 'x' stops the field
// after its '0'.
constexpr bool ansi_takes_hex_prefix(ScanBase base)
{
    switch (base) {
    case ScanBase::OCTAL:
    case ScanBase::DECIMAL: return false;
    case ScanBase::HEXADECIMAL:
    case ScanBase::FROM_PREFIX: return true;
    }
    return false;
}

// A base as the number it is; every base a field is read in once its
// prefix has been looked at.
template <ScanBase Base>
constexpr unsigned ANSI_RADIX = static_cast<unsigned>(Base);
static_assert(ANSI_RADIX<ScanBase::OCTAL> == 8 && ANSI_RADIX<ScanBase::DECIMAL> == 10 &&
              ANSI_RADIX<ScanBase::HEXADECIMAL> == 16);

// A stream character's value as a digit of Base: '0' to '9' and, in a base
// with letter digits, the ASCII letters. Any other character, the end of
// the input included, comes out as the radix or more.
template <ScanBase Base>
inline unsigned ansi_base_digit_value(int ch)
{
    static_assert(Base != ScanBase::FROM_PREFIX);
    if constexpr (ansi_has_letter_digits(Base))
        return ANSI_DIGIT_VALUES.values[ch & 0xFF];
    else
        return ansi_digit_value(ch);
}

// The digits of a field, from the lookahead on, through the field loop,
// which keeps the reader, the stream and the character in registers; '8'
// and '9' end an octal field. The magnitude starts at zero (a leading '0'
// adds nothing), so as many digits as cannot carry it beyond the host's
// word are accumulated in one register without a test: 19 decimal, 21
// octal or 16 hexadecimal digits in 64 bits, and 10, 10 or 8 in 32 bits,
// where a 64-bit sum would take two registers and a multiplication of three
// instructions for every digit. Ten decimal digits can carry a 32-bit sum
// beyond its word (they reach 9,999,999,999), and the tenth is taken all the
// same: the ten digits' value lies in the 10^9 wide span that starts at
// their first digit times 10^9, so the sum's low 32 bits tell the value
// apart within it (ansi_fix_ten_digits). A 32-bit value of ten digits, such
// as a time in seconds, then needs no step out of line. Returns the digits
// taken: a field that took all of those may go on, and the rest is taken
// out of line, in 64 bits with the overflow test (ansi_take_more_digits).
using UncheckedSum = std::conditional_t<sizeof(void *) >= sizeof(uint64_t), uint64_t, uint32_t>;

constexpr bool ANSI_DECIMAL_SUM_WRAPS = sizeof(UncheckedSum) < sizeof(uint64_t);

constexpr unsigned ansi_unchecked_digits(ScanBase base)
{
    constexpr bool wide = sizeof(UncheckedSum) == sizeof(uint64_t);
    switch (base) {
    case ScanBase::OCTAL: return wide ? 21 : 10;
    case ScanBase::DECIMAL: return wide ? 19 : 10;
    case ScanBase::HEXADECIMAL: return wide ? 16 : 8;
    case ScanBase::FROM_PREFIX: break;  // decided by the field's first characters
    }
    return 0;
}

template <ScanBase Base>
constexpr unsigned ANSI_UNCHECKED_DIGITS = ansi_unchecked_digits(Base);

// A sign, a '0' and an 'x' come before them, early in the field.
static_assert(3 + ANSI_UNCHECKED_DIGITS<ScanBase::OCTAL> <= FIELD_EARLY &&
              3 + ANSI_UNCHECKED_DIGITS<ScanBase::DECIMAL> <= FIELD_EARLY &&
              3 + ANSI_UNCHECKED_DIGITS<ScanBase::HEXADECIMAL> <= FIELD_EARLY);

// Ten decimal digits are their first one times 10^9 and a rest below 10^9,
// less than 2^32: the rest is their 32-bit sum less that lead, in 32 bits.
// The first digit waits in the field's magnitude. Out of line, so that the
// digit loop's caller is compiled as if it were not there.
[[gnu::noinline, gnu::cold]] inline void ansi_fix_ten_digits(ScannedInteger *field, uint32_t sum)
{
    const uint64_t lead = field->magnitude * 1000000000u;
    field->magnitude = lead + static_cast<uint32_t>(sum - static_cast<uint32_t>(lead));
}

template <ScanBase Base>
inline unsigned ansi_take_unchecked_digits(ScanInput *input, ScannedInteger *field, bool has_width)
{
    constexpr unsigned radix = ANSI_RADIX<Base>;
    // The first digit waits in the field, in memory, for the tenth digit's
    // fix, so that the loop keeps nothing more in registers.
    if constexpr (Base == ScanBase::DECIMAL && ANSI_DECIMAL_SUM_WRAPS)
        field->magnitude = ansi_digit_value(input->lookahead);
    UncheckedSum magnitude = 0;
    unsigned taken = ansi_take_field_at_most(input, ANSI_UNCHECKED_DIGITS<Base>, has_width, [&magnitude](int ch) {
        unsigned value = ansi_base_digit_value<Base>(ch);
        if (value >= radix)
            return false;
        magnitude = magnitude * radix + value;
        return true;
    });
    if (taken)
        field->converts = true;
    if constexpr (Base == ScanBase::DECIMAL && ANSI_DECIMAL_SUM_WRAPS) {
        if (__builtin_expect(taken == ANSI_UNCHECKED_DIGITS<Base>, 0)) {
            ansi_fix_ten_digits(field, magnitude);
            return taken;
        }
    }
    // 0 when no digit was taken, as the field's magnitude was.
    field->magnitude = magnitude;
    return taken;
}

// Whether tolower makes ch an 'x'. Below 0x80 every locale lowers as the C
// locale does, where only 'x' and 'X' qualify; the locale decides the rest.
inline bool ansi_lowers_to_x(int ch)
{
    unsigned byte = static_cast<unsigned>(ch) & 0xFF;
    if (__builtin_expect(byte < 0x80, 1))
        return (byte | 0x20) == 'x';
    return ch != -1 && std::tolower(static_cast<int>(byte)) == 'x';
}

// The value strtol gives on a 32-bit long: out of range clamps to the
// nearest end of the signed 32-bit range.
inline int32_t ansi_clamped_value(const ScannedInteger *field)
{
    if (field->negative)
        return field->magnitude > 0x80000000u ? INT32_MIN
                                              : static_cast<int32_t>(0 - static_cast<uint32_t>(field->magnitude));
    return field->magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(field->magnitude);
}

// A pointer read back on a 64-bit host: every address fits, and a number
// beyond them sticks at all ones, as strtoull reads it.
inline uintptr_t ansi_pointer_value(const ScannedInteger *field)
{
    if (field->overflow)
        return UINTPTR_MAX;
    return static_cast<uintptr_t>(field->negative ? 0 - field->magnitude : field->magnitude);
}

// stores_pointer: the conversion's row says it stores a void*, always whole.
inline void ansi_store_integer(void *destination, const ScanSpec *spec, bool stores_pointer,
                               const ScannedInteger *field)
{
    if (stores_pointer && sizeof(void *) > sizeof(int32_t)) {
        uintptr_t pointer = ansi_pointer_value(field);
        std::memcpy(destination, &pointer, sizeof pointer);
        return;
    }
    int32_t value = ansi_clamped_value(field);
    if (spec->short_length && !spec->long_length && !stores_pointer) {
        int16_t low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
        std::memcpy(destination, &low, sizeof low);
    } else {
        std::memcpy(destination, &value, sizeof value);
    }
}

// A field that is empty or a lone sign converts nothing, and neither does
// one whose first byte after the sign is a digit only the locale knows.
inline ScanOutcome ansi_finish_integer(ScanCall *call, const ScanSpec *spec, bool stores_pointer,
                                       const ScannedInteger *field)
{
    if (!field->converts)
        return SCAN_FAILURE;
    return ansi_store_result<true>(call, spec, [spec, stores_pointer, field](void *destination) {
        ansi_store_integer(destination, spec, stores_pointer, field);
    });
}

// The rest of a field past its unchecked digits, or of a hexadecimal field
// at a byte from 0x80 on: digits with the overflow test, up to the field's
// limit, and in base 16 also the hexadecimal digits of the locale beyond
// ASCII, which belong to the field but stop the conversion, as strtol stops
// there. Out of line, as few fields run that long.
template <ScanBase Base>
[[gnu::noinline]] void ansi_take_more_digits(ScanInput *input, ScannedInteger *field)
{
    constexpr unsigned radix = ANSI_RADIX<Base>;
    ansi_take_rest_of_field(input, [field](int ch) {
        if constexpr (ansi_has_letter_digits(Base)) {
            if (!ansi_is_xdigit(ch))
                return false;
            ansi_add_digit(field, ANSI_DIGIT_VALUES.values[ch & 0xFF], radix);
        } else {
            unsigned value = ansi_digit_value(ch);
            if (value >= radix)
                return false;
            ansi_accumulate_digit(field, value, radix);
        }
        return true;
    });
}

// The same on a copy of the field on a 64-bit host, so that the field
// itself never has its address taken and stays in registers outside this
// rare step; a 32-bit host has too few of them and keeps it in memory.
template <ScanBase Base>
inline void ansi_take_more_digits_of(ScanInput *input, ScannedInteger *field)
{
    if constexpr (sizeof(void *) >= sizeof(uint64_t)) {
        ScannedInteger copy = *field;
        ansi_take_more_digits<Base>(input, &copy);
        *field = copy;
    } else {
        ansi_take_more_digits<Base>(input, field);
    }
}

// The digits of a field in Base: the unchecked run, then out of line the
// rest, when the run took all its digits.
template <ScanBase Base>
inline void ansi_take_digits(ScanInput *input, ScannedInteger *field, bool has_width)
{
    if (__builtin_expect(ansi_take_unchecked_digits<Base>(input, field, has_width) == ANSI_UNCHECKED_DIGITS<Base>, 0))
        ansi_take_more_digits_of<Base>(input, field);
}

// The bases read below: every integer row's base is one of them, so that a
// row of a new base fails to build here rather than being read in another.
constexpr bool ansi_integer_rows_have_digits()
{
    for (const ScanConversion &row : tarv::detail::ANSI_SCAN_CONVERSIONS.entries) {
        if (row.kind != CONVERT_INTEGER)
            continue;
        if (row.base != ScanBase::FROM_PREFIX && row.base != ScanBase::OCTAL && row.base != ScanBase::DECIMAL &&
            row.base != ScanBase::HEXADECIMAL)
            return false;
    }
    return true;
}
static_assert(ansi_integer_rows_have_digits());

[[gnu::always_inline]] inline ScanOutcome ansi_scan_integer(ScanCall *call, const ScanSpec *spec, ScanBase row_base,
                                                            bool stores_pointer)
{
    // The base as the number it is, compared in a whole register: a 32-bit
    // host has no byte form of every register.
    unsigned base = static_cast<unsigned>(row_base);
    constexpr unsigned FROM_PREFIX = static_cast<unsigned>(ScanBase::FROM_PREFIX);
    constexpr unsigned OCTAL = ANSI_RADIX<ScanBase::OCTAL>;
    constexpr unsigned DECIMAL = ANSI_RADIX<ScanBase::DECIMAL>;
    constexpr unsigned HEXADECIMAL = ANSI_RADIX<ScanBase::HEXADECIMAL>;
    // The walk has found a character at the lookahead (ansi_convert).
    ScanInput *input = &call->input;
    // The magnitude is left for the paths to write: every one of them writes
    // it before it is read (the digit runs store their sum, the leading '0'
    // starts it below), so that the common field does not store it twice.
    ScannedInteger field;
    field.converts = false;
    field.negative = false;
    field.sign = false;
    field.overflow = false;
    field.stopped = false;
    const bool has_width = ansi_start_number_field(input, spec);
    if (input->lookahead == '-' || input->lookahead == '+') {
        field.sign = true;
        field.negative = input->lookahead == '-';
        ansi_read_next(input);
    }
    // The most common field, decimal digits without a leading zero, goes to
    // its digits at once.
    // The difference is taken unsigned: a reader may return any int, and
    // INT_MIN less '1' would overflow.
    if (base == DECIMAL && static_cast<unsigned>(input->lookahead) - '1' < 9) {
        ansi_take_digits<ScanBase::DECIMAL>(input, &field, has_width);
        return ansi_finish_integer(call, spec, stores_pointer, &field);
    }

    if (ansi_field_char(input, has_width) == '0') {
        field.magnitude = 0;
        ansi_add_digit(&field, 0, 8);
        ansi_read_next(input);
        // An 'x' after the leading zero is a prefix only where the base
        // takes one; it counts against the width but is not a digit.
        bool prefix = ansi_lowers_to_x(ansi_field_char(input, has_width));
        if (prefix && ansi_takes_hex_prefix(static_cast<ScanBase>(base))) {
            base = HEXADECIMAL;
            ansi_read_next(input);
        } else if (base == FROM_PREFIX) {
            base = OCTAL;
        }
    } else if (base == FROM_PREFIX) {
        base = DECIMAL;
    }

    if (base == HEXADECIMAL) {
        // After the ASCII digits, a field goes on out of line only past the
        // unchecked digits, or at a byte from 0x80 on, which the locale may
        // count as a digit.
        unsigned taken = ansi_take_unchecked_digits<ScanBase::HEXADECIMAL>(input, &field, has_width);
        int ch = input->lookahead;
        if (__builtin_expect(taken == ANSI_UNCHECKED_DIGITS<ScanBase::HEXADECIMAL> || ((ch & 0x80) && ch != -1), 0))
            ansi_take_more_digits_of<ScanBase::HEXADECIMAL>(input, &field);
    } else if (base == DECIMAL) {
        ansi_take_digits<ScanBase::DECIMAL>(input, &field, has_width);
    } else if (base == OCTAL) {
        ansi_take_digits<ScanBase::OCTAL>(input, &field, has_width);
    } else {
        // FROM_PREFIX was decided above, and a row of any other base
        // fails ansi_integer_rows_have_digits.
        __builtin_unreachable();
    }
    return ansi_finish_integer(call, spec, stores_pointer, &field);
}
