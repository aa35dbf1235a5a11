// Numbers and texts far beyond everyday sizes: widths and precisions at and
// beyond INT_MAX, long precisions, scansets over every byte, fields of
// thousands of digits, a format of a megabyte.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input/scan_rows.h"
#include "output/print_call.h"
#include "support/recording_stream.h"

namespace {

using scan_test::scan_list;

constexpr int REFUSE_AT = 5000;

// A padding that would run to INT_MAX characters ends at the first refusal:
// the sink is called exactly REFUSE_AT + 1 times and saw only padding.
struct HugeCase {
    int line;
    const char *format;
    int star;       // argument for '*' (unused when the format has none)
    char padding;   // every character before the refusal
};

const HugeCase huge_cases[] = {
    {__LINE__, "%2147483647d", 0, ' '},
    {__LINE__, "%99999999999999999999d", 0, ' '},   // saturates at INT_MAX
    {__LINE__, "%02147483647d", 0, '0'},
    {__LINE__, "%.2147483647d", 0, '0'},
    {__LINE__, "%.99999999999999d", 0, '0'},
    {__LINE__, "%*d", INT_MAX, ' '},
    {__LINE__, "%2147483647s", 0, ' '},
    {__LINE__, "%2147483647c", 0, ' '},
    {__LINE__, "%2147483647p", 0, ' '},
};

TEST(Huge, WidthsAndPrecisionsEndAtTheFirstRefusal)
{
    for (const HugeCase &c : huge_cases) {
        SCOPED_TRACE(c.line);
        RecordingSink sink;
        sink.refuse_at = REFUSE_AT;
        const std::string format = c.format;
        int result = format.find('*') != std::string::npos ? print_variadic(&sink, c.format, c.star, 42)
                     : format.back() == 's'                  ? print_variadic(&sink, c.format, "x")
                     : format.back() == 'p'                  ? print_variadic(&sink, c.format, reinterpret_cast<void *>(0x42))
                                                             : print_variadic(&sink, c.format, 42);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(sink.chars.size(), static_cast<size_t>(REFUSE_AT + 1));
        EXPECT_FALSE(sink.called_after_refusal);
        EXPECT_EQ(recording_text(sink), std::string(REFUSE_AT, c.padding));
    }
}

// A '*' width of INT_MIN has no int magnitude: the field is left-justified
// with the largest width, so the number comes first and spaces follow.
TEST(Huge, StarWidthOfIntMinIsLeftJustified)
{
    RecordingSink sink;
    sink.refuse_at = REFUSE_AT;
    EXPECT_EQ(print_variadic(&sink, "%*d", INT_MIN, 42), -1);
    EXPECT_EQ(recording_text(sink), "42" + std::string(REFUSE_AT - 2, ' '));
}

TEST(Huge, PrecisionBeyondTheWorkArea)
{
    struct Row { int line; const char *format; int value; std::string bytes; };
    const Row rows[] = {
        {__LINE__, "%.600d", 42, std::string(598, '0') + "42"},
        {__LINE__, "%.600d", -42, "-" + std::string(598, '0') + "42"},
        {__LINE__, "%#.1000o", 8, std::string(998, '0') + "10"},
        {__LINE__, "%#.700x", 255, "0x" + std::string(698, '0') + "ff"},
        {__LINE__, "%700.600u", 7, std::string(100, ' ') + std::string(599, '0') + "7"},
        {__LINE__, "%-+700.600u|", 7, "+" + std::string(599, '0') + "7" + std::string(99, ' ') + "|"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        RecordingSink sink;
        EXPECT_EQ(print_variadic(&sink, row.format, row.value), static_cast<int>(row.bytes.size()));
        EXPECT_EQ(recording_text(sink), row.bytes);
    }
}

// Every refusal position inside a field longer than the work area ends the
// call there.
TEST(Huge, RefusalInsideLongPrecision)
{
    for (int k : {0, 1, 511, 512, 513, 599}) {
        SCOPED_TRACE(k);
        RecordingSink sink;
        sink.refuse_at = k;
        EXPECT_EQ(print_variadic(&sink, "%.600d", 42), -1);
        EXPECT_EQ(sink.chars.size(), static_cast<size_t>(k + 1));
        EXPECT_FALSE(sink.called_after_refusal);
    }
}

TEST(Huge, MegabyteOfLiteralText)
{
    std::string format;
    for (int i = 0; format.size() < (1u << 20); ++i)
        format.push_back(static_cast<char>(i % 251 + 1));
    RecordingSink sink;
    EXPECT_EQ(print_variadic(&sink, format.c_str()), static_cast<int>(format.size()));
    ASSERT_EQ(sink.chars.size(), format.size());
    EXPECT_EQ(recording_text(sink), format);
}

// Two ranges that hold every byte but NUL (compared as signed chars, 0x80 is
// the lowest): a set far beyond the 200-byte field area. A signed reader
// cannot hand over 0xFF, which it spells -1, the end of input.
TEST(Huge, ScansetOverEveryByte)
{
    for (ReaderKind kind : {ReaderKind::Unsigned, ReaderKind::Signed}) {
        SCOPED_TRACE(kind == ReaderKind::Signed ? "signed" : "unsigned");
        int last = kind == ReaderKind::Signed ? 0xFE : 0xFF;
        std::string bytes;
        for (int ch = 1; ch <= last; ++ch)
            bytes.push_back(static_cast<char>(ch));
        RecordingStream stream = recording_stream(bytes + std::string(1, '\0') + "tail", kind);
        std::vector<char> word(400, '#');
        int count = -1;
        // The NUL byte is a member of every set too, and so is taken; the
        // width stops the field after it.
        std::string format = "%" + std::to_string(last + 1) + "[\x01-\x7f\x80-\xff]%n";
        EXPECT_EQ(scan_list(&stream, format.c_str(), word.data(), &count), 1);
        EXPECT_EQ(std::string(word.data(), bytes.size()), bytes);
        EXPECT_EQ(word[last], '\0');
        EXPECT_EQ(word[last + 1], '\0');
        EXPECT_EQ(word[last + 2], '#');
        EXPECT_EQ(count, last + 2);
        EXPECT_EQ(recording_rest(stream), "tail");
        EXPECT_EQ(stream.contract_violations, 0);
    }
}

// A field of 10,000 digits ends after 199 characters; the value is clamped
// and the rest of the digits stay for the next directive.
TEST(Huge, TenThousandDigits)
{
    std::string digits(10000, '7');
    RecordingStream stream = recording_stream(digits + " 5");
    int first = 0, second = 0, count = 0;
    EXPECT_EQ(scan_list(&stream, "%d%n%d", &first, &count, &second), 2);
    EXPECT_EQ(first, INT_MAX);
    EXPECT_EQ(count, 200);   // 199 taken and one waiting
    EXPECT_EQ(second, INT_MAX);
    EXPECT_EQ(recording_rest(stream).size(), 10000u - 2 * 199 + 2);
    EXPECT_EQ(stream.contract_violations, 0);

    RecordingStream negative = recording_stream("-" + digits);
    int value = 0;
    EXPECT_EQ(scan_list(&negative, "%d", &value), 1);
    EXPECT_EQ(value, INT_MIN);

    std::string fraction = "0." + std::string(5000, '0') + "1";
    RecordingStream tiny = recording_stream(fraction);
    double real = -1;
    EXPECT_EQ(scan_list(&tiny, "%lf", &real), 1);
    EXPECT_EQ(real, 0.0);
}

} // namespace
