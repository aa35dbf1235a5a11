// Numeric fields: integers in bases 8, 10 and 16 (or as their prefix says),
// and decimal floating-point numbers.
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "input/scan_call.h"

namespace {

constexpr int FIELD_MAX = FIELD_SIZE - 1;

// A field stops at the end of the work area as if its width had said so.
int ansi_field_room(int width)
{
    return width < 0 || width > FIELD_MAX ? FIELD_MAX : width;
}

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

constexpr DigitValueTable ANSI_DIGIT_VALUES = ansi_make_digit_values();

// The digits of an integer field, accumulated as strtol would read the
// field: they stop counting at the first byte strtol would not take, and a
// magnitude beyond 64 bits sticks at the top.
struct ScannedInteger {
    uint64_t magnitude;
    bool converts;    // strtol converts at least one digit
    bool negative;
    bool overflow;
    bool stopped;     // a byte strtol would not take has been seen
};

// Adds a digit to the magnitude; one beyond 64 bits sets overflow, which
// sticks.
inline void ansi_accumulate_digit(ScannedInteger *field, unsigned value, unsigned base)
{
    // Below 2^59, times a base of at most 16 plus a digit stays within 64
    // bits: the common case needs no overflow test.
    if (__builtin_expect(field->magnitude < uint64_t{1} << 59, 1)) {
        field->magnitude = field->magnitude * base + value;
        return;
    }
    if (!field->overflow)
        field->overflow = __builtin_mul_overflow(field->magnitude, base, &field->magnitude) ||
                          __builtin_add_overflow(field->magnitude, value, &field->magnitude);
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

// Digits beyond those that cannot overflow, with the overflow test: out of
// line, as few fields run that long.
template <unsigned Base>
[[gnu::noinline]] void ansi_take_more_digits(ScanInput *input, ScannedInteger *field, int room)
{
    auto digit = [field](int ch) {
        unsigned value = ansi_digit_value(ch);
        if (value >= Base)
            return false;
        ansi_accumulate_digit(field, value, Base);
        return true;
    };
    if (digit(input->lookahead))
        ansi_take_field<false, true>(input, nullptr, static_cast<unsigned>(room), digit);
}

// The digits of a decimal or octal field, from the lookahead on, through
// the field loop, which keeps the reader, the stream and the character in
// registers; '8' and '9' end an octal field. The magnitude starts at zero
// (a leading '0' adds nothing), so as many digits as cannot carry it beyond
// 64 bits (19 decimal, 21 octal) are accumulated without a test, counted by
// the width left. Returns true when the field took all of those and may go
// on: the caller then takes the rest with ansi_take_more_digits, from a room
// it works out again, so that nothing else is kept through the loop.
template <unsigned Base>
constexpr int ANSI_UNCHECKED_DIGITS = Base == 10 ? 19 : 21;

template <unsigned Base>
inline bool ansi_take_unchecked_digits(ScanInput *input, ScannedInteger *field, int room)
{
    constexpr int unchecked = ANSI_UNCHECKED_DIGITS<Base>;
    if (room <= 0 || ansi_digit_value(input->lookahead) >= Base)
        return false;
    field->converts = true;
    uint64_t magnitude = 0;
    auto digit = [&magnitude](int ch) {
        unsigned value = ansi_digit_value(ch);
        if (value >= Base)
            return false;
        magnitude = magnitude * Base + value;
        return true;
    };
    digit(input->lookahead);
    unsigned taken = ansi_take_field<false, true>(input, nullptr, static_cast<unsigned>(room < unchecked ? room : unchecked), digit);
    field->magnitude = magnitude;
    return __builtin_expect(taken == unchecked, 0);
}

template <unsigned Base>
inline void ansi_take_digits(ScanInput *input, ScannedInteger *field, int room)
{
    constexpr int unchecked = ANSI_UNCHECKED_DIGITS<Base>;
    if (ansi_take_unchecked_digits<Base>(input, field, room) && room > unchecked)
        ansi_take_more_digits<Base>(input, field, room - unchecked);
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
int32_t ansi_clamped_value(const ScannedInteger *field)
{
    if (field->negative)
        return field->overflow || field->magnitude > 0x80000000u
                   ? INT32_MIN
                   : static_cast<int32_t>(0 - static_cast<uint32_t>(field->magnitude));
    return field->overflow || field->magnitude > INT32_MAX ? INT32_MAX
                                                           : static_cast<int32_t>(field->magnitude);
}

// A pointer read back on a 64-bit host: every address fits, and a number
// beyond them sticks at all ones, as strtoull reads it.
uintptr_t ansi_pointer_value(const ScannedInteger *field)
{
    if (field->overflow)
        return UINTPTR_MAX;
    return static_cast<uintptr_t>(field->negative ? 0 - field->magnitude : field->magnitude);
}

void ansi_store_integer(void *destination, const ScanSpec *spec, const ScannedInteger *field)
{
    if (spec->conversion == 'p' && sizeof(void *) > sizeof(int32_t)) {
        uintptr_t pointer = ansi_pointer_value(field);
        std::memcpy(destination, &pointer, sizeof pointer);
        return;
    }
    int32_t value = ansi_clamped_value(field);
    if (spec->short_length && !spec->long_length && spec->conversion != 'p') {
        int16_t low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
        std::memcpy(destination, &low, sizeof low);
    } else {
        std::memcpy(destination, &value, sizeof value);
    }
}

// A field that is empty or a lone sign converts nothing, and neither does
// one whose first byte after the sign is a digit only the locale knows.
ScanOutcome ansi_finish_integer(ScanCall *call, const ScanSpec *spec, const ScannedInteger *field)
{
    if (!field->converts)
        return SCAN_FAILURE;
    if (!spec->assign)
        return SCAN_NEXT_DIRECTIVE;
    void *destination = ansi_next_destination(call);
    if (!destination)
        return SCAN_FAILURE;
    ansi_store_integer(destination, spec, field);
    ++call->assigned;
    return SCAN_NEXT_DIRECTIVE;
}

// Fields of a few digits and a small exponent are worked out directly: a
// mantissa up to 2^53 and a power of ten up to 1e22 are both exact doubles,
// so one multiplication or division rounds the exact decimal value once,
// which is what a correctly rounding strtod gives too, in every rounding
// mode. Only where doubles are computed at double precision and strtod is
// known to round correctly.
#if defined(__GLIBC__) && FLT_EVAL_METHOD == 0
constexpr bool ANSI_EXACT_DECIMALS = true;
#else
constexpr bool ANSI_EXACT_DECIMALS = false;
#endif
constexpr double ANSI_EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int ANSI_EXACT_SCALE = 22;

// What the float field's loop gathers for the exact conversion as it reads:
// the ASCII digits added up in one number, which starts again at the
// exponent mark, and where the point and the mark stand in the field. The
// digit counts follow from those positions once the field is read; the
// mantissa's sum is set where the mantissa ends, at the mark or with the
// field.
struct FloatDigits {
    uint64_t mantissa;
    uint64_t exponent = 0;
    const char *point = nullptr;
    const char *exponent_mark = nullptr;
    bool beyond_ascii = false;
};

// The field from first (after any sign) to end, as the loop took it and
// with at least one digit after any exponent mark; false when it lies
// outside the exact domain and goes to strtod.
bool ansi_convert_exact_decimal(bool negative, const char *first, const char *end, const FloatDigits *digits,
                                double *value)
{
    if (!ANSI_EXACT_DECIMALS || digits->beyond_ascii)
        return false;
    // Up to 19 digits, leading zeros included, the sum cannot have wrapped
    // past 64 bits; the digits after the point lower the scale.
    const char *mantissa_end = digits->exponent_mark ? digits->exponent_mark : end;
    int mantissa_digits = static_cast<int>(mantissa_end - first);
    int scale = 0;
    if (digits->point) {
        --mantissa_digits;
        scale = -static_cast<int>(mantissa_end - digits->point - 1);
    }
    constexpr uint64_t exact_limit = uint64_t{1} << 53;
    if (mantissa_digits < 1 || mantissa_digits > 19 || digits->mantissa > exact_limit)
        return false;
    if (const char *mark = digits->exponent_mark) {
        // Up to 9 digits the exponent fits in an int; a longer one is
        // strtod's.
        bool negative_exponent = mark[1] == '-';
        int exponent_digits = static_cast<int>(end - mark - 1) - (mark[1] == '-' || mark[1] == '+');
        if (exponent_digits > 9)
            return false;
        int exponent = static_cast<int>(digits->exponent);
        scale += negative_exponent ? -exponent : exponent;
    }
    if (scale < -ANSI_EXACT_SCALE || scale > ANSI_EXACT_SCALE)
        return false;
    // The sign goes on before the one rounding step: under a directed
    // rounding mode a negative value rounds the other way from its
    // magnitude. A zero keeps its sign through either step.
    double exact = static_cast<double>(digits->mantissa);
    if (negative)
        exact = -exact;
    *value = scale < 0 ? exact / ANSI_EXACT_POWERS_OF_TEN[-scale] : exact * ANSI_EXACT_POWERS_OF_TEN[scale];
    return true;
}

} // namespace

ScanOutcome ansi_scan_integer(ScanCall *call, const ScanSpec *spec, int base)
{
    ScanInput *input = &call->input;
    if (input->lookahead == -1)
        return SCAN_NEXT_DIRECTIVE;

    ScannedInteger field{};
    int room = ansi_field_room(spec->width);
    // The most common field, decimal digits without a sign or a leading
    // zero, goes to its digits at once.
    // The room is read again from the specification for the rare field
    // that goes on past the unchecked digits, rather than kept through the
    // loop, where it would push the stream out of its register.
    if (base == 10 && static_cast<unsigned>(input->lookahead - '1') < 9) {
        constexpr int unchecked = ANSI_UNCHECKED_DIGITS<10>;
        if (ansi_take_unchecked_digits<10>(input, &field, room) && (room = ansi_field_room(spec->width)) > unchecked)
            ansi_take_more_digits<10>(input, &field, room - unchecked);
        return ansi_finish_integer(call, spec, &field);
    }
    if (input->lookahead == '-' || input->lookahead == '+') {
        field.negative = input->lookahead == '-';
        --room;
        ansi_read_next(input);
    }

    if (room > 0 && input->lookahead == '0') {
        ansi_add_digit(&field, 0, 8);
        --room;
        ansi_read_next(input);
        // An 'x' after the leading zero is a prefix only where base 16 is
        // possible; it counts against the width but is not a digit.
        bool prefix = room > 0 && ansi_lowers_to_x(input->lookahead);
        if (prefix && (base == 0 || base == 16)) {
            base = 16;
            --room;
            ansi_read_next(input);
        } else if (!prefix && base == 0) {
            base = 8;
        }
    } else if (base == 0) {
        base = 10;
    }

    if (base == 16) {
        // A hexadecimal digit of the locale beyond ASCII belongs to the field
        // but stops the conversion, as strtol stops there.
        auto digit = [&field](int ch) {
            if (!ansi_is_xdigit(ch))
                return false;
            ansi_add_digit(&field, ANSI_DIGIT_VALUES.values[ch & 0xFF], 16);
            return true;
        };
        if (room > 0 && digit(input->lookahead))
            ansi_take_field<false, true>(input, nullptr, static_cast<unsigned>(room), digit);
    } else if (base == 10) {
        ansi_take_digits<10>(input, &field, room);
    } else {
        ansi_take_digits<8>(input, &field, room);
    }
    return ansi_finish_integer(call, spec, &field);
}

bool ansi_convert_decimal(const char *field, int length, double *value)
{
    char *end;
    *value = std::strtod(field, &end);
    const char *point = static_cast<const char *>(std::memchr(field, '.', static_cast<size_t>(length)));
    if (!point || end > point)
        return end != field;

    // The run-time stopped at or before our '.': its current locale spells
    // the decimal point otherwise. The same number is written again without
    // a point, the exponent lowered by the digits that followed the point,
    // which reads alike in every locale. Nothing shared is read or changed.
    char text[FIELD_SIZE + 16];
    int out = 0;
    const char *p = field;
    if (*p == '+' || *p == '-')
        text[out++] = *p++;
    int digits = 0, fraction_digits = 0;
    bool after_point = false;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            text[out++] = *p;
            ++digits;
            fraction_digits += after_point;
        } else if (*p == '.' && !after_point) {
            after_point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;

    // The exponent is read as strtod reads it; beyond 99999 the number is
    // out of range either way, so the sum stays small.
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        bool negative = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            for (; *q >= '0' && *q <= '9'; ++q)
                if (exponent < 99999)
                    exponent = exponent * 10 + (*q - '0');
            if (negative)
                exponent = -exponent;
        }
    }
    exponent -= fraction_digits;

    text[out++] = 'e';
    if (exponent < 0) {
        text[out++] = '-';
        exponent = -exponent;
    }
    char reversed[8];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent);
    while (count)
        text[out++] = reversed[--count];
    text[out] = '\0';
    *value = std::strtod(text, nullptr);
    return true;
}

ScanOutcome ansi_scan_float(ScanCall *call, const ScanSpec *spec)
{
    ScanInput *input = &call->input;
    if (input->lookahead == -1)
        return SCAN_NEXT_DIRECTIVE;

    char field[FIELD_SIZE];
    int length = 0;
    int room = ansi_field_room(spec->width);
    if (input->lookahead == '-' || input->lookahead == '+') {
        field[length++] = static_cast<char>(input->lookahead);
        ansi_read_next(input);
        // A sign with nothing after it is dropped, and the walk goes on.
        if (input->lookahead == -1)
            return SCAN_NEXT_DIRECTIVE;
        --room;
    }

    // The reader, the stream and the character stay in registers through
    // the loop, as in the text fields' loop; every character taken is
    // followed by a read, and the end of the input belongs to no field, so
    // the reader is not called after it has returned -1. On the way it
    // gathers what the exact conversion needs, so that the field is not
    // read again: the digits' sum in a register, and the positions of the
    // point and the exponent mark where they are met.
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    char *const first = field + length;
    char *const end = first + room;
    char *out = first;
    FloatDigits digits;
    uint64_t sum = 0;
    while (out < end) {
        unsigned digit = static_cast<unsigned>(ch - '0');
        if (digit < 10) {
            sum = sum * 10 + digit;
        } else if (ch == '.' && !digits.point && !digits.exponent_mark) {
            digits.point = out;
        } else if ((ch == 'e' || ch == 'E') && !digits.exponent_mark) {
            digits.exponent_mark = out;
            digits.mantissa = sum;
            sum = 0;
            ch = 'e';
        } else if ((ch == '+' || ch == '-') && digits.exponent_mark && out == digits.exponent_mark + 1) {
        } else if (ansi_is_digit(ch)) {
            // A digit of the locale beyond ASCII belongs to the field, but
            // strtod stops there.
            digits.beyond_ascii = true;
        } else {
            break;
        }
        *out++ = static_cast<char>(ch);
        ch = reader(stream, 0);
    }
    input->lookahead = ch;
    input->read_count += (out - first) - (ch == -1);
    // Nothing after the sign, or nothing after the exponent mark and its
    // sign, is no number.
    if (out == first)
        return SCAN_FAILURE;
    if (digits.exponent_mark && (out[-1] == 'e' || out[-1] == '+' || out[-1] == '-'))
        return SCAN_FAILURE;
    length = static_cast<int>(out - field);
    if (digits.exponent_mark)
        digits.exponent = sum;
    else
        digits.mantissa = sum;

    // field[0] is the sign if there is one, and a character of the number
    // otherwise.
    double value;
    if (!ansi_convert_exact_decimal(field[0] == '-', first, out, &digits, &value)) {
        *out = '\0';
        // strtod's value goes through memory; the exact one need not.
        double converted;
        if (!ansi_convert_decimal(field, length, &converted))
            return SCAN_FAILURE;
        value = converted;
    }
    if (!spec->assign)
        return SCAN_NEXT_DIRECTIVE;
    void *destination = ansi_next_destination(call);
    if (!destination)
        return SCAN_FAILURE;
    if (spec->long_length || spec->long_double) {
        std::memcpy(destination, &value, sizeof value);
    } else {
        float single = static_cast<float>(value);
        std::memcpy(destination, &single, sizeof single);
    }
    ++call->assigned;
    return SCAN_NEXT_DIRECTIVE;
}
