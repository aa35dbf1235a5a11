// Floating-point fields always use '.' as their decimal point: under a
// locale whose point is ',' they convert exactly as under the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "input/scan_rows.h"
#include "support/recording_stream.h"

namespace {

using namespace scan_test;

// Switches the whole program to a locale whose decimal point is ',' for the
// life of the object, and back to "C" afterwards.
struct CommaLocale {
    bool active = false;
    CommaLocale()
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                // Only a run-time that really reads ',' as the point will do.
                active = std::strtod("1,5", nullptr) == 1.5;
                if (active)
                    return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
};

const Out U = UNTOUCHED;

TEST(ScanFloatLocale, PointIsAlwaysDot)
{
    CommaLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with ',' as its decimal point (de_DE.UTF-8) is installed";
    run_rows({
        {__LINE__, "1.5", "%lf", 1, {D(1.5)}, {}, 4, ""},
        {__LINE__, "1.5", "%f", 1, {F(1.5f)}, {}, 4, ""},
        {__LINE__, "-.5e1x", "%lf", 1, {D(-5.0)}, {'x'}, 6, "x"},
        {__LINE__, "+3.25e+2", "%lf", 1, {D(325.0)}, {}, 9, ""},
        {__LINE__, "5.", "%lf", 1, {D(5.0)}, {}, 3, ""},
        {__LINE__, "0.1", "%lf", 1, {D(0.1)}, {}, 4, ""},
        {__LINE__, "-0.0", "%lf", 1, {D(-0.0)}, {}, 5, ""},
        {__LINE__, "12.5e-400", "%lf", 1, {D(0.0)}, {}, 10, ""},
        {__LINE__, "0.0001e99999999999999999999", "%lf", 1,
         {D(std::numeric_limits<double>::infinity())}, {}, 28, ""},
        {__LINE__, "1.2.3", "%lf%s", 2, {D(1.2), S(".3")}, {}, 6, ""},
        // The locale's own point is no part of a field.
        {__LINE__, "1,5", "%lf", 1, {D(1.0)}, {','}, 2, ",5"},
        {__LINE__, ".", "%lf", 0, {U}, {}, 2, ""},
        {__LINE__, "-.", "%lf", 0, {U}, {}, 3, ""},
        {__LINE__, ".e5", "%lf", 0, {U}, {}, 4, ""},
        {__LINE__, "-.e5;", "%lf", 0, {U}, {';'}, 5, ";"},
        {__LINE__, "0." + std::string(196, '0') + "125", "%lf%d", 2, {D(1e-197), I(25)}, {}, 202, ""},
    });
}

// Fields spelled in many ways convert to the very same bits under both
// locales.
std::vector<std::string> decimal_fields()
{
    std::vector<std::string> fields;
    const char *mantissas[] = {"0", "1", "9007199254740993", "123456789012345678901234567890", "4.9406564584124654",
                               "2.2250738585072011", "1.7976931348623157", ".1", "0.30000000000000004", "5."};
    const char *exponents[] = {"", "e0", "e-1", "e+22", "e-308", "e-324", "e308", "e-5"};
    for (const char *sign : {"", "-", "+"})
        for (const char *mantissa : mantissas)
            for (const char *exponent : exponents)
                fields.push_back(std::string(sign) + mantissa + exponent);
    return fields;
}

struct Converted {
    int result;
    double wide;
    float narrow;
};

Converted convert(const std::string &field)
{
    Converted out{};
    RecordingStream wide = recording_stream(field);
    RecordingStream narrow = recording_stream(field);
    out.result = scan_list(&wide, "%lf", &out.wide) + scan_list(&narrow, "%f", &out.narrow);
    return out;
}

TEST(ScanFloatLocale, SameBitsAsUnderTheCLocale)
{
    std::vector<std::string> fields = decimal_fields();
    std::vector<Converted> in_c;
    for (const std::string &field : fields)
        in_c.push_back(convert(field));
    CommaLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with ',' as its decimal point (de_DE.UTF-8) is installed";
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i]);
        Converted here = convert(fields[i]);
        EXPECT_EQ(here.result, 2);
        EXPECT_EQ(here.result, in_c[i].result);
        EXPECT_EQ(std::memcmp(&here.wide, &in_c[i].wide, sizeof here.wide), 0) << here.wide << " " << in_c[i].wide;
        EXPECT_EQ(std::memcmp(&here.narrow, &in_c[i].narrow, sizeof here.narrow), 0);
    }
}

// Converting under the ',' locale touches nothing shared: threads reading
// different numbers at once each get their own.
TEST(ScanFloatLocale, ThreadsConvertTheirOwnFields)
{
    CommaLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with ',' as its decimal point (de_DE.UTF-8) is installed";
    constexpr int THREADS = 4, ROUNDS = 500;
    int wrong[THREADS] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < ROUNDS; ++round) {
                std::string field = std::to_string(t) + "." + std::to_string(round) + "5";
                double expected = t + (round * 10 + 5) / std::pow(10.0, std::to_string(round).size() + 1);
                double value = 0;
                RecordingStream stream = recording_stream(field);
                if (scan_list(&stream, "%lf", &value) != 1 || std::abs(value - expected) > 1e-12)
                    ++wrong[t];
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

} // namespace
