// Readers that return values outside their contract. A character is 0..255
// or a signed char value, and -1 is the end; a reader returning 1000,
// INT_MAX or INT_MIN is wrong, but the library must stay defined whatever it
// returns. Such a value is no digit, sign, point, prefix, exponent mark or
// white space: a call meets it as it meets '~', a character that is none of
// those, except that a field that stores it stores the byte it ends in, and
// what is handed back is the value itself. A scanset looks a character up
// by its byte, so there the value is met as that byte (INT_MIN as the NUL
// byte, which every set but a negated one holds). The same holds for -2, a
// signed char value in the contract. Run under the sanitizers, these rows
// also show that no field does arithmetic on such a value that overflows.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input/scan_rows.h"
#include "support/recording_stream.h"

namespace {

using namespace scan_test;

const int VALUES[] = {1000, -2, INT_MAX, INT_MIN};

// Where the value stands in a row's input, or where '~' stands for it.
constexpr char MARK = '~';

struct Seen {
    int result;
    std::string stored;  // every destination's bytes, one after the other
    std::vector<int> unreads;
    int reader_calls;
    int contract_violations;
};

// The row's input with `value` wherever MARK stands.
Seen scan_with(const std::string &input, int value, const char *format)
{
    RecordingStream stream;
    for (char ch : input)
        stream.values.push_back(ch == MARK ? value : static_cast<unsigned char>(ch));
    Destinations d;
    prepare(&d, {});
    Seen seen;
    seen.result = scan_into(&stream, format, &d);
    seen.stored.assign(reinterpret_cast<const char *>(d.bytes), sizeof d.bytes);
    seen.unreads = stream.unreader_calls;
    seen.reader_calls = stream.reader_calls;
    seen.contract_violations = stream.contract_violations;
    return seen;
}

struct HostileCase {
    int line;
    const char *input;
    const char *format;
    bool by_byte = false;  // the value is met as its byte, not as '~'
};

TEST(HostileReader, ValueOutsideTheContractIsMetAsAnOrdinaryCharacter)
{
    const HostileCase rows[] = {
        // Integers, where the value is the first character, ends the digits,
        // follows a sign or a prefix, or stands before a skip.
        {__LINE__, "~", "%d"},
        {__LINE__, "12~", "%d"},
        {__LINE__, "-~", "%d"},
        {__LINE__, "+~5", "%i"},
        {__LINE__, "7~", "%hd"},
        {__LINE__, "0~", "%i"},
        {__LINE__, "0x~", "%x"},
        {__LINE__, "f~", "%x"},
        {__LINE__, "~", "%x"},
        {__LINE__, "7~", "%o"},
        {__LINE__, "9~", "%u"},
        {__LINE__, "~", "%p"},
        {__LINE__, "~5", " %d"},
        {__LINE__, "12~", "%d%n"},
        {__LINE__, "12345678901234567890~", "%d"},
        {__LINE__, "~", "%*d%n"},
        {__LINE__, "1~", "%3d"},
        // Floating point, at each part of a number.
        {__LINE__, "~", "%f"},
        {__LINE__, "-~", "%f"},
        {__LINE__, "1.~", "%f"},
        {__LINE__, "25~", "%lf"},
        {__LINE__, "1e~", "%lf"},
        {__LINE__, "1e+~", "%lf"},
        {__LINE__, ".~", "%f"},
        {__LINE__, "~", "%*f%n"},
        // Text and literals.
        {__LINE__, "a~b", "%s"},
        {__LINE__, "~", "%c"},
        {__LINE__, "~~~", "%2c%c"},
        {__LINE__, "1~", "%[0-9]", true},
        {__LINE__, "~a", "%[^a]", true},
        {__LINE__, "~", "%[^~]", true},
        {__LINE__, "~1", "1%d"},
        {__LINE__, "~", "x"},
        {__LINE__, " ~", " %s"},
    };
    for (int value : VALUES)
        for (const HostileCase &row : rows) {
            SCOPED_TRACE("row at line " + std::to_string(row.line) + ", value " + std::to_string(value));
            const int stand_in = row.by_byte ? value & 0xFF : MARK;
            Seen hostile = scan_with(row.input, value, row.format);
            Seen ordinary = scan_with(row.input, stand_in, row.format);
            EXPECT_EQ(hostile.result, ordinary.result);
            EXPECT_EQ(hostile.reader_calls, ordinary.reader_calls);
            EXPECT_EQ(hostile.contract_violations, 0);
            std::string stored = ordinary.stored;
            for (char &ch : stored)
                if (ch == static_cast<char>(stand_in))
                    ch = static_cast<char>(value);
            EXPECT_EQ(hostile.stored, stored);
            std::vector<int> unreads = ordinary.unreads;
            for (int &ch : unreads)
                if (ch == stand_in)
                    ch = value;
            EXPECT_EQ(hostile.unreads, unreads);
        }
}

} // namespace
