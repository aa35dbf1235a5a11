// Floating-point fields: the decimal numbers of 'e', 'E', 'f', 'g' and 'G',
// and their conversion as strtod makes it in the C locale. (Integer fields
// are compiled into the walk, in scan_integer.h.)
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "input/scan_call.h"

// The run-time's own strtod. On Windows that is msvcrt.dll's, taken through
// the DLL's import of it: mingw's headers send the name strtod to mingw's
// own converter, which would be linked into the DLL and which allocates
// from a shared pool under a lock and rounds to nearest in every mode.
#if defined(_WIN32)
extern "C" double(__cdecl *__MINGW_IMP_SYMBOL(strtod))(const char *, char **);
#endif

namespace {

#if defined(_WIN32)
inline double ansi_runtime_strtod(const char *text, char **end)
{
    return __MINGW_IMP_SYMBOL(strtod)(text, end);
}
#else
inline double ansi_runtime_strtod(const char *text, char **end)
{
    return std::strtod(text, end);
}
#endif

// Fields of a few digits and a small exponent are worked out directly: a
// mantissa up to 2^53 and a power of ten up to 1e22 are both exact doubles,
// so one multiplication or division rounds the exact decimal value once,
// which is what a correctly rounding strtod gives too, in every rounding
// mode. Only where strtod is known to round correctly (glibc's), and where
// the one step rounds to double precision: computed in doubles, or on the
// x87 with its precision narrowed to a double's 53 bits for the step. At
// its default 64 bits the x87 would round twice, first to 64 bits and then
// to 53 when the result is stored, and to nearest that differs from one
// rounding now and then (171399e-10 ends one unit too high).
//
// On 32-bit x86 a host may have set the x87 to 24 bits (Direct3D does so
// by default). glibc's strtod then no longer rounds correctly, so the step
// would not give what strtod gives: the field goes to strtod, which the
// precision bits of the control word (8 and 9, below 0b10) tell.
constexpr double ANSI_EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int ANSI_EXACT_SCALE = 22;
#if defined(__i386__)
constexpr uint16_t ANSI_X87_PRECISION = 0x300;
constexpr uint16_t ANSI_X87_DOUBLE_PRECISION = 0x200;
#endif

#if defined(__GLIBC__) && FLT_EVAL_METHOD == 0
constexpr bool ANSI_EXACT_DECIMALS = true;

inline bool ansi_scale_exact(double exact, int scale, double *value)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // The step rounds in the SSE unit's rounding mode (MXCSR bits 13 and
    // 14), glibc's strtod in the x87's (control word bits 10 and 11, which
    // fegetround reads). fesetround sets both alike; a host that set only
    // one gets strtod's result.
    uint16_t control;
    uint32_t sse_control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    __asm__ volatile("stmxcsr %0" : "=m"(sse_control));
    if ((control ^ (sse_control >> 3)) & 0xC00u)
        return false;
#if defined(__i386__)
    if ((control & ANSI_X87_PRECISION) < ANSI_X87_DOUBLE_PRECISION)
        return false;
#endif
#endif
    *value = scale < 0 ? exact / ANSI_EXACT_POWERS_OF_TEN[-scale] : exact * ANSI_EXACT_POWERS_OF_TEN[scale];
    return true;
}
#elif defined(__GLIBC__) && defined(__i386__) && defined(__GNUC__) && !defined(__SSE2_MATH__)
constexpr bool ANSI_EXACT_DECIMALS = true;

// The product or quotient rounded once, to 53 bits in the current rounding
// mode: the x87 control word's precision bits are set to 53 bits for the
// one instruction, its rounding bits kept. Within the exact domain (2^53 /
// 1e22 to 2^53 * 1e22) the result is a normal double, so storing it changes
// nothing.
inline bool ansi_scale_exact(double exact, int scale, double *value)
{
    uint16_t saved;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    if ((saved & ANSI_X87_PRECISION) < ANSI_X87_DOUBLE_PRECISION)
        return false;
    const double power = ANSI_EXACT_POWERS_OF_TEN[scale < 0 ? -scale : scale];
    const uint16_t double_precision =
        static_cast<uint16_t>((saved & ~ANSI_X87_PRECISION) | ANSI_X87_DOUBLE_PRECISION);
    double result;
    if (scale < 0)
        __asm__ volatile("fldcw %[narrowed]\n\tfdivl %[power]\n\tfldcw %[saved]"
                         : "=t"(result)
                         : "0"(exact), [power] "m"(power), [narrowed] "m"(double_precision), [saved] "m"(saved));
    else
        __asm__ volatile("fldcw %[narrowed]\n\tfmull %[power]\n\tfldcw %[saved]"
                         : "=t"(result)
                         : "0"(exact), [power] "m"(power), [narrowed] "m"(double_precision), [saved] "m"(saved));
    *value = result;
    return true;
}
#else
constexpr bool ANSI_EXACT_DECIMALS = false;

// Not reached: every field goes to strtod.
inline bool ansi_scale_exact(double, int, double *)
{
    return false;
}
#endif

// What the float field's loop gathers for the exact conversion as it reads:
// the ASCII digits added up in one number, which starts again at the
// exponent mark, and where the point and the mark stand in the field. The
// digit counts follow from those positions once the field is read; the
// mantissa's sum is kept at the mark, and the sum the field ends with is
// the mantissa's without a mark, the exponent's with one.
struct FloatDigits {
    uint64_t mantissa;
    const char *point = nullptr;
    const char *exponent_mark = nullptr;
    bool beyond_ascii = false;
};

// The field from first (after any sign) to end, as the loop took it and
// with at least one digit after any exponent mark; false when it lies
// outside the exact domain, or the x87's precision is narrowed, and goes to
// strtod.
[[gnu::always_inline]] inline bool ansi_convert_exact_decimal(bool negative, const char *first, const char *end,
                                                              const FloatDigits *digits, uint64_t last_sum,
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
    const uint64_t mantissa = digits->exponent_mark ? digits->mantissa : last_sum;
    constexpr uint64_t exact_limit = uint64_t{1} << 53;
    if (mantissa_digits < 1 || mantissa_digits > 19 || mantissa > exact_limit)
        return false;
    if (const char *mark = digits->exponent_mark) {
        // Up to 9 digits the exponent fits in an int; a longer one is
        // strtod's.
        bool negative_exponent = mark[1] == '-';
        int exponent_digits = static_cast<int>(end - mark - 1) - (mark[1] == '-' || mark[1] == '+');
        if (exponent_digits > 9)
            return false;
        int exponent = static_cast<int>(last_sum);
        scale += negative_exponent ? -exponent : exponent;
    }
    if (scale < -ANSI_EXACT_SCALE || scale > ANSI_EXACT_SCALE)
        return false;
    // The sign goes on before the one rounding step: under a directed
    // rounding mode a negative value rounds the other way from its
    // magnitude. A zero keeps its sign through either step.
    double exact = static_cast<double>(mantissa);
    if (negative)
        exact = -exact;
    return ansi_scale_exact(exact, scale, value);
}

} // namespace

bool ansi_convert_decimal(const char *field, int length, double *value)
{
    char *end;
    *value = ansi_runtime_strtod(field, &end);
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
    *value = ansi_runtime_strtod(text, nullptr);
    return true;
}

// The walk has found a character at the lookahead (ansi_convert). Compiled
// into each of the two entries below, so that with the bare specification,
// a constant, the tests of a width, a store and a length letter fold away.
[[gnu::always_inline]] inline ScanOutcome ansi_scan_float_field(ScanCall *call, const ScanSpec *spec)
{
    ScanInput *input = &call->input;
    char field[FIELD_SIZE];
    int length = 0;
    // Without a width (or with one the work area's room stops first), the
    // field's room is the work area's, less its sign: the limit is known
    // without keeping it in the input record.
    const bool has_width = ansi_field_limit(*spec, FIELD_MAX) < FIELD_MAX;
    if (has_width)
        ansi_start_number_field(input, spec);
    if (input->lookahead == '-' || input->lookahead == '+') {
        field[length++] = static_cast<char>(input->lookahead);
        ansi_read_next(input);
        // A sign with nothing after it is dropped, and the conversion is
        // one that met the end of the input.
        if (input->lookahead == -1)
            return SCAN_INPUT_ENDED;
    }

    // The field goes through the input record's field loop, like every
    // other field. On the way its test gathers what the exact conversion
    // needs, so that the field is not read again: the digits' sum, and the
    // positions of the point and the exponent mark where they are met.
    char *const first = field + length;
    FloatDigits digits;
    uint64_t sum = 0;
    char *at = first;  // where the character being tested would go
    auto belongs = [&](int ch) {
        // Unsigned, as a reader may return any int, INT_MIN included.
        unsigned digit = static_cast<unsigned>(ch) - '0';
        if (digit < 10) {
            sum = sum * 10 + digit;
        } else if (ch == '.' && !digits.point && !digits.exponent_mark) {
            digits.point = at;
        } else if ((ch == 'e' || ch == 'E') && !digits.exponent_mark) {
            digits.exponent_mark = at;
            digits.mantissa = sum;
            sum = 0;
        } else if ((ch == '+' || ch == '-') && digits.exponent_mark && at == digits.exponent_mark + 1) {
        } else if (static_cast<unsigned>(ch) >= 0x80 && ansi_is_digit(ch)) {
            // A digit of the locale beyond ASCII belongs to the field, but
            // strtod stops there. (The ASCII digits were taken above.)
            digits.beyond_ascii = true;
        } else {
            return false;
        }
        ++at;
        return true;
    };
    // The point and the mark are met once a field at most: they stay in
    // memory, and the loop's registers hold the reader and the stream.
    __asm__("" : "+m"(digits));
    char *out = first;
    if (belongs(ansi_field_char(input, has_width)))
        out += ansi_take_field<true, true>(input, first, has_width ? ansi_field_left(input) : FIELD_MAX - length,
                                           belongs);
    // Nothing after the sign, or nothing after the exponent mark and its
    // sign, is no number.
    if (out == first)
        return SCAN_FAILURE;
    if (digits.exponent_mark && (out[-1] == 'e' || out[-1] == 'E' || out[-1] == '+' || out[-1] == '-'))
        return SCAN_FAILURE;
    length = static_cast<int>(out - field);

    // field[0] is the sign if there is one, and a character of the number
    // otherwise.
    double value;
    if (!ansi_convert_exact_decimal(field[0] == '-', first, out, &digits, sum, &value)) {
        *out = '\0';
        // strtod's value goes through memory; the exact one need not.
        double converted;
        if (!ansi_convert_decimal(field, length, &converted))
            return SCAN_FAILURE;
        value = converted;
    }
    return ansi_store_result<true>(call, spec, [spec, value](void *destination) {
        if (spec->long_length || spec->long_double) {
            std::memcpy(destination, &value, sizeof value);
        } else {
            float single = static_cast<float>(value);
            std::memcpy(destination, &single, sizeof single);
        }
    });
}

ScanOutcome ansi_scan_float(ScanCall *call, const ScanSpec *spec)
{
    return ansi_scan_float_field(call, spec);
}

ScanOutcome ansi_scan_bare_float(ScanCall *call)
{
    // One specification serves every float byte, which says nothing of how
    // the field is read or stored.
    static constexpr ScanSpec spec = tarv::detail::ansi_bare_scan_spec('f');
    return ansi_scan_float_field(call, &spec);
}
