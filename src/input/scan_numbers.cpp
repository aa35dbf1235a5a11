// Numeric fields: integers in bases 8, 10 and 16 (or as their prefix says),
// and decimal floating-point numbers.
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "input/scan_call.h"

namespace {

// Fields of a few digits and a small exponent are worked out directly: a
// mantissa below 2^53 and a power of ten up to 1e22 are both exact doubles,
// so one multiplication or division rounds the exact decimal value once,
// which is what a correctly rounding strtod gives too, in every rounding
// mode. Only where doubles are computed at double precision and strtod is
// known to round correctly.
#if defined(__GLIBC__) && FLT_EVAL_METHOD == 0
constexpr double ANSI_EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool ansi_convert_short_decimal(const char *field, double *value)
{
    const char *p = field;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    // The mantissa never shrinks as digits are added, so it is given up as
    // soon as it passes 2^53; below that, one more digit cannot carry it
    // beyond 64 bits.
    constexpr uint64_t exact_limit = uint64_t{1} << 53;
    uint64_t mantissa = 0;
    int fraction_digits = 0;
    bool point = false, any_digit = false;
    for (;; ++p) {
        unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit < 10) {
            any_digit = true;
            mantissa = mantissa * 10 + digit;
            if (mantissa > exact_limit)
                return false;
            fraction_digits += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit)
        return false;
    int exponent = 0;
    if (*p == 'e') {
        ++p;
        bool negative_exponent = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        for (unsigned digit; (digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
            if (exponent < 1000)
                exponent = exponent * 10 + static_cast<int>(digit);
        if (negative_exponent)
            exponent = -exponent;
    }
    if (*p != '\0')
        return false;
    int scale = exponent - fraction_digits;
    // The sign goes on before the one rounding step: under a directed
    // rounding mode a negative value rounds the other way from its
    // magnitude.
    double exact = static_cast<double>(mantissa);
    if (negative)
        exact = -exact;
    if (mantissa != 0) {
        if (scale < -22 || scale > 22)
            return false;
        exact = scale < 0 ? exact / ANSI_EXACT_POWERS_OF_TEN[-scale] : exact * ANSI_EXACT_POWERS_OF_TEN[scale];
    }
    *value = exact;
    return true;
}
#else
bool ansi_convert_short_decimal(const char *, double *)
{
    return false;
}
#endif

} // namespace

bool ansi_convert_decimal(const char *field, int length, double *value)
{
    if (ansi_convert_short_decimal(field, value))
        return true;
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
    // the reader is not called after it has returned -1.
    GetCharFn reader = input->reader;
    void *stream = input->stream;
    int ch = input->lookahead;
    char *const first = field + length;
    char *const end = first + room;
    char *out = first;
    bool point = false, exponent = false;
    while (out < end) {
        if (ansi_is_digit(ch)) {
        } else if ((ch == 'e' || ch == 'E') && !exponent) {
            exponent = true;
            ch = 'e';
        } else if ((ch == '+' || ch == '-') && out != field && out[-1] == 'e') {
        } else if (ch == '.' && !point && !exponent) {
            point = true;
        } else {
            break;
        }
        *out++ = static_cast<char>(ch);
        ch = reader(stream, 0);
    }
    input->lookahead = ch;
    input->read_count += (out - first) - (ch == -1);
    length = static_cast<int>(out - field);
    if (length == 0)
        return SCAN_FAILURE;
    char last = field[length - 1];
    if (last == '+' || last == '-' || last == 'e')
        return SCAN_FAILURE;
    field[length] = '\0';

    double value;
    if (!ansi_convert_decimal(field, length, &value))
        return SCAN_FAILURE;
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
