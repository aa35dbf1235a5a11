// The formatted reader, row by row: each row gives the input, the format,
// the result, every destination's bytes, every unreader call, the number of
// reader calls and what the stream still holds.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/scan_rows.h"
#include "support/recording_stream.h"

namespace {

using namespace scan_test;
using namespace std::string_literals;

constexpr int END = -1;
constexpr ReaderKind SIGNED = ReaderKind::Signed;

const Out U = UNTOUCHED;
const Out NUL = NULL_DESTINATION;

// The walk: lookahead, literal and white-space directives, '%%', unknown
// conversions and the ways a call ends.
TEST(ScanWalk, Table)
{
    run_rows({
        // The first character is read even for an empty format.
        {__LINE__, "abc", "", 0, {}, {'a'}, 1, "abc"},
        {__LINE__, "", "", 0, {}, {}, 1, ""},
        {__LINE__, "", "%d", 0, {}, {}, 1, ""},
        {__LINE__, "", " %d", -1, {}, {}, 1, ""},
        {__LINE__, "", "x", -1, {}, {}, 1, ""},
        {__LINE__, "abc", "abd", 0, {}, {'c'}, 3, "c"},
        {__LINE__, "ab", "abc", -1, {}, {}, 3, ""},
        {__LINE__, "1 2", "%d%d%d", 2, {I(1), I(2)}, {}, 4, ""},
        {__LINE__, "  42 abc", "%d %s", 2, {I(42), S("abc")}, {}, 9, ""},
        {__LINE__, "5%", "%d%%", 1, {I(5)}, {}, 3, ""},
        {__LINE__, "%5", "%%%d", 1, {I(5)}, {}, 3, ""},
        {__LINE__, " \t%x", "%%x", 0, {}, {}, 5, ""},
        {__LINE__, "5", "%%", 0, {}, {'5'}, 1, "5"},
        {__LINE__, "", "%%", 0, {}, {}, 1, ""},
        {__LINE__, "1", "%d%%", 1, {I(1)}, {}, 2, ""},
        // The format ends inside a specification.
        {__LINE__, "12", "%", 0, {}, {'1'}, 1, "12"},
        {__LINE__, "12", "%*5hl", 0, {}, {'1'}, 1, "12"},
        {__LINE__, "12", "%d%", 1, {I(12)}, {}, 3, ""},
        {__LINE__, "a  b", "a b", 0, {}, {}, 5, ""},
        {__LINE__, "ab", "a b", 0, {}, {}, 3, ""},
        {__LINE__, "a\t\n\v\f\r b!", "a\nb", 0, {}, {'!'}, 9, "!"},
        {__LINE__, "1 2", "%d%q%d", 2, {I(1), I(2)}, {}, 4, ""},
        // An unknown conversion skips white space and takes no argument.
        {__LINE__, "  x", "%yx%n", 0, {I(3)}, {}, 4, ""},
        {__LINE__, "5", "%*d x", -1, {}, {}, 2, ""},
        {__LINE__, "1", "%d x", 1, {I(1)}, {}, 2, ""},
        {__LINE__, "1,2", "%d;%d", 1, {I(1)}, {','}, 2, ",2"},
        {__LINE__, "1 2", "%*d%d", 1, {I(2)}, {}, 4, ""},
        // Format bytes from 0x80 on compare as signed chars.
        {__LINE__, "\xE9z", "\xE9%c", 0, {}, {0xE9}, 1, "\xE9z"},
        {__LINE__, "\xE9z", "\xE9%c", 1, {C("z")}, {'z'}, 4, "", SIGNED},
        {__LINE__, "\xE9", "\xE9\xE9", -1, {}, {}, 2, "", SIGNED},
        // Width digits beyond int are no limit, like a width of 0.
        {__LINE__, "12345 6", "%99999999999d%0d", 2, {I(12345), I(6)}, {}, 8, ""},
    });
}

// Integers: sign, leading zero and 'x' per base, widths through every step,
// clamping to the 32-bit signed range, 16-bit stores.
TEST(ScanIntegers, Table)
{
    run_rows({
        {__LINE__, "42", "%d", 1, {I(42)}, {}, 3, ""},
        {__LINE__, " \t\n-42;", "%d", 1, {I(-42)}, {';'}, 7, ";"},
        {__LINE__, "0x1f", "%i", 1, {I(31)}, {}, 5, ""},
        {__LINE__, "017", "%i", 1, {I(15)}, {}, 4, ""},
        {__LINE__, "08", "%i", 1, {I(0)}, {'8'}, 2, "8"},
        {__LINE__, "-0X10", "%i", 1, {I(-16)}, {}, 6, ""},
        {__LINE__, "+017", "%i", 1, {I(15)}, {}, 5, ""},
        {__LINE__, "95", "%i", 1, {I(95)}, {}, 3, ""},
        {__LINE__, "0x1f", "%x", 1, {I(31)}, {}, 5, ""},
        {__LINE__, "0XAbg", "%X", 1, {I(0xAB)}, {'g'}, 5, "g"},
        {__LINE__, "0x1f", "%d", 1, {I(0)}, {'x'}, 2, "x1f"},
        {__LINE__, "0x1f", "%o", 1, {I(0)}, {'x'}, 2, "x1f"},
        {__LINE__, "0789", "%o", 1, {I(7)}, {'8'}, 3, "89"},
        {__LINE__, "0x", "%x", 1, {I(0)}, {}, 3, ""},
        {__LINE__, "0x", "%i", 1, {I(0)}, {}, 3, ""},
        {__LINE__, "0xg", "%x", 1, {I(0)}, {'g'}, 3, "g"},
        {__LINE__, "-12", "%u", 1, {I(static_cast<int32_t>(0xFFFFFFF4u))}, {}, 4, ""},
        {__LINE__, "-12", "%x", 1, {I(-0x12)}, {}, 4, ""},
        {__LINE__, "ffffffff", "%x", 1, {I(0x7FFFFFFF)}, {}, 9, ""},
        {__LINE__, "4294967295", "%u", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "2147483647", "%d", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "2147483648", "%d", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "-2147483648", "%d", 1, {I(INT32_MIN)}, {}, 12, ""},
        {__LINE__, "-2147483649", "%d", 1, {I(INT32_MIN)}, {}, 12, ""},
        {__LINE__, "-99999999999999999999999", "%d", 1, {I(INT32_MIN)}, {}, 25, ""},
        {__LINE__, "18446744073709551617", "%d", 1, {I(INT32_MAX)}, {}, 21, ""},
        {__LINE__, "37777777777", "%o", 1, {I(INT32_MAX)}, {}, 12, ""},
        // Ten decimal digits, whose value can pass 2^32 while a 32-bit host
        // sums them in one word: the value itself decides the clamping, not
        // its low 32 bits (8589934593 is 2^33 + 1, 4294967297 is 2^32 + 1).
        {__LINE__, "1999999999", "%d", 1, {I(1999999999)}, {}, 11, ""},
        {__LINE__, "-1000000000 ", "%d", 1, {I(-1000000000)}, {' '}, 12, " "},
        {__LINE__, "4294967296", "%d", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "4294967297", "%u", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "-4294967297", "%d", 1, {I(INT32_MIN)}, {}, 12, ""},
        {__LINE__, "8589934593,", "%d", 1, {I(INT32_MAX)}, {','}, 11, ","},
        {__LINE__, "9999999999", "%i", 1, {I(INT32_MAX)}, {}, 11, ""},
        {__LINE__, "01234567890", "%d", 1, {I(1234567890)}, {}, 12, ""},
        {__LINE__, "+4294967296", "%i", 1, {I(INT32_MAX)}, {}, 12, ""},
        {__LINE__, "12345678901", "%10d%d", 2, {I(1234567890), I(1)}, {}, 12, ""},
        {__LINE__, "42949672961", "%d", 1, {I(INT32_MAX)}, {}, 12, ""},
        // Widths count signs, the leading zero and the 'x'.
        {__LINE__, "12345", "%3d%d", 2, {I(123), I(45)}, {}, 6, ""},
        {__LINE__, "12345", "%0d", 1, {I(12345)}, {}, 6, ""},
        {__LINE__, "-5", "%1d", 0, {}, {'5'}, 2, "5"},
        {__LINE__, "-5", "%2d", 1, {I(-5)}, {}, 3, ""},
        {__LINE__, "+-5", "%2d", 0, {}, {'-'}, 2, "-5"},
        {__LINE__, "0x1f", "%1x", 1, {I(0)}, {'x'}, 2, "x1f"},
        {__LINE__, "0x1f", "%2x", 1, {I(0)}, {'1'}, 3, "1f"},
        {__LINE__, "0x1f", "%3x", 1, {I(1)}, {'f'}, 4, "f"},
        {__LINE__, "0x1f", "%1i", 1, {I(0)}, {'x'}, 2, "x1f"},
        {__LINE__, "0x1f", "%2i", 1, {I(0)}, {'1'}, 3, "1f"},
        {__LINE__, "-0x1f", "%3i", 1, {I(0)}, {'1'}, 4, "1f"},
        {__LINE__, "-0x1f", "%2i", 1, {I(0)}, {'x'}, 3, "x1f"},
        {__LINE__, "0777", "%3o%d", 2, {I(077), I(7)}, {}, 5, ""},
        // A width that ends exactly at a sign, at the leading zero or at the
        // 'x': the read count after the field is the characters it took and
        // the lookahead.
        {__LINE__, "+5", "%1i", 0, {}, {'5'}, 2, "5"},
        {__LINE__, "0777", "%1o%n%d", 2, {I(0), I(2), I(777)}, {}, 5, ""},
        {__LINE__, "-0x1f", "%3x%n", 1, {I(0), I(4)}, {'1'}, 4, "1f"},
        {__LINE__, "-0x1f", "%4i%n%x", 2, {I(-1), I(5), I(0xf)}, {}, 6, ""},
        {__LINE__, "0x1f", "%2x%n%x", 2, {I(0), I(3), I(0x1f)}, {}, 5, ""},
        // Width 1 for every kind of field, one after another; %c reads the
        // character it hands back a second time.
        {__LINE__, "12345678", "%1d%1u%1o%1x%1i%1f%1s%1c", 8,
         {I(1), I(2), I(3), I(4), I(5), F(6.0f), S("7"), C("8")}, {'8'}, 10, ""},
        // Fields that are empty or a lone sign.
        {__LINE__, "+", "%d", 0, {}, {}, 2, ""},
        {__LINE__, "-x", "%x", 0, {}, {'x'}, 2, "x"},
        {__LINE__, "abc", "%d", 0, {}, {'a'}, 1, "abc"},
        {__LINE__, "8", "%o", 0, {}, {'8'}, 1, "8"},
        {__LINE__, "g", "%x", 0, {}, {'g'}, 1, "g"},
        {__LINE__, "\0"s, "%d", 0, {}, {0}, 1, "\0"s},
        {__LINE__, "7 x", "%d%d", 1, {I(7)}, {'x'}, 3, "x"},
        // 16-bit stores: 'h' without 'l'.
        {__LINE__, "70000", "%hd", 1, {H(4464)}, {}, 6, ""},
        {__LINE__, "70000", "%hhd", 1, {H(4464)}, {}, 6, ""},
        {__LINE__, "70000", "%hLd", 1, {H(4464)}, {}, 6, ""},
        {__LINE__, "70000", "%hld", 1, {I(70000)}, {}, 6, ""},
        {__LINE__, "-1", "%hu", 1, {H(-1)}, {}, 3, ""},
        {__LINE__, "ffff", "%hx", 1, {H(-1)}, {}, 5, ""},
        // Pointers: whole pointers where they are 64 bits, else 32 bits by
        // the integer rules, 'h' or not.
        {__LINE__, "0x7ffd1234", "%p", 1, {P(0x7ffd1234, 0x7ffd1234)}, {}, 11, ""},
        {__LINE__, "7ffd1234", "%hp", 1, {P(0x7ffd1234, 0x7ffd1234)}, {}, 9, ""},
        {__LINE__, "0x7ffe12345678", "%p", 1, {P(0x7ffe12345678, 0x7FFFFFFF)}, {}, 15, ""},
        {__LINE__, "ffffffffffffffff", "%p", 1, {P(UINT64_MAX, 0x7FFFFFFF)}, {}, 17, ""},
        {__LINE__, "10000000000000000", "%p", 1, {P(UINT64_MAX, 0x7FFFFFFF)}, {}, 18, ""},
        {__LINE__, "-1", "%p", 1, {P(UINT64_MAX, 0xFFFFFFFF)}, {}, 3, ""},
        // A null destination ends the call once the field is read.
        {__LINE__, "42 7", "%d %d", 0, {NUL}, {' '}, 3, " 7"},
        {__LINE__, "42", "%d", 0, {NUL}, {}, 3, ""},
        {__LINE__, "1 42 7", "%d%d%d", 1, {I(1), NUL}, {' '}, 5, " 7"},
        {__LINE__, "x", "%d", 0, {NUL}, {'x'}, 1, "x"},
        // A field stops after 199 characters; the rest is the next field.
        {__LINE__, std::string(199, '0') + "12", "%d%d", 2, {I(0), I(12)}, {}, 202, ""},
        {__LINE__, std::string(199, '0') + "12", "%250d%d", 2, {I(0), I(12)}, {}, 202, ""},
        {__LINE__, "-" + std::string(198, '0') + "12", "%d%d", 2, {I(0), I(12)}, {}, 202, ""},
        {__LINE__, "0x" + std::string(197, '0') + "a", "%x%x", 2, {I(0), I(10)}, {}, 201, ""},
        // Past the digits that cannot carry a magnitude beyond 64 bits, the
        // field goes on with the same value.
        {__LINE__, std::string(25, '0') + "42", "%d", 1, {I(42)}, {}, 28, ""},
        {__LINE__, std::string(19, '0') + "2147483648", "%d", 1, {I(INT32_MAX)}, {}, 30, ""},
        {__LINE__, "-" + std::string(18, '0') + "2147483647;", "%d", 1, {I(-INT32_MAX)}, {';'}, 30, ";"},
        {__LINE__, std::string(22, '0') + "17", "%o", 1, {I(15)}, {}, 25, ""},
        {__LINE__, std::string(20, '0') + "12345", "%22d%d", 2, {I(12), I(345)}, {}, 26, ""},
        // On a 32-bit host the digits that cannot carry a magnitude beyond
        // 32 bits (9 decimal, 8 hexadecimal, 10 octal) are summed apart from
        // the rest: values just past them, below the clamp, come out whole.
        {__LINE__, "1234567891", "%d", 1, {I(1234567891)}, {}, 11, ""},
        {__LINE__, "-1234567891;", "%d", 1, {I(-1234567891)}, {';'}, 12, ";"},
        {__LINE__, "12345678901", "%10d%d", 2, {I(1234567890), I(1)}, {}, 12, ""},
        {__LINE__, "1234567891", "%9d%d", 2, {I(123456789), I(1)}, {}, 11, ""},
        {__LINE__, "0x07abcdef1", "%x", 1, {I(0x7abcdef1)}, {}, 12, ""},
        {__LINE__, "07abcdef1", "%x", 1, {I(0x7abcdef1)}, {}, 10, ""},
        {__LINE__, "017777777776", "%o", 1, {I(017777777776)}, {}, 13, ""},
        {__LINE__, "017777777776", "%i", 1, {I(017777777776)}, {}, 13, ""},
        // A field that starts with a digit from '1' on stops at its width
        // on either side of those digits.
        {__LINE__, std::string(19, '1') + "2345", "%19d%d", 2, {I(INT32_MAX), I(2345)}, {}, 24, ""},
        {__LINE__, std::string(19, '1') + "2345", "%20d%d", 2, {I(INT32_MAX), I(345)}, {}, 24, ""},
        {__LINE__, std::string(19, '1') + "2345 6", "%25d%d", 2, {I(INT32_MAX), I(6)}, {}, 26, ""},
        // Sixteen hexadecimal digits fill 64 bits: a seventeenth goes on with
        // the same value, and a width stops the field on either side.
        {__LINE__, "0x0000000000000001f", "%x", 1, {I(0x1f)}, {}, 20, ""},
        {__LINE__, "00000000000000012", "%16x%x", 2, {I(1), I(2)}, {}, 18, ""},
        {__LINE__, "-00000000000000012", "%17x%x", 2, {I(-1), I(2)}, {}, 19, ""},
        {__LINE__, "fffffffffffffffff", "%x", 1, {I(INT32_MAX)}, {}, 18, ""},
        {__LINE__, "10000000000000000", "%x", 1, {I(INT32_MAX)}, {}, 18, ""},
        {__LINE__, "-10000000000000000", "%x", 1, {I(INT32_MIN)}, {}, 19, ""},
        // A sign counts against the width there too.
        {__LINE__, "-" + std::string(19, '1') + "2345", "%20d%d", 2, {I(INT32_MIN), I(2345)}, {}, 25, ""},
        {__LINE__, "-" + std::string(19, '1') + "2345", "%21d%d", 2, {I(INT32_MIN), I(345)}, {}, 25, ""},
        {__LINE__, "+" + std::string(19, '1') + "2345", "%22d%d", 2, {I(INT32_MAX), I(45)}, {}, 25, ""},
        {__LINE__, "-" + std::string(19, '1') + "2345 6", "%25d%d", 2, {I(INT32_MIN), I(6)}, {}, 27, ""},
    });
}

TEST(ScanFloats, Table)
{
    run_rows({
        {__LINE__, "1.5e3", "%f", 1, {F(1500.0f)}, {}, 6, ""},
        {__LINE__, "1.5e3", "%lf", 1, {D(1500.0)}, {}, 6, ""},
        {__LINE__, "1.5e3", "%Lf", 1, {D(1500.0)}, {}, 6, ""},
        {__LINE__, "2.5 -3E-1 +4 .5", "%e%E%g%G", 4, {F(2.5f), F(static_cast<float>(-0.3)), F(4.0f), F(0.5f)}, {}, 16, ""},
        {__LINE__, "0.1", "%f", 1, {F(static_cast<float>(0.1))}, {}, 4, ""},
        {__LINE__, "0.1", "%lf", 1, {D(0.1)}, {}, 4, ""},
        {__LINE__, "1.5E-2x", "%lf", 1, {D(0.015)}, {'x'}, 7, "x"},
        {__LINE__, "5.", "%lf", 1, {D(5.0)}, {}, 3, ""},
        {__LINE__, "1e", "%f", 0, {}, {}, 3, ""},
        {__LINE__, "1e+", "%f", 0, {}, {}, 4, ""},
        {__LINE__, "1e-x", "%f", 0, {}, {'x'}, 4, "x"},
        {__LINE__, "e5", "%f", 0, {}, {}, 3, ""},
        {__LINE__, ".", "%f", 0, {}, {}, 2, ""},
        {__LINE__, ".e5", "%f", 0, {}, {}, 4, ""},
        {__LINE__, "x", "%f", 0, {}, {'x'}, 1, "x"},
        {__LINE__, "-.5", "%lf", 1, {D(-0.5)}, {}, 4, ""},
        {__LINE__, "1.2.3", "%f%s", 2, {F(static_cast<float>(1.2)), S(".3")}, {}, 6, ""},
        {__LINE__, "1e+5x", "%f%c", 2, {F(1e5f), C("x")}, {'x'}, 7, ""},
        {__LINE__, "1e5e6", "%lf%s", 2, {D(1e5), S("e6")}, {}, 6, ""},
        // The read count after a field that ends at the end of the input,
        // at its width, or at a byte that does not belong.
        {__LINE__, "2.5", "%f%n", 1, {F(2.5f), I(3)}, {}, 4, ""},
        {__LINE__, "-12.5x", "%4f%n%s", 2, {F(-12.0f), I(5), S("5x")}, {}, 7, ""},
        {__LINE__, "1e-3 x", "%f%n", 1, {F(1e-3f), I(5)}, {' '}, 5, " x"},
        // A lone sign at the end of the input stores nothing and the walk
        // goes on; anywhere else it fails the call.
        {__LINE__, "-", "%f%n", 0, {I(1)}, {}, 2, ""},
        {__LINE__, "7 -", "%d%f", 1, {I(7)}, {}, 4, ""},
        {__LINE__, "-x", "%f", 0, {}, {'x'}, 2, "x"},
        {__LINE__, "-5", "%1f", 0, {}, {'5'}, 2, "5"},
        {__LINE__, "1.5e3", "%3f", 1, {F(1.5f)}, {'e'}, 4, "e3"},
        {__LINE__, "-1.5", "%2f", 1, {F(-1.0f)}, {'.'}, 3, ".5"},
        {__LINE__, "1e+5", "%3f", 0, {}, {'5'}, 4, "5"},
        {__LINE__, "1e5", "%2f", 0, {}, {'5'}, 3, "5"},
        {__LINE__, "1e+5x", "%4f", 1, {F(1e5f)}, {'x'}, 5, "x"},
        // A width that ends exactly at a point, at an exponent mark or at
        // the exponent's sign, with the read count after the field.
        {__LINE__, "1.5", "%2f%n%d", 2, {F(1.0f), I(3), I(5)}, {}, 4, ""},
        {__LINE__, "-1.5e3", "%4f%n%s", 2, {F(-1.5f), I(5), S("e3")}, {}, 7, ""},
        {__LINE__, "1e-5", "%3f%n", 0, {}, {'5'}, 4, "5"},
        // A field without a width stops at the end of its work area: 199
        // characters, a sign included.
        {__LINE__, "-" + std::string(198, '0') + "25", "%lf%d", 2, {D(-0.0), I(25)}, {}, 202, ""},
        {__LINE__, "-.5e1", "%3lf%s", 2, {D(-0.5), S("e1")}, {}, 6, ""},
        {__LINE__, "1e400 1e-400", "%lf%lf", 2, {D(std::numeric_limits<double>::infinity()), D(0.0)}, {}, 13, ""},
        {__LINE__, "-0", "%lf", 1, {D(-0.0)}, {}, 3, ""},
        {__LINE__, "1e40", "%f", 1, {F(std::numeric_limits<float>::infinity())}, {}, 5, ""},
        {__LINE__, "2.5", "%f", 0, {NUL}, {}, 4, ""},
        {__LINE__, "2.5 1", "%*f%d", 1, {I(1)}, {}, 6, ""},
        // The edges of the fields worked out without strtod: a mantissa up to
        // 2^53, up to 19 digits (20 can wrap 64 bits), a scale up to 22 either
        // way and an exponent of up to 9 digits. Just past each edge the one
        // rounding step would give another value, or the sum would have
        // wrapped to a small number, so a field let in there shows.
        {__LINE__, "9007199254740992e-22", "%lf", 1, {D(9007199254740992e-22)}, {}, 21, ""},
        {__LINE__, "9007199254740993e-22", "%lf", 1, {D(9007199254740993e-22)}, {}, 21, ""},
        {__LINE__, "-9007199254740993e1", "%lf", 1, {D(-9007199254740993e1)}, {}, 20, ""},
        {__LINE__, "0000000000000000125e-2", "%lf", 1, {D(1.25)}, {}, 23, ""},
        {__LINE__, "18446744073709551617", "%lf", 1, {D(18446744073709551617.0)}, {}, 21, ""},
        {__LINE__, "-1844674407370955161.7", "%lf", 1, {D(-1844674407370955161.7)}, {}, 23, ""},
        {__LINE__, "123e-22 -9007199254740991e22", "%lf%lf", 2, {D(123e-22), D(-9007199254740991e22)}, {}, 29, ""},
        {__LINE__, "3e23 1e-23 0.1e-22", "%lf%lf%lf", 3, {D(3e23), D(1e-23), D(1e-23)}, {}, 19, ""},
        {__LINE__, "-0.0 -0e-30 -0.0e999999999", "%lf%lf%lf", 3, {D(-0.0), D(-0.0), D(-0.0)}, {}, 27, ""},
        {__LINE__, "5e18446744073709551617 5e-18446744073709551617", "%lf%lf", 2,
         {D(std::numeric_limits<double>::infinity()), D(0.0)}, {}, 47, ""},
        {__LINE__, "1e4294967297 -1e-000000022", "%lf%lf", 2, {D(std::numeric_limits<double>::infinity()), D(-1e-22)}, {}, 27, ""},
        // A width that cuts the field cuts what is gathered with it.
        {__LINE__, "1.25e+123", "%7lf%d", 2, {D(12.5), I(23)}, {}, 10, ""},
        {__LINE__, "1e22", "%3lf", 1, {D(100.0)}, {'2'}, 4, "2"},
        // 199 characters at most; the rest is left for the next directive.
        {__LINE__, "1" + std::string(198, '0') + "5", "%lf%d", 2, {D(1e198), I(5)}, {}, 201, ""},
        {__LINE__, "0." + std::string(196, '0') + "125", "%lf%d", 2, {D(1e-197), I(25)}, {}, 202, ""},
    });
}

// Characters, words and the read count.
TEST(ScanText, Table)
{
    run_rows({
        {__LINE__, "xy", "%c%c", 2, {C("x"), C("y")}, {'x', 'y'}, 5, ""},
        {__LINE__, "abcd", "%3c", 1, {C("abc")}, {'a', 'd'}, 5, "d"},
        {__LINE__, "  x", "%c", 1, {C(" ")}, {' ', ' '}, 3, " x"},
        {__LINE__, "ab", "%5c", 1, {C("ab")}, {'a'}, 4, ""},
        {__LINE__, "", "%c", 0, {U}, {END}, 1, ""},
        {__LINE__, "a", "%c%c", 1, {C("a"), U}, {'a', END}, 3, ""},
        {__LINE__, "x", "%c", 0, {NUL}, {'x'}, 1, "x"},
        {__LINE__, "", "%c", 0, {NUL}, {END}, 1, ""},
        {__LINE__, "ab", "%*c%c", 1, {C("b")}, {'a', 'b'}, 5, ""},
        {__LINE__, "x\0y"s, "%c%c%c", 3, {C("x"), C("\0"s), C("y")}, {'x', 0, 'y'}, 7, ""},
        {__LINE__, "\xE9", "%c", 1, {C("\xE9")}, {0xE9}, 3, ""},
        {__LINE__, "\xE9", "%c", 1, {C("\xE9")}, {-23}, 3, "", SIGNED},
        {__LINE__, "abcd", "%2s%s", 2, {S("ab"), S("cd")}, {}, 5, ""},
        {__LINE__, "ab", "%1s%1s", 2, {S("a"), S("b")}, {}, 3, ""},
        {__LINE__, "abc", "%2s%n", 1, {S("ab"), I(3)}, {'c'}, 3, "c"},
        {__LINE__, "abc", "%*2s%n%s", 1, {I(3), S("c")}, {}, 4, ""},
        {__LINE__, "  hi there", "%s", 1, {S("hi")}, {' '}, 5, " there"},
        {__LINE__, "a\0b c"s, "%s", 1, {S("a\0b"s)}, {' '}, 4, " c"},
        {__LINE__, "hello", "%s", 0, {NUL}, {'h'}, 1, "hello"},
        {__LINE__, "", "%s", 0, {NUL}, {}, 1, ""},
        {__LINE__, "  ", "%s", 0, {U}, {}, 3, ""},
        {__LINE__, "one two", "%*s%s", 1, {S("two")}, {}, 8, ""},
        {__LINE__, "a\xFF", "%s%n", 1, {S("a\xFF"), I(2)}, {}, 3, ""},
        {__LINE__, "\xFF\xA0 b", "%s", 1, {S("\xFF\xA0")}, {' '}, 3, " b"},
        // The read count includes the lookahead and every re-read of 'c'.
        {__LINE__, "abc", "%*s%n", 0, {I(3)}, {}, 4, ""},
        {__LINE__, "abc def", "%*s%n", 0, {I(4)}, {' '}, 4, " def"},
        {__LINE__, "12 34", "%d%n", 1, {I(12), I(3)}, {' '}, 3, " 34"},
        {__LINE__, "ab", "%c%n", 1, {C("a"), I(3)}, {'a', 'b'}, 3, "b"},
        {__LINE__, "abc", "%c%c%n", 2, {C("a"), C("b"), I(5)}, {'a', 'b', 'c'}, 5, "c"},
        {__LINE__, "abc", "%*c%*2c%n", 0, {I(5)}, {'a', 'b'}, 6, ""},
        {__LINE__, "abc", "%n", 0, {I(1)}, {'a'}, 1, "abc"},
        {__LINE__, "abc", "%hn%ln", 0, {I(1), I(1)}, {'a'}, 1, "abc"},
        {__LINE__, "abc", "%*n", 0, {}, {'a'}, 1, "abc"},
        {__LINE__, "", "%n", 0, {I(0)}, {}, 1, ""},
        {__LINE__, "  7", " %n", 0, {I(3)}, {'7'}, 3, "7"},
        {__LINE__, "abc", "%n%c", 0, {NUL}, {'a'}, 1, "abc"},
        {__LINE__, "7", "%d%n", 1, {I(7), NUL}, {}, 2, ""},
    });
}

TEST(ScanSets, Table)
{
    run_rows({
        {__LINE__, "abc]", "%[a-c]", 1, {S("abc")}, {']'}, 4, "]"},
        {__LINE__, "abc", "%[^c]", 1, {S("ab")}, {'c'}, 3, "c"},
        {__LINE__, "a", "%[a]", 1, {S("a")}, {}, 2, ""},
        {__LINE__, "ab", "%1[a]", 1, {S("a")}, {'b'}, 2, "b"},
        {__LINE__, "abcdefg", "%5[a-z]", 1, {S("abcde")}, {'f'}, 6, "fg"},
        // A width that the field ends before, or exactly at the end of the
        // input.
        {__LINE__, "ab,c", "%5[a-z]", 1, {S("ab")}, {','}, 3, ",c"},
        {__LINE__, "abc", "%3[a-z]%n", 1, {S("abc"), I(3)}, {}, 4, ""},
        {__LINE__, "x", "%[a]", 0, {U}, {'x'}, 1, "x"},
        {__LINE__, "abc", "%[abc", 0, {U}, {'a'}, 1, "abc"},
        {__LINE__, "]abc", "%[]abc]", 0, {U}, {']'}, 1, "]abc"},
        {__LINE__, "a-b", "%[a-]", 1, {S("a-")}, {'b'}, 3, "b"},
        {__LINE__, "zzz", "%[z-a]", 1, {S("zzz")}, {}, 4, ""},
        {__LINE__, "-az", "%[-az]", 1, {S("-az")}, {}, 4, ""},
        {__LINE__, "bcd!", "%[a-c-e]", 1, {S("bcd")}, {'!'}, 4, "!"},
        {__LINE__, "-x.", "%[!--x]", 1, {S("-x")}, {'.'}, 3, "."},
        {__LINE__, "/a-b,", "%[a--b]", 1, {S("/a-b")}, {','}, 5, ","},
        {__LINE__, "[^]_a{", "%[A-z]", 1, {S("[^]_a")}, {'{'}, 6, "{"},
        {__LINE__, "ab c\n", "%[^]", 1, {S("ab c\n")}, {}, 6, ""},
        {__LINE__, "]x", "%[^]x]", 1, {S("]x")}, {}, 3, ""},
        {__LINE__, "  a", "%[ a]", 1, {S("  a")}, {}, 4, ""},
        {__LINE__, " a", "%[a]", 0, {U}, {' '}, 1, " a"},
        {__LINE__, "abba", "%[ab]%n", 1, {S("abba"), I(4)}, {}, 5, ""},
        {__LINE__, "ab1", "%*[a-z]%d", 1, {I(1)}, {}, 4, ""},
        {__LINE__, "abc", "%[a-c]", 0, {NUL}, {'a'}, 1, "abc"},
        {__LINE__, "", "%[a-c]", 0, {NUL}, {}, 1, ""},
        // At the end of the input the set's bytes are walked as directives.
        {__LINE__, "", "%[a]", -1, {U}, {}, 1, ""},
        {__LINE__, "", "%[a-c]%n", -1, {U}, {}, 1, ""},
        {__LINE__, "1", "%d%[%n]", 1, {I(1), U, I(1)}, {}, 2, ""},
        {__LINE__, "1", "%d%[x", 1, {I(1), U}, {}, 2, ""},
        // Every kind of step among the set's bytes: 'n' stores the count,
        // 'c' hands the end back and takes its destination, 's' and '['
        // take theirs, a '%%' fails the call (assigned count, not -1), a
        // literal byte takes the end-of-input exit, a null destination ends
        // the call, and a number, or a lone sign, goes on with nothing taken.
        {__LINE__, "", "%[%n%*c%s%%]", 0, {U, I(0), U}, {-1}, 1, ""},
        {__LINE__, "", "%[%n%cx]%n", -1, {U, I(0), U}, {-1}, 1, ""},
        {__LINE__, "", "%[%n%s%n]", 0, {U, I(0), NUL}, {}, 1, ""},
        {__LINE__, "", "%[%[%d%n]]%n", -1, {U, U, I(0)}, {}, 1, ""},
        {__LINE__, "-", "%f%n%[%x%n]", -1, {I(1), U, I(1)}, {}, 2, ""},
        {__LINE__, "ab", "%s%[%[x]%n", 1, {S("ab"), U, U}, {}, 3, ""},
        // A set without its ']' accepts nothing, a NUL byte from the stream
        // included, when the input has not ended.
        {__LINE__, "\0a"s, "%[", 0, {U}, {0}, 1, "\0a"s},
        {__LINE__, "\0a"s, "%[^", 0, {U}, {0}, 1, "\0a"s},
        {__LINE__, "b", "%*[^x", 0, {}, {'b'}, 1, "b"},
        {__LINE__, "b", "%[^x", 0, {NUL}, {'b'}, 1, "b"},
        // A NUL byte from the stream is in every set, negated ones included.
        {__LINE__, "a\0b"s, "%[a]", 1, {S("a\0"s)}, {'b'}, 3, "b"},
        {__LINE__, "a\0b"s, "%[^b]", 1, {S("a")}, {0}, 2, "\0b"s},
        {__LINE__, "\0x"s, "%[^x]", 0, {U}, {0}, 1, "\0x"s},
        // Ends compare as signed chars; a range over the NUL byte hides the
        // members added after it.
        {__LINE__, "\xF0\x01z", "%[\x80-\x02z]", 1, {S("\xF0")}, {0x01}, 2, "\x01z"},
        {__LINE__, "\xF0\x01z", "%[\x80-\x02z]", 1, {S("\xF0")}, {0x01}, 2, "\x01z", SIGNED},
        {__LINE__, "z\xF0\x01", "%[z\x80-\x02]", 1, {S("z\xF0")}, {0x01}, 3, "\x01"},
        {__LINE__, "\x7F\x80", "%[\x01-\xFF]", 0, {U}, {0x7F}, 1, "\x7F\x80"},
        {__LINE__, "\xFF\x01-", "%[\xFF-\x01]", 1, {S("\xFF")}, {0x01}, 2, "\x01-"},
        {__LINE__, "-", "%[\xFF-\x01]", 0, {U}, {'-'}, 1, "-"},
        {__LINE__, "\xE9\xE9x", "%[\xE9]", 1, {S("\xE9\xE9")}, {'x'}, 3, "x"},
        {__LINE__, "\xE9\xE9x", "%[\xE9]", 1, {S("\xE9\xE9")}, {'x'}, 3, "x", SIGNED},
        // A byte 0xFF is taken like any other; the end of the input after it
        // ends the field without another read.
        {__LINE__, "a\xFF", "%[^,]", 1, {S("a\xFF")}, {}, 3, ""},
        {__LINE__, "\xFF\xFF,", "%[^,]", 1, {S("\xFF\xFF")}, {','}, 3, ","},
        {__LINE__, "a\xFF", "%[a\xFF]%n", 1, {S("a\xFF"), I(2)}, {}, 3, ""},
        {__LINE__, "\x80\xFF", "%[\x80-\xFF]", 1, {S("\x80\xFF")}, {}, 3, ""},
        {__LINE__, "\x80\xFEz", "%[\x80-\xFF]", 1, {S("\x80\xFE")}, {'z'}, 3, "z", SIGNED},
        {__LINE__, "\xFF\xFF", "%[\xFF]", 1, {S("\xFF\xFF")}, {}, 3, ""},
        {__LINE__, "ab\xFF", "%[^\xFF]", 1, {S("ab")}, {0xFF}, 3, "\xFF"},
        {__LINE__, "ab", "%[^\xFF]", 1, {S("ab")}, {}, 3, ""},
        // One member or one range alone in the list.
        {__LINE__, "ab^c", "%[^^]", 1, {S("ab")}, {'^'}, 3, "^c"},
        {__LINE__, "--a", "%[-]", 1, {S("--")}, {'a'}, 3, "a"},
        {__LINE__, "-./0", "%[--/]", 1, {S("-./")}, {'0'}, 4, "0"},
        {__LINE__, "ab,c", "%[^,],%[^,]", 2, {S("ab"), S("c")}, {}, 5, ""},
        {__LINE__, "abc", "%[a-z", 0, {U}, {'a'}, 1, "abc"},
        {__LINE__, "abc", "%[a", 0, {U}, {'a'}, 1, "abc"},
    });
}

// A destination that holds exactly the field and its terminator, on the
// heap so that the sanitizer build sees any byte written past it.
TEST(ScanText, DestinationOfExactSize)
{
    struct ExactCase {
        const char *format;
        const char *stored;
    };
    for (const ExactCase &c : {ExactCase{"%5s", "abcde"}, ExactCase{"%5[a-z]", "abcde"},
                               ExactCase{"%8s", "abcdefgh"}, ExactCase{"%s", "abcdefgh"},
                               ExactCase{"%[a-h]", "abcdefgh"}, ExactCase{"%[^,]", "abcdefgh"}}) {
        SCOPED_TRACE(c.format);
        RecordingStream stream = recording_stream("abcdefgh");
        std::unique_ptr<char[]> destination(new char[std::strlen(c.stored) + 1]);
        EXPECT_EQ(scan_list(&stream, c.format, destination.get()), 1);
        EXPECT_STREQ(destination.get(), c.stored);
    }
}

// A format's multibyte characters are matched byte by byte where the
// current locale says they are characters.
TEST(ScanWalk, MultibyteCharacterInUtf8Locale)
{
    const char *previous = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "C.utf8"))
        GTEST_SKIP() << "no C.UTF-8 locale here";
    run_rows({
        {__LINE__, "\xC3\xA9!", "\xC3\xA9%c", 1, {C("!")}, {'!'}, 5, "", SIGNED},
        {__LINE__, "\xC3\xA9!", "\xC3\xA9%c", 0, {}, {0xC3}, 1, "\xC3\xA9!"},
        {__LINE__, "\xC3\xA8", "\xC3\xA9", 0, {}, {-88}, 2, "\xA8", SIGNED},
        {__LINE__, "\xC3", "\xC3\xA9", -1, {}, {}, 2, "", SIGNED},
    });
    std::setlocale(LC_CTYPE, saved.c_str());
}

} // namespace
