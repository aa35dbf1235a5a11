// Integer and pointer output: 'd', 'i', 'u', 'Z', 'o', 'x', 'X', 'p'.
// Digits are produced backwards into the 512-character work area of the
// conversion, precision zeros in front of them, and one writer lays out the
// field: spaces, sign, base prefix, zero pad, digits, spaces.
#include <cstdint>
#include <cstring>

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

// The value 0 gives no digits at all: the precision decides whether a '0'
// shows.
char *decimal_digits(char *end, uint32_t value)
{
    char *p = end;
    while (value >= 100) {
        uint32_t rest = value % 100;
        value /= 100;
        p -= 2;
        std::memcpy(p, &DECIMAL_PAIRS.text[2 * rest], 2);
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, &DECIMAL_PAIRS.text[2 * value], 2);
    } else if (value > 0) {
        *--p = static_cast<char>('0' + value);
    }
    return p;
}

char *hex_digits(char *end, uintptr_t value, const char *alphabet)
{
    char *p = end;
    for (; value != 0; value >>= 4)
        *--p = alphabet[value & 15];
    return p;
}

char *octal_digits(char *end, uint32_t value)
{
    char *p = end;
    for (; value != 0; value >>= 3)
        *--p = static_cast<char>('0' + (value & 7));
    return p;
}

struct IntegerField {
    char *area;        // start of the work area
    char *digits;      // first digit; the digits end at area + WORK_AREA_SIZE
    bool negative;
    bool octal;
    char prefix;       // 'x' or 'X' for the hexadecimal base prefix, else 0
};

bool put_integer_field(OutputSink *out, const ConversionSpec *spec, IntegerField field)
{
    char *end = field.area + WORK_AREA_SIZE;
    char *digits = field.digits;
    int64_t digit_count = end - digits;
    int64_t precision = spec->precision < 0 ? 1 : spec->precision;
    // Kept in 64 bits: a width and a precision near INT_MAX must not wrap
    // into a positive padding.
    int64_t remaining = spec->width - digit_count;
    int64_t zeros = precision - digit_count;
    int64_t zeros_outside = 0;

    if ((spec->flags & SPEC_ALT) && field.octal && zeros <= 0) {
        *--digits = '0';
        --remaining;
    }
    if (zeros > 0) {
        remaining -= zeros;
        // Zeros that no longer fit the work area go straight to the sink,
        // just before the area's contents: the output is the same.
        int64_t room = digits - field.area;
        int64_t inside = zeros < room ? zeros : room;
        digits -= inside;
        std::memset(digits, '0', static_cast<size_t>(inside));
        zeros_outside = zeros - inside;
    }
    if (field.prefix)
        remaining -= 2;
    // The sign position exists for unsigned numbers and pointers too.
    char sign = field.negative ? '-'
              : (spec->flags & SPEC_PLUS) ? '+'
              : (spec->flags & SPEC_SPACE) ? ' '
              : 0;
    if (sign)
        --remaining;

    bool left = spec->flags & SPEC_LEFT;
    if (!left && spec->pad == ' ' && !ansi_put_repeated(out, ' ', remaining))
        return false;
    if (sign && !ansi_put(out, sign))
        return false;
    if (field.prefix && !(ansi_put(out, '0') && ansi_put(out, field.prefix)))
        return false;
    // A left-justified field is padded with spaces even when pad is '0'
    // (a negative '*' width leaves the '0' flag in place).
    if (!left && spec->pad == '0' && !ansi_put_repeated(out, '0', remaining))
        return false;
    if (!ansi_put_repeated(out, '0', zeros_outside))
        return false;
    if (!ansi_put_bytes(out, digits, static_cast<size_t>(end - digits)))
        return false;
    return !left || ansi_put_repeated(out, ' ', remaining);
}

bool is_short(const ConversionSpec *spec)
{
    return (spec->flags & (SPEC_SHORT | SPEC_LONG)) == SPEC_SHORT;
}

} // namespace

bool ansi_convert_signed(OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    int value = va_arg(*args, int);
    if (is_short(spec))
        value = static_cast<int16_t>(value);
    // The magnitude is taken in unsigned arithmetic, so the most negative
    // int prints in full.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char area[WORK_AREA_SIZE];
    char *digits = decimal_digits(area + WORK_AREA_SIZE, magnitude);
    return put_integer_field(out, spec, {area, digits, value < 0, false, 0});
}

bool ansi_convert_unsigned(OutputSink *out, const ConversionSpec *spec, ConversionKind kind,
                           va_list *args)
{
    uint32_t value = va_arg(*args, unsigned int);
    uint32_t flags = spec->flags;
    // 'Z' ignores 'l', so 'h' always narrows it.
    if (kind == CONVERSION_UNSIGNED_Z)
        flags &= ~SPEC_LONG;
    if ((flags & (SPEC_SHORT | SPEC_LONG)) == SPEC_SHORT)
        value = static_cast<uint16_t>(value);

    char area[WORK_AREA_SIZE];
    char *end = area + WORK_AREA_SIZE;
    IntegerField field{area, nullptr, false, false, 0};
    switch (kind) {
    case CONVERSION_OCTAL:
        field.digits = octal_digits(end, value);
        field.octal = true;
        break;
    case CONVERSION_HEX_LOWER:
    case CONVERSION_HEX_UPPER: {
        bool upper = kind == CONVERSION_HEX_UPPER;
        field.digits = hex_digits(end, value, upper ? UPPER_DIGITS : LOWER_DIGITS);
        if (flags & SPEC_ALT)
            field.prefix = upper ? 'X' : 'x';
        break;
    }
    default:
        field.digits = decimal_digits(end, value);
        break;
    }
    return put_integer_field(out, spec, field);
}

bool ansi_convert_pointer(OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    // The whole pointer: on a 64-bit host all of its significant digits.
    uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(*args, void *));
    if (value == 0) {
        static const char NIL[] = "(nil)";
        bool left = spec->flags & SPEC_LEFT;
        int64_t remaining = int64_t{spec->width} - 5;
        return (left || ansi_put_repeated(out, ' ', remaining)) && ansi_put_bytes(out, NIL, 5) &&
               (!left || ansi_put_repeated(out, ' ', remaining));
    }
    char area[WORK_AREA_SIZE];
    char *digits = hex_digits(area + WORK_AREA_SIZE, value, LOWER_DIGITS);
    return put_integer_field(out, spec, {area, digits, false, false, 'x'});
}
