// A floating-point field stores exactly what the run-time's strtod gives for
// it in the floating-point environment the caller has set (narrowed to float
// in that environment for %f): each of the four rounding modes, and on x86
// each precision of the x87 (24, 53 and 64 bits), negative numbers, long
// mantissas and far exponents included.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/recording_stream.h"
#include "input/scan_rows.h"

namespace {

using StrtodFunction = double(TARV_CDECL *)(const char *, char **);

// The strtod the library converts with: on Windows msvcrt.dll's, found as
// a host finds it (mingw's headers give this program mingw's own converter
// under that name), and the C library's elsewhere.
StrtodFunction runtime_strtod()
{
#ifdef _WIN32
    return reinterpret_cast<StrtodFunction>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), "strtod")));
#else
    return [](const char *text, char **end) { return std::strtod(text, end); };
#endif
}

// Either sign, then min_digits to min_digits + spread - 1 random digits with
// a point anywhere among them (or none, at the end); after_point, when
// given, takes how many digits follow the point.
std::string random_mantissa(std::mt19937 &random, int min_digits, unsigned spread, int *after_point)
{
    std::string field = random() % 2 ? "-" : "";
    int digits = min_digits + static_cast<int>(random() % spread);
    int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
        if (d == point)
            field += '.';
        field += static_cast<char>('0' + random() % 10);
    }
    if (after_point)
        *after_point = digits - point;
    return field;
}

// Short decimals, the kind a shortcut might convert without strtod: up to
// 19 digits, a point anywhere, an exponent or none, either sign.
std::vector<std::string> short_decimals()
{
    std::vector<std::string> fields = {"-0.1", "0.1", "-0.3", "-1e-5", "-123.456", "-9007199254740993",
                                       "-2.5e-3", "-0.0", "-1", "-7e22", "-1.7976931348623157e308",
                                       // Just inside and just past the edges of the fields
                                       // a shortcut can take.
                                       "9007199254740992e-22", "-9007199254740993e-22", "9007199254740993e1",
                                       "-0000000000000000125e-2", "18446744073709551617", "-1844674407370955161.7",
                                       "-123e-22", "9007199254740991e22", "-3e23", "1e-23", "-0.1e-22", "-0e-30",
                                       "5e-18446744073709551617", "-1e4294967297", "-1e-000000022",
                                       // One rounding of the product or quotient to nearest
                                       // differs from two (to 64 bits, then to 53, as the
                                       // x87 does at its default precision).
                                       "1.71399e-5", "-0.0000171399", "908272e-21", "5.70528e-13",
                                       "-0.8670827392937", "332545.983064", "0.0907115096114069",
                                       "-0.000860315390362", "976098796847e-22", "-9.933523198638e-9",
                                       "2208522071e17", "-93083181123e13", "7.68154008796e24"};
    std::mt19937 random(20261214);
    for (int i = 0; i < 4000; ++i) {
        std::string field = random_mantissa(random, 1, 19, nullptr);
        if (random() % 3 == 0)
            field += "e" + std::to_string(static_cast<int>(random() % 51) - 25);
        fields.push_back(field);
    }
    // Short fields that the x87 at 24 bits once stored wrongly.
    for (const char *field : {"5432e11", "-.12e15", "16777217", "-3.4028235e38", "1e-45", "123456789e-3"})
        fields.push_back(field);
    return fields;
}

// Long mantissas (20 to 180 digits) with exponents up to and past the edges
// of the double range, where the conversion is wholly the run-time's, and
// halfway cases that only the digits far out decide.
std::vector<std::string> long_decimals()
{
    std::vector<std::string> fields = {"2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906e-324",
                                       "-2.4703282292062328e-324", "4.9406564584124654e-324", "2.2250738585072011e-308",
                                       "2.2250738585072012e-308", "1.7976931348623158e308", "-1.7976931348623159e308",
                                       "9007199254740993.00000000000000000000000001", "-9007199254740992.99999999999999999999999",
                                       "1e-400", "-1e400", "0.000000000000000000000000000000000000000000001e330"};
    std::mt19937 random(20261215);
    for (int i = 0; i < 600; ++i) {
        int after_point;
        std::string field = random_mantissa(random, 20, 161, &after_point);
        field += "e" + std::to_string(static_cast<int>(random() % 661) - 330 - after_point);
        fields.push_back(field);
    }
    return fields;
}

struct RoundingMode {
    int mode;
    const char *name;
};

// Whether this machine's double arithmetic follows the rounding mode (a
// simulator such as valgrind's may round every operation to nearest, while
// strtod, which works on integers, still follows the mode).
double third_in_mode(int mode)
{
    std::fesetround(mode);
    // Through volatile objects, so that the division happens here, after
    // the mode is set.
    volatile double one = 1.0, three = 3.0;
    volatile double third = one / three;
    std::fesetround(FE_TONEAREST);
    return third;
}

bool arithmetic_follows_rounding_mode()
{
    return third_in_mode(FE_UPWARD) != third_in_mode(FE_DOWNWARD);
}

// The precision control of the x87 (bits 8 and 9 of its control word),
// which a host may narrow: Direct3D sets 24 bits, Windows starts threads at
// 53, Linux at 64. Elsewhere there is only the one environment.
struct Precision {
    int bits;
    unsigned control;  // the control word's precision bits
};
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
constexpr Precision PRECISIONS[] = {{24, 0x000}, {53, 0x200}, {64, 0x300}};

uint16_t x87_control()
{
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

void set_x87_control(uint16_t control)
{
    __asm__ volatile("fldcw %0" : : "m"(control));
}

void set_x87_precision(const Precision &precision)
{
    set_x87_control(static_cast<uint16_t>((x87_control() & ~0x300u) | precision.control));
}

// The SSE unit keeps a rounding mode of its own (MXCSR bits 13 and 14, in
// the x87's order: nearest, downward, upward, toward zero). fesetround sets
// both; a host may set one alone.
constexpr bool SSE_ROUNDING = true;

uint32_t sse_control()
{
    uint32_t control;
    __asm__ volatile("stmxcsr %0" : "=m"(control));
    return control;
}

void set_sse_control(uint32_t control)
{
    __asm__ volatile("ldmxcsr %0" : : "m"(control));
}
#else
constexpr Precision PRECISIONS[] = {{0, 0}};

uint16_t x87_control()
{
    return 0;
}

void set_x87_control(uint16_t) {}

void set_x87_precision(const Precision &) {}

constexpr bool SSE_ROUNDING = false;

uint32_t sse_control()
{
    return 0;
}

void set_sse_control(uint32_t) {}
#endif

// Whether field, read with conversion into a T, stores exactly (bit for
// bit: -0.0 is not 0.0) what expected holds; reports the first few that do
// not. Returns 1 for a field that differs.
template <typename T> int scans_as(const std::string &field, const char *conversion, T expected, int differing)
{
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    T stored = 0;
    RecordingStream stream = recording_stream(field + " ");
    int result = scan_test::scan_list(&stream, conversion, &stored);
    Bits expected_bits, stored_bits;
    std::memcpy(&expected_bits, &expected, sizeof expected);
    std::memcpy(&stored_bits, &stored, sizeof stored);
    if (result == 1 && stored_bits == expected_bits)
        return 0;
    if (differing < 5)
        ADD_FAILURE() << field << " as " << conversion << ": result " << result << ", stored " << stored_bits
                      << ", strtod gives " << expected_bits;
    return 1;
}

TEST(ScanFloatRounding, EveryEnvironmentAgreesWithTheRuntimesStrtod)
{
    if (!arithmetic_follows_rounding_mode())
        GTEST_SKIP() << "this machine's arithmetic ignores the rounding mode (run under a simulator?)";
    const StrtodFunction strtod_of_runtime = runtime_strtod();
    ASSERT_NE(strtod_of_runtime, nullptr);
    const RoundingMode modes[] = {{FE_TONEAREST, "to nearest"},
                                  {FE_DOWNWARD, "downward"},
                                  {FE_UPWARD, "upward"},
                                  {FE_TOWARDZERO, "toward zero"}};
    std::vector<std::string> fields = short_decimals();
    for (const std::string &field : long_decimals())
        fields.push_back(field);
    const uint16_t original_control = x87_control();
    for (const Precision &precision : PRECISIONS) {
        for (const RoundingMode &mode : modes) {
            SCOPED_TRACE(std::string(mode.name) + ", x87 precision " + std::to_string(precision.bits) + " bits");
            ASSERT_EQ(std::fesetround(mode.mode), 0);
            set_x87_precision(precision);
            int differing = 0;
            for (const std::string &field : fields) {
                double expected = strtod_of_runtime(field.c_str(), nullptr);
                differing += scans_as(field, "%lf", expected, differing);
                // A float destination takes strtod's double narrowed in the
                // same environment.
                volatile double narrowed_from = expected;
                differing += scans_as(field, "%f", static_cast<float>(narrowed_from), differing);
            }
            set_x87_control(original_control);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(differing, 0);
        }
    }
}

// The x87 and the SSE unit each in a different rounding mode, as a host
// that set only one of them leaves them: fields store what the run-time's
// strtod gives all the same.
TEST(ScanFloatRounding, X87AndSseModesApartAgreeWithTheRuntimesStrtod)
{
    if (!SSE_ROUNDING)
        GTEST_SKIP() << "no SSE rounding mode apart from the x87's here";
    if (!arithmetic_follows_rounding_mode())
        GTEST_SKIP() << "this machine's arithmetic ignores the rounding mode (run under a simulator?)";
    const StrtodFunction strtod_of_runtime = runtime_strtod();
    ASSERT_NE(strtod_of_runtime, nullptr);
    const RoundingMode modes[] = {{FE_TONEAREST, "to nearest"},
                                  {FE_DOWNWARD, "downward"},
                                  {FE_UPWARD, "upward"},
                                  {FE_TOWARDZERO, "toward zero"}};
    const std::vector<std::string> fields = short_decimals();
    const uint32_t original_sse = sse_control();
    for (unsigned x87 = 0; x87 < 4; ++x87) {
        for (unsigned sse = 0; sse < 4; ++sse) {
            if (sse == x87)
                continue;
            SCOPED_TRACE(std::string("x87 ") + modes[x87].name + ", SSE " + modes[sse].name);
            ASSERT_EQ(std::fesetround(modes[x87].mode), 0);
            set_sse_control((sse_control() & ~0x6000u) | (sse << 13));
            int differing = 0;
            for (const std::string &field : fields) {
                double expected = strtod_of_runtime(field.c_str(), nullptr);
                differing += scans_as(field, "%lf", expected, differing);
            }
            set_sse_control(original_sse);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace
