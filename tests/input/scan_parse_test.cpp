// The pieces of the input format language that the tool reuses: the
// specification parser, the conversion table and the scanset parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "input/scan_call.h"
#include "input/scan_format.h"

namespace {

struct SpecCase {
    int line;
    const char *text;  // what follows the '%'
    bool assign, short_length, long_length, long_double;
    int width;
    char conversion;
    int consumed;
};

const SpecCase spec_cases[] = {
    {__LINE__, "d", true, false, false, false, 0, 'd', 1},
    {__LINE__, "*d", false, false, false, false, 0, 'd', 2},
    {__LINE__, "12s", true, false, false, false, 12, 's', 3},
    {__LINE__, "0d", true, false, false, false, 0, 'd', 2},
    {__LINE__, "000d", true, false, false, false, 0, 'd', 4},
    {__LINE__, "2147483647c", true, false, false, false, 2147483647, 'c', 11},
    {__LINE__, "2147483648c", true, false, false, false, 0, 'c', 11},
    {__LINE__, "99999999999999999999999x", true, false, false, false, 0, 'x', 24},
    // Widths around 2^32, which 32 bits would wrap to 0 and 1, and ten
    // digits below and above INT_MAX.
    {__LINE__, "4294967296c", true, false, false, false, 0, 'c', 11},
    {__LINE__, "4294967297c", true, false, false, false, 0, 'c', 11},
    {__LINE__, "1000000000c", true, false, false, false, 1000000000, 'c', 11},
    {__LINE__, "0000000000012c", true, false, false, false, 12, 'c', 14},
    {__LINE__, "21474836470c", true, false, false, false, 0, 'c', 12},
    {__LINE__, "2147483647hc", true, true, false, false, 2147483647, 'c', 12},
    {__LINE__, "*3hd", false, true, false, false, 3, 'd', 4},
    {__LINE__, "lhLf", true, true, true, true, 0, 'f', 4},
    {__LINE__, "Lf", true, false, false, true, 0, 'f', 2},
    {__LINE__, "hhn", true, true, false, false, 0, 'n', 3},
    {__LINE__, "5[abc]", true, false, false, false, 5, '[', 2},
    {__LINE__, "%", true, false, false, false, 0, '%', 1},
    {__LINE__, "q", true, false, false, false, 0, 'q', 1},
    // '*' is taken first only; flags of the writer mean nothing here.
    {__LINE__, "3*d", true, false, false, false, 3, '*', 2},
    {__LINE__, "-5d", true, false, false, false, 0, '-', 1},
    // The format ends inside the specification: the position stays on NUL.
    {__LINE__, "", true, false, false, false, 0, '\0', 0},
    {__LINE__, "*12hl", false, true, true, false, 12, '\0', 5},
};

TEST(ScanSpecParser, Table)
{
    for (const SpecCase &c : spec_cases) {
        SCOPED_TRACE(c.line);
        ScanSpec spec;
        std::memset(&spec, 0x5A, sizeof spec);
        const char *end = ansi_parse_scan_spec(c.text, &spec);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(spec.assign, c.assign);
        EXPECT_EQ(spec.short_length, c.short_length);
        EXPECT_EQ(spec.long_length, c.long_length);
        EXPECT_EQ(spec.long_double, c.long_double);
        EXPECT_EQ(spec.width, c.width);
        EXPECT_EQ(spec.conversion, static_cast<unsigned char>(c.conversion));
    }
}

TEST(ScanSpecParser, ConversionTable)
{
    using tarv::detail::SCAN_BARE_INTEGER;
    using tarv::detail::SCAN_BARE_NONE;
    using tarv::detail::SCAN_BARE_WORD;
    using tarv::detail::SCAN_BARE_FLOAT;
    using tarv::detail::ScanBareKind;
    using tarv::detail::SCAN_SIGNED;
    using tarv::detail::SCAN_SKIPS_SPACE;
    using tarv::detail::SCAN_STORES_POINTER;
    using tarv::detail::SCAN_TAKES_AT_END;
    using tarv::detail::ScanBase;
    constexpr unsigned SKIP = SCAN_SKIPS_SPACE;
    constexpr unsigned AT_END = SCAN_TAKES_AT_END;
    constexpr ScanBase NONE = ScanBase::FROM_PREFIX;
    struct Row { char conversion; ScanConversionKind kind; ScanBase base; unsigned flags; ScanBareKind bare; };
    const Row rows[] = {
        {'d', CONVERT_INTEGER, ScanBase::DECIMAL, SKIP | SCAN_SIGNED, SCAN_BARE_INTEGER},
        {'u', CONVERT_INTEGER, ScanBase::DECIMAL, SKIP, SCAN_BARE_INTEGER},
        {'i', CONVERT_INTEGER, ScanBase::FROM_PREFIX, SKIP | SCAN_SIGNED, SCAN_BARE_INTEGER},
        {'o', CONVERT_INTEGER, ScanBase::OCTAL, SKIP, SCAN_BARE_INTEGER},
        {'x', CONVERT_INTEGER, ScanBase::HEXADECIMAL, SKIP, SCAN_BARE_INTEGER},
        {'X', CONVERT_INTEGER, ScanBase::HEXADECIMAL, SKIP, SCAN_BARE_INTEGER},
        // A pointer's store depends on the host: never run bare.
        {'p', CONVERT_INTEGER, ScanBase::HEXADECIMAL, SKIP | SCAN_STORES_POINTER, SCAN_BARE_NONE},
        {'e', CONVERT_FLOAT, NONE, SKIP, SCAN_BARE_FLOAT},
        {'E', CONVERT_FLOAT, NONE, SKIP, SCAN_BARE_FLOAT},
        {'f', CONVERT_FLOAT, NONE, SKIP, SCAN_BARE_FLOAT},
        {'g', CONVERT_FLOAT, NONE, SKIP, SCAN_BARE_FLOAT},
        {'G', CONVERT_FLOAT, NONE, SKIP, SCAN_BARE_FLOAT},
        // 'c', '[' and 'n' take the input as it stands; they and 's' still
        // take their destination once the input has ended.
        {'c', CONVERT_CHARS, NONE, AT_END, SCAN_BARE_NONE},
        {'s', CONVERT_WORD, NONE, SKIP | AT_END, SCAN_BARE_WORD},
        {'[', CONVERT_SET, NONE, AT_END, SCAN_BARE_NONE},
        {'n', CONVERT_COUNT, NONE, AT_END, SCAN_BARE_NONE},
        {'%', CONVERT_PERCENT, NONE, SKIP, SCAN_BARE_NONE},
    };
    int known = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.conversion);
        ScanConversion conversion = ansi_scan_conversion(static_cast<unsigned char>(row.conversion));
        EXPECT_EQ(conversion.kind, row.kind);
        if (row.kind == CONVERT_INTEGER)
            EXPECT_EQ(conversion.base, row.base);
        EXPECT_EQ(conversion.flags, row.flags);
        EXPECT_EQ(conversion.bare, row.bare);
    }
    for (int byte = 0; byte < 256; ++byte) {
        ScanConversion conversion = ansi_scan_conversion(static_cast<unsigned char>(byte));
        known += conversion.kind != CONVERT_IGNORED;
        // An ignored byte still skips white space, and is never bare.
        if (conversion.kind == CONVERT_IGNORED) {
            EXPECT_EQ(conversion.flags, SKIP) << byte;
            EXPECT_EQ(conversion.bare, SCAN_BARE_NONE) << byte;
        }
    }
    // Everything else ('F', 'a', 'S', 'C', 'Z', ...) is ignored.
    EXPECT_EQ(known, static_cast<int>(std::size(rows)));
}

struct SetCase {
    int line;
    const char *text;    // what follows the '['
    int consumed;        // -1: the format ends before the set does
    bool negated;
    std::string members; // every byte accepted, in ascending order (NUL first when accepted)
};

std::string every_byte_but(const std::string &excluded)
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        if (excluded.find(static_cast<char>(byte)) == std::string::npos)
            bytes.push_back(static_cast<char>(byte));
    return bytes;
}

std::string byte_range(int first, int last)
{
    std::string bytes;
    for (int byte = first; byte <= last; ++byte)
        bytes.push_back(static_cast<char>(byte));
    return bytes;
}

using namespace std::string_literals;

const SetCase set_cases[] = {
    {__LINE__, "abc]", 4, false, "\0abc"s},
    {__LINE__, "a-c]x", 4, false, "\0abc"s},
    {__LINE__, "]", 1, false, "\0"s},
    {__LINE__, "^]", 2, true, every_byte_but("\0"s)},
    {__LINE__, "^abc]", 5, true, every_byte_but("\0abc"s)},
    {__LINE__, "]a]", 1, false, "\0"s},
    {__LINE__, "a-]", 3, false, "\0-a"s},
    {__LINE__, "-a]", 3, false, "\0-a"s},
    {__LINE__, "z-a]", 4, false, "\0-az"s},
    {__LINE__, "a-a]", 4, false, "\0a"s},
    {__LINE__, "a-b]", 4, false, "\0ab"s},
    {__LINE__, "a-c-e]", 6, false, "\0abcde"s},
    {__LINE__, "A-z]", 4, false, "\0"s + byte_range('A', 'z')},
    // The upper end of a range is an ordinary member, a '-' too.
    {__LINE__, "!--x]", 5, false, "\0"s + byte_range('!', '-') + "x"},
    {__LINE__, "!---]", 5, false, "\0"s + byte_range('!', '-')},
    {__LINE__, "^-]", 3, true, every_byte_but("\0-"s)},
    // One member or one range, alone in the list.
    {__LINE__, ",]x", 2, false, "\0,"s},
    {__LINE__, "^,]x", 3, true, every_byte_but("\0,"s)},
    {__LINE__, "^^]", 3, true, every_byte_but("\0^"s)},
    {__LINE__, "-]", 2, false, "\0-"s},
    {__LINE__, "^a-z]", 5, true, every_byte_but("\0"s + byte_range('a', 'z'))},
    {__LINE__, "--/]", 4, false, "\0-./"s},
    {__LINE__, "\x01-\x7F]", 4, false, byte_range(0, 0x7F)},
    {__LINE__, "\xFF]", 2, false, "\0\xFF"s},
    {__LINE__, "^\xFF]", 3, true, every_byte_but("\0\xFF"s)},
    {__LINE__, "\x81-\x80]", 4, false, "\0-\x80\x81"s},
    {__LINE__, "a", -1, false, ""},
    {__LINE__, "^a", -1, true, ""},
    {__LINE__, "a-z", -1, false, ""},
    {__LINE__, "a-z-", -1, false, ""},
    {__LINE__, "abc", -1, false, ""},
    {__LINE__, "^", -1, true, ""},
    {__LINE__, "", -1, false, ""},
    {__LINE__, "a-", -1, false, ""},
    // Ends compare as signed chars: 0x80 is the lowest byte and 0x7F the
    // highest, and a range over the NUL byte hides what follows it.
    {__LINE__, "\x80-\xFF]", 4, false, "\0"s + byte_range(0x80, 0xFF)},
    {__LINE__, "\x01-\xFF]", 4, false, "\0\x01-\xFF"s},
    {__LINE__, "\xF0-\x05]", 4, false, "\0"s + byte_range(0xF0, 0xFF)},
    {__LINE__, "x\xF0-\x05y]", 6, false, "\0x"s + byte_range(0xF0, 0xFF)},
    {__LINE__, "^\xF0-\x05y]", 6, true, every_byte_but("\0"s + byte_range(0xF0, 0xFF))},
    // A set of every byte, far beyond the 199 members the work area holds.
    {__LINE__, "\x80-\x7F]", 4, false, "\0"s + byte_range(0x80, 0xFF)},
    {__LINE__, "\x01-\x7F\x80-\xFF]", 7, false, byte_range(0, 0xFF)},
};

TEST(ScanSetParser, Table)
{
    for (const SetCase &c : set_cases) {
        SCOPED_TRACE(c.line);
        ScanSet set;
        std::memset(&set, 0x5A, sizeof set);
        const char *end = ansi_parse_scanset(c.text, &set);
        if (c.consumed < 0) {
            EXPECT_EQ(end, nullptr);
            continue;
        }
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(set.negated, c.negated);
        std::string accepted;
        for (int byte = 0; byte < 256; ++byte)
            if (ansi_set_accepts(set, static_cast<unsigned char>(byte)))
                accepted.push_back(static_cast<char>(byte));
        EXPECT_EQ(accepted, c.members);
    }
}

// The table answers as a byte search in the member list would, for every
// byte, on sets built from every pair of range ends around the NUL byte,
// with members around the range and with the range alone.
TEST(ScanSetParser, AgreesWithByteSearch)
{
    const int ends[] = {0x01, 0x02, 0x30, 0x7E, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    for (bool alone : {false, true})
        for (int low : ends)
        for (int high : ends) {
            const char range[] = {static_cast<char>(low), '-', static_cast<char>(high), '\0'};
            const std::string format = alone ? range + "]"s : "q"s + range + "r]";
            SCOPED_TRACE(format);
            // The member list as written out in order, cut at its first NUL.
            std::string list = alone ? "" : "q";
            if (static_cast<signed char>(low) <= static_cast<signed char>(high)) {
                list.push_back(static_cast<char>(low));
                for (int v = static_cast<signed char>(low) + 1; v < static_cast<signed char>(high); ++v)
                    list.push_back(static_cast<char>(v));
                list.push_back(static_cast<char>(high));
            } else {
                list += std::string{static_cast<char>(low), '-', static_cast<char>(high)};
            }
            if (!alone)
                list.push_back('r');
            ScanSet set;
            ASSERT_EQ(ansi_parse_scanset(format.c_str(), &set), format.c_str() + format.size());
            for (int byte = 0; byte < 256; ++byte)
                EXPECT_EQ(ansi_set_accepts(set, static_cast<unsigned char>(byte)), std::strchr(list.c_str(), byte) != nullptr) << "byte " << byte;
        }
}

// A list of one member, plain and negated, for every byte that can be one.
TEST(ScanSetParser, OneMember)
{
    for (int member = 1; member < 256; ++member) {
        if (member == ']')
            continue;
        for (bool negated : {false, true}) {
            if (member == '^' && !negated)
                continue;  // a leading '^' negates the set
            std::string format = negated ? "^" : "";
            format += static_cast<char>(member);
            format += "]-x]";
            SCOPED_TRACE(format);
            ScanSet set;
            std::memset(&set, 0x5A, sizeof set);
            ASSERT_EQ(ansi_parse_scanset(format.c_str(), &set), format.c_str() + format.size() - 3);
            EXPECT_EQ(set.negated, negated);
            for (int byte = 0; byte < 256; ++byte)
                EXPECT_EQ(ansi_set_accepts(set, static_cast<unsigned char>(byte)), (byte == 0 || byte == member) != negated) << "byte " << byte;
        }
    }
}

struct DecimalCase {
    int line;
    const char *field;
    bool converts;
    double value;
};

const DecimalCase decimal_cases[] = {
    {__LINE__, "1.5", true, 1.5},
    {__LINE__, "-.5", true, -0.5},
    {__LINE__, "5.", true, 5.0},
    {__LINE__, "1e5", true, 1e5},
    {__LINE__, "1.25e-3", true, 1.25e-3},
    {__LINE__, ".", false, 0},
    {__LINE__, "-.", false, 0},
    {__LINE__, ".e5", false, 0},
    {__LINE__, "e5", false, 0},
    {__LINE__, "+", false, 0},
};

TEST(DecimalConversion, Table)
{
    for (const DecimalCase &c : decimal_cases) {
        SCOPED_TRACE(c.line);
        double value = -123;
        EXPECT_EQ(ansi_convert_decimal(c.field, static_cast<int>(std::strlen(c.field)), &value), c.converts);
        if (c.converts)
            EXPECT_EQ(value, c.value);
    }
}

} // namespace

namespace {

using tarv::detail::ansi_every_destination;
using tarv::detail::ansi_walk_destinations;
using tarv::detail::ScanFormatBytes;
using tarv::detail::ScanStepKind;

// The steps of a format, one letter each: L literal run (with its bytes), S
// white space, M multibyte character, C conversion (with its byte), E end,
// U unfinished specification. A set's bytes follow its C[ in brackets, or
// "(open" for a set without its ']', which ends the walk.
std::string steps_of(const char *format, bool utf8_pairs)
{
    // A stand-in locale: a byte of 0xC0 and above starts a two-byte
    // character when a byte follows it; 0xA0 is white space.
    struct PairBytes {
        bool pairs;
        int multibyte_length(const char *p) const
        {
            return pairs && static_cast<unsigned char>(*p) >= 0xC0 && p[1] != '\0' ? 2 : 0;
        }
        bool is_space(unsigned char byte) const { return byte == 0xA0; }
    };
    PairBytes bytes{utf8_pairs};
    std::string text;
    ScanSet set;
    for (const char *p = format;;) {
        ScanStep step = ansi_read_scan_step(p, bytes, &set);
        switch (step.kind) {
        case SCAN_STEP_END: return text + "E";
        case SCAN_STEP_UNFINISHED: return text + "U";
        case SCAN_STEP_LITERAL: text += "L(" + std::string(step.start, step.next) + ")"; break;
        case SCAN_STEP_SPACE: text += "S"; break;
        case SCAN_STEP_MULTIBYTE: text += "M" + std::to_string(step.next - step.start); break;
        case SCAN_STEP_CONVERSION:
            text += "C" + std::string(1, static_cast<char>(step.spec.conversion));
            if (step.spec.conversion != '[')
                break;
            EXPECT_EQ(step.set, &set);
            if (!step.next)
                return text + "(open:" + set.members + ")";
            text += "(" + std::string(set.members, step.next - 1) + ")";
            break;
        }
        p = step.next;
    }
}

struct StepCase {
    int line;
    const char *format;
    bool pairs;
    const char *steps;
};

const StepCase step_cases[] = {
    {__LINE__, "", false, "E"},
    {__LINE__, "ab c\t%d%%x", false, "L(ab)SL(c)SCdC%L(x)E"},
    {__LINE__, "x%5.2d", false, "L(x)C.L(2d)E"},
    {__LINE__, "%*12hlc", false, "CcE"},
    {__LINE__, "ab%", false, "L(ab)U"},
    {__LINE__, "%12l", false, "U"},
    // A set's step ends after its ']', with the set read; the set keeps
    // where its bytes start.
    {__LINE__, "%[a-z]x", false, "C[(a-z)L(x)E"},
    // A ']' closes a set as its first byte too.
    {__LINE__, "%5[]a]%[^]]%d", false, "C[()L(a])C[(^)L(])CdE"},
    {__LINE__, "%*[a-z", false, "C[(open:a-z)"},
    {__LINE__, "%[", false, "C[(open:)"},
    // Bytes of 0x80 and above: multibyte characters where the locale says,
    // white space where it says, plain literal bytes otherwise.
    {__LINE__, "a\xC3\xA9" "b", true, "L(a)M2L(b)E"},
    {__LINE__, "a\xC3\xA9" "b", false, "L(a\xC3\xA9" "b)E"},
    {__LINE__, "\xC3%d", true, "M2L(d)E"},
    {__LINE__, "\xC3", true, "L(\xC3)E"},
    {__LINE__, "a\xA0" "b\x80", true, "L(a)SL(b\x80)E"},
};

TEST(ScanSteps, Table)
{
    for (const StepCase &c : step_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(steps_of(c.format, c.pairs), c.steps);
    }
}

// The destinations of one walk, as "conversion byte" per destination.
std::string walk_of(const char *format, int end_at)
{
    std::string text;
    ansi_walk_destinations(format, ScanFormatBytes{}, end_at, [&](int i, const ScanStep &step) {
        EXPECT_EQ(i, static_cast<int>(text.size()));
        text += static_cast<char>(step.spec.conversion);
        return true;
    });
    return text;
}

struct WalkCase {
    int line;
    const char *format;
    int end_at;
    const char *destinations;
};

const WalkCase walk_cases[] = {
    {__LINE__, "%d %s %*d %% %q %n", -1, "dsn"},
    // From the conversion that meets the end: numbers take nothing, text
    // and counts still take theirs, a literal ends the call.
    {__LINE__, "%d%s%c%n%d", 0, "scn"},
    {__LINE__, "%d%s x%n", 1, "ds"},
    {__LINE__, "%d%d%n", 1, "dn"},
    {__LINE__, "%d%%%n", 1, "d"},
    // The directives before that conversion matched while input remained.
    {__LINE__, "ab%n", 0, "n"},
    {__LINE__, "%dx%n", 1, "dn"},
    {__LINE__, "%d %n%d%n", 1, "dnn"},
    {__LINE__, "%d %n%d%n", 2, "dnn"},
    // A set met at the end walks its own bytes as directives.
    {__LINE__, "%[%n%n]%n", -1, "[n"},
    {__LINE__, "%[%n%n]%n", 0, "[nn"},
    {__LINE__, "%d%[%n]", 1, "d[n"},
    {__LINE__, "%*[%[%n]]", 0, "[n"},
    {__LINE__, "%[^%n]", 0, "["},
    // An unclosed set fails the plain walk but not the walk at the end.
    {__LINE__, "%[%n", -1, "["},
    {__LINE__, "%[%n", 0, "[n"},
};

TEST(ScanDestinations, Walks)
{
    for (const WalkCase &c : walk_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(walk_of(c.format, c.end_at), c.destinations);
    }
}

TEST(ScanDestinations, EveryWalk)
{
    // Per destination, the conversions that may take it.
    auto every = [](const char *format, int limit, std::vector<std::string> *takers) {
        return ansi_every_destination(format, ScanFormatBytes{}, limit, [&](int first, int last, const ScanStep &step) {
            EXPECT_LE(first, last);
            for (int i = first; i <= last; ++i) {
                if (static_cast<size_t>(i) >= takers->size())
                    takers->resize(static_cast<size_t>(i) + 1);
                std::string &t = (*takers)[static_cast<size_t>(i)];
                char c = static_cast<char>(step.spec.conversion);
                if (t.find(c) == std::string::npos) {
                    t += c;
                    std::sort(t.begin(), t.end());
                }
            }
        });
    };
    std::vector<std::string> takers;
    EXPECT_EQ(every("%hd%d%n", 8, &takers), 3);
    EXPECT_EQ(takers, (std::vector<std::string>{"dn", "dn", "n"}));
    takers.clear();
    // A long run of conversions that take nothing is walked once per call
    // that could differ, not once per conversion.
    std::string quiet = "%d%d";
    for (int i = 0; i < 20000; ++i)
        quiet += "%*d";
    EXPECT_EQ(every((quiet + "%c").c_str(), 8, &takers), 3);
    EXPECT_EQ(takers, (std::vector<std::string>{"cd", "cd", "c"}));
    takers.clear();
    // A count after numbers may take the destination of any of them; a
    // literal breaks the run, a count before the numbers takes its own.
    EXPECT_EQ(every("%n%d%*d%d%c%n x%d%n", 16, &takers), 7);
    EXPECT_EQ(takers, (std::vector<std::string>{"n", "cd", "cdn", "cn", "n", "dn", "n"}));
    takers.clear();
    // Every conversion a number, then a count: one pass, however long.
    std::string numbers;
    for (int i = 0; i < 50000; ++i)
        numbers += "%d";
    EXPECT_EQ(every((numbers + "%n").c_str(), 60000, &takers), 50001);
    EXPECT_EQ(takers.front(), "dn");
    EXPECT_EQ(takers.back(), "n");
    takers.clear();
    std::string set33 = "%[";
    for (int i = 0; i < 33; ++i)
        set33 += "%n";
    set33 += "]";
    EXPECT_EQ(every(set33.c_str(), 64, &takers), 34);
    EXPECT_EQ(takers.front(), "[");
    EXPECT_EQ(takers.back(), "n");
    takers.clear();
    EXPECT_EQ(every(set33.c_str(), 33, &takers), -1);
}

// The reading runs while compiling, as the C++ checks need it.
constexpr int most_destinations(const char *format)
{
    return ansi_every_destination(format, ScanFormatBytes{}, 64, [](int, int, const ScanStep &) {});
}
static_assert(most_destinations("%d%[%n%n]") == 4);
static_assert(most_destinations("%1000000s") == 1);
constexpr int width_of(const char *text)
{
    ScanSpec spec{};
    ansi_parse_scan_spec(text, &spec);
    return spec.width;
}
static_assert(width_of("1000000s") == 1000000);
static_assert(width_of("2147483648s") == 0);

} // namespace
