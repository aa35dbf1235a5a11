// The writer's internal pieces: the specification parser shared with the
// tool, the dispatch table, the formatter slots, the echo formatter and the
// block writer.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "output/integer_conversions.h"
#include "output/output_sink.h"
#include "support/recording_stream.h"

namespace {

TEST(SpecParser, FieldsAndEndPosition)
{
    struct Row {
        int line;
        const char *text;  // what follows the '%'
        uint32_t flags;
        char pad;
        int32_t width;
        int32_t precision;
        bool width_star, precision_star;
        char conversion;
        int consumed;
    };
    const Row rows[] = {
        {__LINE__, "d", 0, ' ', 0, -1, false, false, 'd', 1},
        {__LINE__, "5dx", 0, ' ', 5, -1, false, false, 'd', 2},
        {__LINE__, "-+ #0d", SPEC_LEFT | SPEC_PLUS | SPEC_SPACE | SPEC_ALT, ' ', 0, -1, false, false, 'd', 6},
        {__LINE__, "0+x", SPEC_PLUS, '0', 0, -1, false, false, 'x', 3},
        {__LINE__, "00012d", 0, '0', 12, -1, false, false, 'd', 6},
        {__LINE__, "0-d", SPEC_LEFT, ' ', 0, -1, false, false, 'd', 3},
        {__LINE__, "*.*ld", SPEC_LONG, ' ', 0, -1, true, true, 'd', 5},
        {__LINE__, "0*d", 0, '0', 0, -1, true, false, 'd', 3},
        {__LINE__, "5.d", 0, ' ', 5, -1, false, false, 'd', 3},
        {__LINE__, ".0d", 0, ' ', 0, 0, false, false, 'd', 3},
        {__LINE__, ".007d", 0, ' ', 0, 7, false, false, 'd', 5},
        {__LINE__, "hlLhq", SPEC_SHORT | SPEC_LONG | SPEC_LONG_DOUBLE, ' ', 0, -1, false, false, 'q', 5},
        {__LINE__, "99999999999d", 0, ' ', INT_MAX, -1, false, false, 'd', 12},
        {__LINE__, "2147483647.2147483648d", 0, ' ', INT_MAX, INT_MAX, false, false, 'd', 22},
        {__LINE__, "2147483646.214748364d", 0, ' ', INT_MAX - 1, 214748364, false, false, 'd', 21},
        // Values that a 32-bit count would wrap to small ones.
        {__LINE__, "4294967297.4294967306d", 0, ' ', INT_MAX, INT_MAX, false, false, 'd', 22},
        {__LINE__, "21474836470d", 0, ' ', INT_MAX, -1, false, false, 'd', 12},
        // Around the nine digits that are added up without a saturation
        // test: the tenth is the first that could pass INT_MAX.
        {__LINE__, "999999999.1000000000d", 0, ' ', 999999999, 1000000000, false, false, 'd', 21},
        {__LINE__, "9999999999.00000000000000123d", 0, ' ', INT_MAX, 123, false, false, 'd', 29},
        {__LINE__, "2147483648.2147483647d", 0, ' ', INT_MAX, INT_MAX, false, false, 'd', 22},
        {__LINE__, "%", 0, ' ', 0, -1, false, false, '%', 1},
        {__LINE__, "5\xB2", 0, ' ', 5, -1, false, false, '\xB2', 2},
        // The format ends inside the specification: stop at the NUL.
        {__LINE__, "", 0, ' ', 0, -1, false, false, '\0', 0},
        {__LINE__, "-5", SPEC_LEFT, ' ', 5, -1, false, false, '\0', 2},
        {__LINE__, "3.*h", SPEC_SHORT, ' ', 3, -1, false, true, '\0', 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.text);
        ParsedSpec parsed;
        // The parsed record must not depend on what was in it before.
        std::memset(&parsed, 0xA5, sizeof parsed);
        const char *end = ansi_parse_spec(row.text, &parsed);
        EXPECT_EQ(end - row.text, row.consumed);
        EXPECT_EQ(parsed.spec.flags, row.flags);
        EXPECT_EQ(parsed.spec.pad, row.pad);
        EXPECT_EQ(parsed.spec.width, row.width);
        EXPECT_EQ(parsed.spec.precision, row.precision);
        EXPECT_EQ(parsed.width_from_argument, row.width_star);
        EXPECT_EQ(parsed.precision_from_argument, row.precision_star);
        EXPECT_EQ(parsed.spec.conversion, row.conversion);
    }
}

TEST(SpecParser, StarArguments)
{
    struct Row {
        int line;
        int width_argument, precision_argument;
        uint32_t flags;
        int32_t width, precision;
    };
    const Row rows[] = {
        {__LINE__, 5, 3, 0, 5, 3},
        {__LINE__, 0, 0, 0, 0, 0},
        {__LINE__, -5, -3, SPEC_LEFT, 5, -1},
        {__LINE__, INT_MIN, INT_MIN, SPEC_LEFT, INT_MAX, -1},
        {__LINE__, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        ParsedSpec parsed;
        ansi_parse_spec("0*.*d", &parsed);
        ansi_apply_width_argument(&parsed.spec, row.width_argument);
        ansi_apply_precision_argument(&parsed.spec, row.precision_argument);
        EXPECT_EQ(parsed.spec.flags, row.flags);
        EXPECT_EQ(parsed.spec.width, row.width);
        EXPECT_EQ(parsed.spec.precision, row.precision);
        EXPECT_EQ(parsed.spec.pad, '0');  // a negative width leaves the pad alone
    }
}

TEST(ConversionDispatch, KindsAndSlots)
{
    struct Row {
        char conversion;
        PrintKind kind;
    };
    const Row rows[] = {
        {'d', PRINT_SIGNED}, {'i', PRINT_SIGNED}, {'u', PRINT_UNSIGNED},
        {'Z', PRINT_UNSIGNED_Z}, {'o', PRINT_OCTAL}, {'x', PRINT_HEX_LOWER},
        {'X', PRINT_HEX_UPPER}, {'p', PRINT_POINTER}, {'c', PRINT_CHAR},
        {'s', PRINT_STRING}, {'n', PRINT_COUNT},
        {'e', PRINT_FLOATING_POINT}, {'E', PRINT_FLOATING_POINT},
        {'f', PRINT_FLOATING_POINT}, {'g', PRINT_FLOATING_POINT},
        {'G', PRINT_FLOATING_POINT},
        {'F', PRINT_ECHO}, {'a', PRINT_ECHO}, {'%', PRINT_ECHO},
        {'\0', PRINT_ECHO}, {'\xE9', PRINT_ECHO}, {'D', PRINT_ECHO},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ansi_print_kind(row.conversion), row.kind) << "conversion " << int(row.conversion);
    int recognised = 0;
    for (int byte = 0; byte < 256; ++byte)
        recognised += ansi_print_kind(static_cast<char>(byte)) != PRINT_ECHO;
    EXPECT_EQ(recognised, 16);

    EXPECT_EQ(ansi_formatter_slots[SLOT_FLOATING_POINT], nullptr);
    EXPECT_EQ(ansi_formatter_slots[SLOT_DEFAULT], &ansi_echo_spec);
}

int echo(RecordingSink *sink, const ConversionSpec &spec, int *next_argument, ...)
{
    va_list ap;
    va_start(ap, next_argument);
    int result = ansi_echo_spec(recording_put, sink, &spec, &ap);
    // The echo takes nothing from the list.
    *next_argument = va_arg(ap, int);
    va_end(ap);
    return result;
}

// What each row of the conversion table says about its conversion: which
// are laid out as integer fields, and which the writer converts bare.
TEST(ConversionDispatch, PropertiesOfEachConversion)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const PrintConversion &conversion = OUTPUT_CONVERSIONS.row[byte];
        const bool integer = byte != 0 && std::strchr("diuZoxXp", byte) != nullptr;
        EXPECT_EQ((conversion.integer & INTEGER_FIELD) != 0, integer);
        EXPECT_EQ(conversion.integer != 0, integer);
        EXPECT_EQ(conversion.bare, integer ? BARE_INTEGER : byte == 's' ? BARE_STRING : BARE_PARSED);
    }
}

// Each integer conversion's base, prefix and bits, which are all the writer
// knows of it.
TEST(ConversionDispatch, IntegerRows)
{
    constexpr PrintBase DECIMAL = PrintBase::DECIMAL;
    constexpr PrintBase HEX = PrintBase::HEXADECIMAL;
    constexpr PrintPrefix NONE = PrintPrefix::NONE;
    constexpr PrintPrefix WITH_ALT = PrintPrefix::WITH_ALT;
    struct Row {
        char conversion;
        PrintArgument argument;
        PrintBase base;
        PrintPrefix prefix;
        unsigned bits;
    };
    const Row rows[] = {
        {'d', ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_SIGNED},
        {'i', ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_SIGNED},
        {'u', ARGUMENT_INTEGER, DECIMAL, NONE, 0},
        {'Z', ARGUMENT_INTEGER, DECIMAL, NONE, INTEGER_IGNORES_LONG},
        {'o', ARGUMENT_INTEGER, PrintBase::OCTAL, WITH_ALT, 0},
        {'x', ARGUMENT_INTEGER, HEX, WITH_ALT, 0},
        {'X', ARGUMENT_INTEGER, HEX, WITH_ALT, INTEGER_UPPER},
        {'p', ARGUMENT_POINTER, HEX, PrintPrefix::ALWAYS, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.conversion);
        const PrintConversion &conversion = OUTPUT_CONVERSIONS.row[static_cast<unsigned char>(row.conversion)];
        EXPECT_EQ(conversion.argument, row.argument);
        EXPECT_TRUE(ansi_integer_base(conversion) == row.base);
        EXPECT_TRUE(ansi_integer_prefix(conversion) == row.prefix);
        EXPECT_EQ(conversion.integer & (INTEGER_SIGNED | INTEGER_UPPER | INTEGER_IGNORES_LONG), row.bits);
        EXPECT_EQ(conversion.integer, ansi_integer_form(row.base, row.prefix, row.bits));
    }
}

TEST(EchoSpec, WritesTheSpecificationInItsFixedOrder)
{
    struct Row {
        int line;
        ConversionSpec spec;
        std::vector<int> values;
    };
    const uint32_t ALL = SPEC_ALT | SPEC_PLUS | SPEC_SPACE | SPEC_LEFT | SPEC_LONG | SPEC_SHORT | SPEC_LONG_DOUBLE;
    const Row rows[] = {
        {__LINE__, {-1, 0, 'k', 0, ' '}, {'%', 'k'}},
        {__LINE__, {-1, 0, 'k', ALL, '0'}, {'%', '#', '+', '-', '0', 'k'}},
        {__LINE__, {-1, 0, 'k', SPEC_SPACE, ' '}, {'%', ' ', 'k'}},
        {__LINE__, {3, 8, 'k', SPEC_LEFT, ' '}, {'%', '-', '8', '.', '3', 'k'}},
        {__LINE__, {0, 5, 'q', SPEC_ALT | SPEC_PLUS, ' '}, {'%', '#', '+', '5', '.', 'q'}},
        {__LINE__, {INT_MAX, INT_MAX, 'k', 0, ' '},
         {'%', '2', '1', '4', '7', '4', '8', '3', '6', '4', '7', '.', '2', '1', '4', '7', '4', '8', '3', '6', '4', '7', 'k'}},
        {__LINE__, {-1, 10, '%', 0, ' '}, {'%', '1', '0', '%'}},
        {__LINE__, {-1, 0, '\xE9', 0, ' '}, {'%', -23}},
        // No conversion byte: the format ended inside the specification.
        {__LINE__, {-1, 7, '\0', SPEC_LEFT, ' '}, {'%', '-', '7'}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        RecordingSink sink;
        int next = 0;
        EXPECT_EQ(echo(&sink, row.spec, &next, 4242, 7), static_cast<int>(row.values.size()));
        EXPECT_EQ(sink.chars, row.values);
        EXPECT_EQ(next, 4242);
    }
}

TEST(EchoSpec, RefusalAtEachPosition)
{
    const ConversionSpec spec{12, 345, 'k', SPEC_ALT | SPEC_SPACE | SPEC_LEFT, '0'};
    const int length = 11;  // %# -0345.12k
    for (int k = 0; k < length; ++k) {
        RecordingSink sink;
        sink.refuse_at = k;
        int next = 0;
        EXPECT_EQ(echo(&sink, spec, &next, 1), -1);
        EXPECT_EQ(sink.chars.size(), static_cast<size_t>(k + 1));
    }
}

TEST(BlockWriter, WritesSizeTimesCountBytesAsUnsigned)
{
    const unsigned char bytes[] = {0x00, 0x41, 0xE9, 0xFF, 0x80, 0x7F};
    struct Row {
        int line;
        uint32_t size, count;
        int result;
        std::vector<int> values;
    };
    const Row rows[] = {
        {__LINE__, 1, 6, 6, {0, 0x41, 233, 255, 128, 127}},
        {__LINE__, 2, 3, 3, {0, 0x41, 233, 255, 128, 127}},
        {__LINE__, 3, 1, 1, {0, 0x41, 233}},
        {__LINE__, 0, 5, 5, {}},
        {__LINE__, 4, 0, 0, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        RecordingSink sink;
        EXPECT_EQ(ansi_fwrite(bytes, row.size, row.count, &sink, recording_put), row.result);
        EXPECT_EQ(sink.chars, row.values);
    }
}

TEST(BlockWriter, ProductIsTakenIn32Bits)
{
    // 0x10000 * 0x10001 is 0x1'0001'0000: 65536 bytes once it wraps.
    std::vector<unsigned char> bytes(65536, 'z');
    RecordingSink sink;
    EXPECT_EQ(ansi_fwrite(bytes.data(), 0x10000, 0x10001, &sink, recording_put), 0x10001);
    EXPECT_EQ(sink.chars.size(), 65536u);
}

TEST(BlockWriter, StopsAtTheFirstRefusal)
{
    const char text[] = "abcdefghij";
    for (int k = 0; k < 10; ++k) {
        RecordingSink sink;
        sink.refuse_at = k;
        EXPECT_EQ(ansi_fwrite(text, 1, 10, &sink, recording_put), -1);
        EXPECT_EQ(sink.chars.size(), static_cast<size_t>(k + 1));
        EXPECT_FALSE(sink.called_after_refusal);
    }
    RecordingSink accepting;
    accepting.accept_value = -2;
    EXPECT_EQ(ansi_fwrite(text, 1, 10, &accepting, recording_put), 10);
}

// The writer's block writer hands its first bytes over by the bits of the
// length and the rest in whole rounds: every length up to several rounds,
// each byte as 0 to 255 in order, the count, and a refusal at every
// position ending it there.
TEST(BlockWriter, EveryLengthAndEveryRefusal)
{
    unsigned char text[80];
    for (int i = 0; i < 80; ++i)
        text[i] = static_cast<unsigned char>(i % 2 ? 0x80 + i : 'A' + i % 26);
    const char *bytes = reinterpret_cast<const char *>(text);
    for (size_t length = 0; length <= 80; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        RecordingSink sink;
        OutputSink out{recording_put, &sink, 7};
        EXPECT_TRUE(ansi_put_block(&out, bytes, length));
        EXPECT_EQ(sink.chars, std::vector<int>(text, text + length));
        EXPECT_EQ(out.count, static_cast<int64_t>(7 + length));
        for (size_t k = 0; k < length; ++k) {
            RecordingSink refusing;
            refusing.refuse_at = static_cast<int>(k);
            OutputSink refused{recording_put, &refusing, 0};
            EXPECT_FALSE(ansi_put_block(&refused, bytes, length)) << "refused at " << k;
            EXPECT_EQ(refusing.chars, std::vector<int>(text, text + k + 1)) << "refused at " << k;
            EXPECT_FALSE(refusing.called_after_refusal) << "refused at " << k;
        }
    }
}

// One step as a row: its kind, its length in the format and the arguments
// it takes, in order.
struct StepRow {
    OutputStepKind kind;
    int length;
    std::vector<PrintArgument> arguments;
    bool operator==(const StepRow &) const = default;
};

std::vector<StepRow> read_steps(const char *format)
{
    std::vector<StepRow> steps;
    EXPECT_TRUE(ansi_walk_output_format(format, [&](const OutputStep &step, const char *start) {
        PrintArgument arguments[3];
        int count = ansi_step_arguments(step, arguments);
        steps.push_back({step.kind, static_cast<int>(step.end - start), {arguments, arguments + count}});
        return true;
    }));
    EXPECT_EQ(ansi_read_output_step(format + std::strlen(format)).kind, OUTPUT_STEP_END);
    return steps;
}

TEST(FormatSteps, StepsAndTheArgumentsTheyTake)
{
    struct Row {
        int line;
        const char *format;
        std::vector<StepRow> steps;
    };
    const Row rows[] = {
        {__LINE__, "", {}},
        {__LINE__, "ab%d", {{OUTPUT_STEP_LITERAL, 2, {}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}}},
        {__LINE__, "%%x%%", {{OUTPUT_STEP_PERCENT, 2, {}}, {OUTPUT_STEP_LITERAL, 1, {}}, {OUTPUT_STEP_PERCENT, 2, {}}}},
        {__LINE__, "%i%u%Z%o%x%X",
         {{OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}},
          {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}},
          {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}}},
        {__LINE__, "%-*.*s|",
         {{OUTPUT_STEP_CONVERSION, 6, {ARGUMENT_WIDTH, ARGUMENT_PRECISION, ARGUMENT_STRING}}, {OUTPUT_STEP_LITERAL, 1, {}}}},
        {__LINE__, "%.*c%0*p", {{OUTPUT_STEP_CONVERSION, 4, {ARGUMENT_PRECISION, ARGUMENT_CHARACTER}},
                                {OUTPUT_STEP_CONVERSION, 4, {ARGUMENT_WIDTH, ARGUMENT_POINTER}}}},
        // 'n' stores 16 bits only for an 'h' without an 'l'.
        {__LINE__, "%hn%hln%lhn%Ln%n",
         {{OUTPUT_STEP_CONVERSION, 3, {ARGUMENT_SHORT_COUNT}}, {OUTPUT_STEP_CONVERSION, 4, {ARGUMENT_COUNT}},
          {OUTPUT_STEP_CONVERSION, 4, {ARGUMENT_COUNT}}, {OUTPUT_STEP_CONVERSION, 3, {ARGUMENT_COUNT}},
          {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_COUNT}}}},
        // Floating-point and echoed conversions take nothing but their stars.
        {__LINE__, "%5.2f%q%*k",
         {{OUTPUT_STEP_CONVERSION, 5, {}}, {OUTPUT_STEP_CONVERSION, 2, {}}, {OUTPUT_STEP_CONVERSION, 3, {ARGUMENT_WIDTH}}}},
        // A run stops at the next '%' after its first byte, and a format
        // that ends inside a specification ends the step at the NUL.
        {__LINE__, "%5%abc%-5", {{OUTPUT_STEP_CONVERSION, 3, {}}, {OUTPUT_STEP_LITERAL, 3, {}}, {OUTPUT_STEP_CONVERSION, 3, {}}}},
        {__LINE__, "%*", {{OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_WIDTH}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        EXPECT_EQ(read_steps(row.format), row.steps);
    }
}

// A '%' and one byte: the reading yields a bare %d or %s as such, with the
// very specification and row that reading the text in full gives, and
// every other byte as a parsed specification.
TEST(FormatSteps, BareConversionsCarryTheParsedSpecification)
{
    int bare_integers = 0;
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char format[] = {'%', static_cast<char>(byte), 'z', '\0'};
        const OutputStep step = ansi_read_output_step(format);
        const PrintConversion &row = OUTPUT_CONVERSIONS.row[byte];
        if (byte == '%') {
            EXPECT_EQ(step.kind, OUTPUT_STEP_PERCENT);
            continue;
        }
        ASSERT_EQ(step.kind, OUTPUT_STEP_CONVERSION);
        EXPECT_EQ(step.bare, row.bare);
        bare_integers += step.bare == BARE_INTEGER;
        if (step.bare == BARE_PARSED)
            continue;
        ParsedSpec parsed{};
        EXPECT_EQ(step.end, ansi_parse_spec(format + 1, &parsed));
        EXPECT_EQ(step.end, format + 2);
        EXPECT_EQ(step.parsed.spec.conversion, parsed.spec.conversion);
        EXPECT_EQ(step.parsed.spec.flags, parsed.spec.flags);
        EXPECT_EQ(step.parsed.spec.width, parsed.spec.width);
        EXPECT_EQ(step.parsed.spec.precision, parsed.spec.precision);
        EXPECT_EQ(step.parsed.spec.pad, parsed.spec.pad);
        EXPECT_FALSE(step.parsed.width_from_argument);
        EXPECT_FALSE(step.parsed.precision_from_argument);
        EXPECT_EQ(step.row.kind, row.kind);
        EXPECT_EQ(step.row.argument, row.argument);
    }
    EXPECT_EQ(bare_integers, 8);
    // Anything between the '%' and the byte makes the specification a
    // parsed one.
    for (const char *format : {"%5d", "%-s", "%hd", "%.s", "%*d", "%#x", "%0p"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(ansi_read_output_step(format).bare, BARE_PARSED);
    }
}

TEST(FormatSteps, HighBytesInTheCLocale)
{
    // A high byte is a character of its own where the run-time's C locale
    // says so (Windows), one step each; elsewhere it is no character and
    // starts a literal run, which goes on over the next high byte.
    const std::vector<StepRow> single_bytes = {
        {OUTPUT_STEP_MULTIBYTE, 1, {}}, {OUTPUT_STEP_MULTIBYTE, 1, {}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}};
    const std::vector<StepRow> no_characters = {{OUTPUT_STEP_LITERAL, 2, {}}, {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}};
    bool characters = std::mblen("\xC3", 1) == 1;
    EXPECT_EQ(read_steps("\xC3\xA9%d"), characters ? single_bytes : no_characters);
}

TEST(FormatSteps, MultibyteCharactersFollowTheLocaleAtRunTime)
{
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no UTF-8 locale";
    // A character is one step; a byte that starts none begins a literal run.
    std::vector<StepRow> steps = read_steps("\xC3\xA9\xC3\xA9%d\xA9x");
    std::setlocale(LC_ALL, "C");
    const std::vector<StepRow> expected = {{OUTPUT_STEP_MULTIBYTE, 2, {}}, {OUTPUT_STEP_MULTIBYTE, 2, {}},
                                           {OUTPUT_STEP_CONVERSION, 2, {ARGUMENT_INTEGER}}, {OUTPUT_STEP_LITERAL, 2, {}}};
    EXPECT_EQ(steps, expected);
}

// While compiling there is no locale: no byte starts a multibyte character.
constexpr const char HIGH_BYTES[] = "\xC3\xA9xyzabcdefghij%d";
static_assert(ansi_read_output_step(HIGH_BYTES).kind == OUTPUT_STEP_LITERAL);
static_assert(ansi_read_output_step(HIGH_BYTES).end == HIGH_BYTES + 15);
static_assert(ansi_read_output_step(HIGH_BYTES + 15).kind == OUTPUT_STEP_CONVERSION);

TEST(FormatSteps, LiteralRunEnds)
{
    struct Row {
        int line;
        const char *text;
        int length;
    };
    const Row rows[] = {
        {__LINE__, "a", 1},
        {__LINE__, "a%d", 1},
        {__LINE__, "abcdefgh%", 8},
        {__LINE__, "abcdefghi%", 9},
        {__LINE__, "abcdefghijklmnopqrstuvwxyz", 26},
        {__LINE__, "abcdefghijklmnopqrstuvwxyz%%", 26},
        // The search starts after the first byte of the run.
        {__LINE__, "%abc%", 4},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ansi_literal_run_end(row.text) - row.text, row.length) << "row at line " << row.line;
}

// The search past the first bytes may look at a word at a time: every
// placement of the run against a word boundary, every length up to several
// words, both stops, and bytes beside the stops that a word test could take
// for one ('%' - 1, '%' + 1, 0x01, 0x80, '%' | 0x80, 0xFF, 0x7F).
TEST(FormatSteps, LiteralRunEndsAtEveryPlacement)
{
    const unsigned char near_stops[] = {'a', 0x24, 0x26, 0x01, 0x80, 0xA5, 0xFF, 0x7F};
    constexpr int kinds = sizeof near_stops;
    alignas(16) char text[80];
    for (char stop : {'%', '\0'})
        for (int start = 0; start < 8; ++start)
            for (int length = 1; length <= 48; ++length)
                for (int shift = 0; shift < kinds; ++shift) {
                    for (int i = 0; i < length; ++i)
                        text[start + i] = static_cast<char>(near_stops[(i + shift) % kinds]);
                    text[start + length] = stop;
                    // A '%' after the stop, and the NUL that ends the text.
                    text[start + length + 1] = '%';
                    text[start + length + 2] = '\0';
                    EXPECT_EQ(ansi_literal_run_end(text + start) - (text + start), length)
                        << "stop " << int(stop) << ", start " << start << ", length " << length << ", shift "
                        << shift;
                }
}

// Decimal digits come from one fixed-point multiplication per length, whose
// error grows with the value: it is widest at the top of each length, and a
// dropped bit matters most at its bottom. Both ends of every length in
// full, every value below 10^6, and a stride through all 32-bit values,
// converted in line and by the call, against digits taken by division.
TEST(DecimalDigits, EveryLengthAtBothEnds)
{
    int failures = 0;
    const auto check = [&](uint32_t value) {
        char expected[16];
        char *const expected_end = expected + sizeof expected;
        char *expected_first = expected_end;
        for (uint32_t rest = value; rest != 0; rest /= 10)
            *--expected_first = static_cast<char>('0' + rest % 10);
        const std::string digits(expected_first, expected_end);
        for (bool in_line : {true, false}) {
            char area[16];
            char *const end = area + sizeof area;
            char *const first = decimal_digits(end, value, in_line);
            if (std::string(first, end) != digits && ++failures <= 10)
                ADD_FAILURE() << value << (in_line ? " in line: " : " called: ") << std::string(first, end);
        }
    };
    for (uint32_t value = 0; value < 1000000; ++value)
        check(value);
    uint64_t power = 1000000;
    for (int digits = 7; digits <= 10; ++digits, power *= 10) {
        const uint64_t top = digits == 10 ? uint64_t(UINT32_MAX) + 1 : power * 10;
        for (uint64_t value = power; value < power + 200000; ++value)
            check(static_cast<uint32_t>(value));
        for (uint64_t value = top - 200000; value < top; ++value)
            check(static_cast<uint32_t>(value));
    }
    for (uint64_t value = 1; value <= UINT32_MAX; value += 65521)
        check(static_cast<uint32_t>(value));
    EXPECT_EQ(failures, 0);
}

} // namespace
