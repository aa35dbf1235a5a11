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

// The sign a non-negative number shows for the '+' and ' ' flags: '+'
// wins over ' '.
struct SignFlags {
    char sign[SPEC_PLUS | SPEC_SPACE | 1];
};

constexpr SignFlags make_sign_flags()
{
    SignFlags table{};
    table.sign[SPEC_SPACE] = ' ';
    table.sign[SPEC_PLUS] = '+';
    table.sign[SPEC_PLUS | SPEC_SPACE] = '+';
    return table;
}

constexpr SignFlags ANSI_SIGN_FLAGS = make_sign_flags();

struct IntegerField {
    char *area;        // start of the work area
    char *digits;      // first digit; the digits end at area + WORK_AREA_SIZE
    bool negative;
    bool octal;
    char prefix;       // 'x' or 'X' for the hexadecimal base prefix, else 0
};

inline bool put_integer_field(OutputSink *out, const ConversionSpec *spec, const IntegerField &field)
{
    char *area = field.area;
    char *end = area + WORK_AREA_SIZE;
    char *digits = field.digits;
    // The most common field: no width, precision, flags or prefix. It is
    // the digits, a '0' for the value 0, and a '-' for a negative value.
    if (spec->width == 0 && spec->precision < 0 && field.prefix == 0 &&
        (spec->flags & (SPEC_PLUS | SPEC_SPACE | SPEC_ALT)) == 0) {
        if (digits == end)
            *--digits = '0';
        if (field.negative)
            *--digits = '-';
        return ansi_put_bytes(out, digits, static_cast<size_t>(end - digits));
    }
    uint32_t flags = spec->flags;
    bool left = flags & SPEC_LEFT;
    if (spec->precision < 0 && spec->width <= 256) {
        // No precision and a width that fits the work area with room to
        // spare: the whole field but trailing spaces is laid out in the
        // area and goes out as one piece.
        if (digits == end || ((flags & SPEC_ALT) && field.octal))
            *--digits = '0';
        char sign = field.negative ? '-' : ANSI_SIGN_FLAGS.sign[flags & (SPEC_PLUS | SPEC_SPACE)];
        int32_t remaining = spec->width - static_cast<int32_t>(end - digits);
        if (field.prefix)
            remaining -= 2;
        if (sign)
            --remaining;
        if (remaining > 0 && !left && spec->pad == '0') {
            digits = fill_before(digits, '0', remaining);
            remaining = 0;
        }
        if (field.prefix) {
            *--digits = field.prefix;
            *--digits = '0';
        }
        if (sign)
            *--digits = sign;
        if (remaining > 0 && !left) {
            digits = fill_before(digits, ' ', remaining);
        }
        return ansi_put_bytes(out, digits, static_cast<size_t>(end - digits)) &&
               (!left || ansi_put_repeated(out, ' ', remaining));
    }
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
        int64_t room = digits - area;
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

    // A left-justified field is padded with spaces even when pad is '0'
    // (a negative '*' width leaves the '0' flag in place).
    bool zero_pad = !left && spec->pad == '0' && remaining > 0;
    if (!zero_pad && zeros_outside == 0 && digits - area >= 3) {
        // Nothing comes between the sign, the prefix and the digits: they
        // go out as one piece of the work area.
        if (field.prefix) {
            *--digits = field.prefix;
            *--digits = '0';
        }
        if (sign)
            *--digits = sign;
        if (!left && remaining > 0 && !ansi_put_repeated(out, ' ', remaining))
            return false;
        if (!ansi_put_bytes(out, digits, static_cast<size_t>(end - digits)))
            return false;
        return !left || ansi_put_repeated(out, ' ', remaining);
    }

    if (!left && !zero_pad && !ansi_put_repeated(out, ' ', remaining))
        return false;
    if (sign && !ansi_put(out, sign))
        return false;
    if (field.prefix && !(ansi_put(out, '0') && ansi_put(out, field.prefix)))
        return false;
    if (zero_pad && !ansi_put_repeated(out, '0', remaining))
        return false;
    if (!ansi_put_repeated(out, '0', zeros_outside))
        return false;
    if (!ansi_put_bytes(out, digits, static_cast<size_t>(end - digits)))
        return false;
    return !left || ansi_put_repeated(out, ' ', remaining);
}

} // namespace

// One function for every integer kind, so that the field writer has a
// single caller and is compiled into it.
bool ansi_convert_integer(OutputSink *out, const ConversionSpec *spec, ConversionKind kind, va_list *args)
{
    char area[WORK_AREA_SIZE];
    char *end = area + WORK_AREA_SIZE;
    IntegerField field{area, end, false, false, 0};
    uint32_t length = spec->flags & (SPEC_SHORT | SPEC_LONG);
    uint32_t decimal = 0;
    switch (kind) {
    case CONVERSION_SIGNED: {
        int value = va_arg(*args, int);
        if (length == SPEC_SHORT)
            value = static_cast<int16_t>(value);
        // The magnitude is taken in unsigned arithmetic, so the most
        // negative int prints in full.
        field.negative = value < 0;
        decimal = field.negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        break;
    }
    case CONVERSION_POINTER: {
        // The whole pointer: on a 64-bit host all its significant digits.
        uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(*args, void *));
        if (value == 0) {
            static const char NIL[] = "(nil)";
            bool left = spec->flags & SPEC_LEFT;
            int64_t remaining = int64_t{spec->width} - 5;
            return (left || ansi_put_repeated(out, ' ', remaining)) && ansi_put_bytes(out, NIL, 5) &&
                   (!left || ansi_put_repeated(out, ' ', remaining));
        }
        field.digits = hex_digits(end, value, LOWER_HEX_PAIRS);
        field.prefix = 'x';
        break;
    }
    default: {
        uint32_t value = va_arg(*args, unsigned int);
        // 'Z' ignores 'l', so 'h' always narrows it.
        if (kind == CONVERSION_UNSIGNED_Z)
            length &= ~SPEC_LONG;
        if (length == SPEC_SHORT)
            value = static_cast<uint16_t>(value);
        if (kind == CONVERSION_OCTAL) {
            field.digits = octal_digits(end, value);
            field.octal = true;
        } else if (kind == CONVERSION_HEX_LOWER || kind == CONVERSION_HEX_UPPER) {
            bool upper = kind == CONVERSION_HEX_UPPER;
            field.digits = hex_digits(end, value, upper ? UPPER_HEX_PAIRS : LOWER_HEX_PAIRS);
            if (spec->flags & SPEC_ALT)
                field.prefix = upper ? 'X' : 'x';
        } else {
            decimal = value;
        }
        break;
    }
    }
    // One place for the decimal digits of 'd', 'i', 'u' and 'Z', so that
    // they are produced in line.
    if (field.digits == end)
        field.digits = decimal_digits(end, decimal);
    return put_integer_field(out, spec, field);
}
