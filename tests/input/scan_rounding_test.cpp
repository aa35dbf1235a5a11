// A floating-point field stores exactly what strtod gives for it in the
// current rounding mode (narrowed to float in that mode for %f), in each of
// the four modes, negative numbers included.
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

#include "support/recording_stream.h"
#include "input/scan_rows.h"

namespace {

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
        std::string field = random() % 2 ? "-" : "";
        int digits = 1 + static_cast<int>(random() % 19);
        int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                field += '.';
            field += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0)
            field += "e" + std::to_string(static_cast<int>(random() % 51) - 25);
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

TEST(ScanFloatRounding, EveryModeAgreesWithStrtod)
{
    if (!arithmetic_follows_rounding_mode())
        GTEST_SKIP() << "this machine's arithmetic ignores the rounding mode (run under a simulator?)";
    const RoundingMode modes[] = {{FE_TONEAREST, "to nearest"},
                                  {FE_DOWNWARD, "downward"},
                                  {FE_UPWARD, "upward"},
                                  {FE_TOWARDZERO, "toward zero"}};
    const std::vector<std::string> fields = short_decimals();
    for (const RoundingMode &mode : modes) {
        SCOPED_TRACE(mode.name);
        ASSERT_EQ(std::fesetround(mode.mode), 0);
        int differing = 0;
        for (const std::string &field : fields) {
            double expected = std::strtod(field.c_str(), nullptr);
            differing += scans_as(field, "%lf", expected, differing);
            // A float destination takes strtod's double narrowed in the
            // same mode.
            volatile double narrowed_from = expected;
            differing += scans_as(field, "%f", static_cast<float>(narrowed_from), differing);
        }
        EXPECT_EQ(differing, 0);
    }
    std::fesetround(FE_TONEAREST);
}

} // namespace
