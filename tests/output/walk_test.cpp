// The writer's walk: literal text, the '%%' escape, multibyte characters,
// specification parsing as seen in the output, the echo of unknown
// conversions, the empty floating-point slot, and refusals by the sink.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <string>

#include "output/print_call.h"

namespace {

const char RUN_20[] = "abcdefghijklmnopqrst";
const char RUN_21[] = "abcdefghijklmnopqrstu";

TEST(OutputWalk, LiteralsEscapesAndSpecifications)
{
    const PrintCase rows[] = {
        {__LINE__, "", {}, "", 0},
        {__LINE__, "a%%b", {}, "a%b", 3},
        {__LINE__, "%%%d", {5}, "%5", 2},
        {__LINE__, "%%%%", {}, "%%", 2},
        {__LINE__, "x=%5d", {42}, "x=   42", 7},
        {__LINE__, "abcdefghijklmnopqrst%d!", {7}, std::string(RUN_20) + "7!", 22},
        {__LINE__, "abcdefghijklmnopqrstu%d!", {7}, std::string(RUN_21) + "7!", 23},
        {__LINE__, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         {}, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 52},
        {__LINE__, "%d%d%d", {1, 22, 333}, "122333", 6},
        // '.' without digits is no precision at all, not precision 0.
        {__LINE__, "%.d", {0}, "0", 1},
        {__LINE__, "%5.d", {0}, "    0", 5},
        {__LINE__, "%-05d|", {42}, "42   |", 6},
        {__LINE__, "%0-5d|", {42}, "42   |", 6},
        // A negative '*' width turns left on; the pad stays '0', but a
        // left-justified number is padded with spaces.
        {__LINE__, "%0*d|", {-5, 42}, "42   |", 6},
        {__LINE__, "%*d", {5, 42}, "   42", 5},
        {__LINE__, "%-*d|", {-3, 7}, "7  |", 4},
        {__LINE__, "%.*d", {3, 7}, "007", 3},
        {__LINE__, "%.*d", {-1, 0}, "0", 1},
        {__LINE__, "%.*d", {0, 0}, "", 0},
        {__LINE__, "%*.*d", {5, 3, 7}, "  007", 5},
        {__LINE__, "%+-+--##  0d|", {3}, "+3|", 3},
        {__LINE__, "%007d", {-3}, "-000003", 7},
    };
    check_rows(rows, std::size(rows));
}

TEST(OutputWalk, UnknownConversionsAreEchoed)
{
    const PrintCase rows[] = {
        {__LINE__, "%5%", {}, "%5%", 3},
        {__LINE__, "%-%", {}, "%-%", 3},
        {__LINE__, "%5%%d", {3}, "%5%3", 4},
        {__LINE__, "%a%d", {5}, "%a5", 3},
        {__LINE__, "%-08.3k", {}, "%-8.3k", 6},
        {__LINE__, "%+#5.0q", {}, "%#+5.q", 6},
        {__LINE__, "% +q", {}, "%+q", 3},
        {__LINE__, "% q", {}, "% q", 3},
        {__LINE__, "%lq", {}, "%q", 2},
        {__LINE__, "%hhLlk", {}, "%k", 2},
        {__LINE__, "%0*k%d", {-5, 9}, "%-05k9", 6},
        {__LINE__, "%*.*k", {12, 34}, "%12.34k", 7},
        {__LINE__, "%.*k", {-2}, "%k", 2},
        {__LINE__, "%.q", {}, "%q", 2},
        {__LINE__, "%.0q", {}, "%.q", 3},
        {__LINE__, "%F", {}, "%F", 2},
        {__LINE__, "%D", {}, "%D", 2},
        // Widths and precisions beyond int stay at INT_MAX.
        {__LINE__, "%99999999999q", {}, "%2147483647q", 12},
        {__LINE__, "%2147483648q", {}, "%2147483647q", 12},
        {__LINE__, "%2147483647q", {}, "%2147483647q", 12},
        {__LINE__, "%214748364q", {}, "%214748364q", 11},
        {__LINE__, "%.99999999999q", {}, "%.2147483647q", 13},
        {__LINE__, "%*q", {INT_MIN}, "%-2147483647q", 13},
        {__LINE__, "%.*q", {INT_MIN}, "%q", 2},
        // A format that ends inside a specification: what was read comes
        // back, no NUL is handed over, and the walk stops.
        {__LINE__, "ab%", {}, "ab%", 3},
        {__LINE__, "ab%-05.3l", {}, "ab%-5.3", 7},
        {__LINE__, "%*", {7}, "%7", 2},
        {__LINE__, "x%#", {}, "x%#", 3},
        {__LINE__, "%.", {}, "%", 1},
        {__LINE__, "%.*", {4}, "%.4", 3},
    };
    check_rows(rows, std::size(rows));
}

TEST(OutputWalk, FloatingPointConversionsWriteNothingAndTakeNothing)
{
    const PrintCase rows[] = {
        {__LINE__, "%f|%d", {7}, "|7", 2},
        {__LINE__, "%e%E%g%G%Lf%-+#012.4f|%d", {9}, "|9", 2},
        {__LINE__, "%5f", {}, "", 0},
        // '*' arguments of such a specification are still taken.
        {__LINE__, "%*.*f%d", {1, 2, 3}, "3", 1},
    };
    check_rows(rows, std::size(rows));
}

#if defined(__i386__)
// On the 32-bit target a double fills two argument slots: %f leaves it in
// the list, and %d takes its low half, which is 0 for 1.5.
TEST(OutputWalk, FloatingPointLeavesTheDoubleForTheNextConversion)
{
    RecordingSink sink;
    EXPECT_EQ(print_variadic(&sink, "%f|%d", 1.5, 7), 2);
    EXPECT_EQ(sink.chars, (std::vector<int>{'|', '0'}));
}
#endif

// Format bytes, string bytes and the echoed conversion byte go over as
// signed char values; the block writer (runs of more than 20 bytes) hands
// over 0 to 255. In the "C" locale no byte starts a multibyte character.
TEST(OutputWalk, HighFormatBytesInTheCLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::string run_21 = std::string(19, 'x') + "\xE9\xFF";
    std::string run_20 = std::string(18, 'x') + "\xE9\xFF";
    std::vector<int> run_21_values(19, 'x');
    run_21_values.insert(run_21_values.end(), {233, 255});
    struct Row {
        int line;
        std::string format;
        Args args;
        std::vector<int> values;
        int result;
    };
    const Row rows[] = {
        {__LINE__, "\xE9", {}, {-23}, 1},
        {__LINE__, "x\xE9%d", {5}, {'x', -23, '5'}, 3},
        {__LINE__, "\xFF\xFF", {}, {-1, -1}, 2},
        {__LINE__, run_20, {}, signed_values(run_20), 20},
        {__LINE__, run_21, {}, run_21_values, 21},
        {__LINE__, "%\xE9", {}, {'%', -23}, 2},
        {__LINE__, "%-5\xE9", {}, {'%', '-', '5', -23}, 4},
        // 0xB2 is no digit, whatever a locale may think of it.
        {__LINE__, "%5\xB2", {}, {'%', '5', -78}, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        RecordingSink sink;
        EXPECT_EQ(print_args(&sink, row.format.c_str(), row.args), row.result);
        EXPECT_EQ(sink.chars, row.values);
    }
}

// Only a return of exactly -1 is a refusal; -1 as a character is fine.
TEST(OutputWalk, SinkResultsOtherThanMinusOneAccept)
{
    for (int accept_value : {-2, 0, 1, 255, INT_MIN}) {
        SCOPED_TRACE(accept_value);
        RecordingSink sink;
        sink.accept_value = accept_value;
        EXPECT_EQ(print_variadic(&sink, "\xFF%c%s%5d|abcdefghijklmnopqrstuvwxyz", 0xFF, "\xFF", 1), 35);
        ASSERT_EQ(sink.chars.size(), 35u);
        EXPECT_EQ(sink.chars[0], -1);
        EXPECT_EQ(sink.chars[1], 255);
        EXPECT_EQ(sink.chars[2], -1);
    }
}

struct LocaleGuard {
    std::string saved;
    LocaleGuard() : saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
};

bool set_utf8_locale()
{
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr)
            return true;
    return false;
}

// Under UTF-8 the multibyte step writes whole characters byte by byte. A
// byte that starts no valid character begins a literal run, and a lead byte
// inside a run is not looked at: the '%' after it still starts a conversion.
TEST(OutputWalk, MultibyteCharactersUnderUtf8)
{
    LocaleGuard guard;
    if (!set_utf8_locale())
        GTEST_SKIP() << "no UTF-8 locale";
    std::string eacute_then_20 = std::string("\xC3\xA9") + RUN_20;
    std::string twelve_eacutes;
    for (int i = 0; i < 12; ++i)
        twelve_eacutes += "\xC3\xA9";
    struct Row {
        int line;
        std::string format;
        Args args;
        std::vector<int> values;
        int result;
    };
    const Row rows[] = {
        {__LINE__, "\xC3\xA9%d", {5}, {-61, -87, '5'}, 3},
        {__LINE__, "\xE2\x82\xAC%d", {7}, {-30, -126, -84, '7'}, 4},
        {__LINE__, "x\xC3\xA9%d", {5}, {'x', -61, -87, '5'}, 4},
        // Not a character: 0xC3 then '%' is one plain byte and a conversion.
        {__LINE__, "\xC3%d", {5}, {-61, '5'}, 2},
        {__LINE__, "\xE9", {}, {-23}, 1},
        {__LINE__, "\xE2\x82", {}, {-30, -126}, 2},
        // The character is one step, the 20 bytes after it a short run.
        {__LINE__, eacute_then_20, {}, signed_values(eacute_then_20), 22},
        // Each character is its own step, so no run ever forms.
        {__LINE__, twelve_eacutes, {}, signed_values(twelve_eacutes), 24},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        RecordingSink sink;
        EXPECT_EQ(print_args(&sink, row.format.c_str(), row.args), row.result);
        EXPECT_EQ(sink.chars, row.values);
    }

    // The same 22 bytes in the "C" locale are one run for the block writer.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    RecordingSink sink;
    EXPECT_EQ(print_args(&sink, eacute_then_20.c_str(), {}), 22);
    std::vector<int> block{195, 169};
    for (char ch : std::string(RUN_20))
        block.push_back(ch);
    EXPECT_EQ(sink.chars, block);
}

#if defined(_WIN32)
// A double-byte code page where 0x81 leads a two-byte character: the '%'
// after it belongs to the character.
TEST(OutputWalk, DoubleByteLeadSwallowsThePercent)
{
    LocaleGuard guard;
    if (std::setlocale(LC_ALL, ".932") == nullptr)
        GTEST_SKIP() << "code page 932 not available";
    RecordingSink sink;
    EXPECT_EQ(print_variadic(&sink, "\x81%d", 5), 3);
    EXPECT_EQ(sink.chars, (std::vector<int>{-127, '%', 'd'}));
    RecordingSink inside_run;
    EXPECT_EQ(print_variadic(&inside_run, "x\x81%d", 5), 3);
    EXPECT_EQ(inside_run.chars, (std::vector<int>{'x', -127, '5'}));
}
#endif

struct RefusalCase {
    int line;
    const char *format;
    Args args;
    int refuse_at;
};

// The first refused character ends the call wherever it happens; the sink
// is never called again.
TEST(OutputRefusal, EndsTheCallAtTheRefusedCharacter)
{
    const RefusalCase rows[] = {
        {__LINE__, "abc", {}, 1},
        {__LINE__, "abc", {}, 2},
        {__LINE__, "a%%b", {}, 1},
        {__LINE__, "abcdefghijklmnopqrstu", {}, 0},
        {__LINE__, "abcdefghijklmnopqrstu", {}, 10},
        {__LINE__, "abcdefghijklmnopqrstu%d", {}, 20},
        {__LINE__, "%8d", {42}, 3},
        {__LINE__, "%8d", {42}, 6},
        {__LINE__, "%-6d|", {42}, 4},
        {__LINE__, "%+#08x", {0xab}, 0},
        {__LINE__, "%+#08x", {0xab}, 1},
        {__LINE__, "%+#08x", {0xab}, 2},
        {__LINE__, "%+#08x", {0xab}, 4},
        {__LINE__, "%.600d", {42}, 550},
        {__LINE__, "%.600d", {42}, 599},
        {__LINE__, "%-8.3k", {}, 0},
        {__LINE__, "%-8.3k", {}, 3},
        {__LINE__, "%-8.3k", {}, 5},
        {__LINE__, "x%-8.3k", {}, 6},
        {__LINE__, "%5c", {'a'}, 2},
        {__LINE__, "%-5c", {'a'}, 3},
        {__LINE__, "%s", {ptr_arg("abcdefghijklmnopqrstuvwxy")}, 12},
        {__LINE__, "%-30s", {ptr_arg("abcdefghijklmnopqrstuvwxy")}, 27},
        {__LINE__, "%10p", {0}, 7},
        {__LINE__, "%-10p", {0}, 7},
        {__LINE__, "%p", {0x1234}, 1},
    };
    for (const RefusalCase &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        RecordingSink sink;
        sink.refuse_at = row.refuse_at;
        EXPECT_EQ(print_args(&sink, row.format, row.args), -1);
        EXPECT_EQ(sink.chars.size(), static_cast<size_t>(row.refuse_at + 1));
        EXPECT_FALSE(sink.called_after_refusal);
    }
}

// For every position k of an output, refusing character k gives -1 after
// exactly k + 1 sink calls, the first k being the output's own characters.
TEST(OutputRefusal, SweepOverEveryPosition)
{
    int stored = 0;
    const RefusalCase formats[] = {
        {__LINE__, "id=%08d name=%-20s hex=%#x ptr=%p\n", {1234, ptr_arg("tarv"), 255, 0x5678}, 0},
        {__LINE__, "The quick brown fox jumps over the lazy dog, and again: yes.", {}, 0},
        {__LINE__, "%%x%5%%+.3d%c%s|%-*u%n%hx%-6p%f%*q", {-4, 'c', 0, -4, 7, ptr_arg(&stored), 0x12345, 0, 3}, 0},
        {__LINE__, "%s %s", {ptr_arg("a string long enough for a block"), ptr_arg("short")}, 0},
        {__LINE__, "%#o %#X %+5i % d %.0d|%5.0x|", {8, 0xabc, 9, 3, 0, 0}, 0},
        // Texts of one to seven bytes: every number of bytes after the
        // whole rounds of four.
        {__LINE__, "%s|%s|%s|%s|%s|%s|%s,ab%dabc%dabcdef%dabcdefg",
         {ptr_arg("a"), ptr_arg("ab"), ptr_arg("abc"), ptr_arg("abcd"), ptr_arg("abcde"), ptr_arg("abcdef"),
          ptr_arg("abcdefg"), 1, 22, 333},
         0},
        // Blocks of 21 to 23 bytes, whose first one, two and four bytes go
        // ahead of the rounds of eight, and paddings of eight, seven and
        // five spaces, likewise split by the bits of their number.
        {__LINE__, "%s|%s|%s|%9c|%-8c|%6c|",
         {ptr_arg("twenty-one characters"), ptr_arg("twenty-two characters!"), ptr_arg("twenty-three characters"),
          'x', 'y', 'z'},
         0},
    };
    for (const RefusalCase &row : formats) {
        SCOPED_TRACE("format at line " + std::to_string(row.line) + ": " + row.format);
        RecordingSink full;
        int total = print_args(&full, row.format, row.args);
        ASSERT_EQ(static_cast<size_t>(total), full.chars.size());
        ASSERT_GT(total, 10);
        for (int k = 0; k < total; ++k) {
            RecordingSink sink;
            sink.refuse_at = k;
            ASSERT_EQ(print_args(&sink, row.format, row.args), -1) << "refusing " << k;
            ASSERT_EQ(sink.chars.size(), static_cast<size_t>(k + 1)) << "refusing " << k;
            ASSERT_TRUE(std::equal(sink.chars.begin(), sink.chars.end(), full.chars.begin())) << "refusing " << k;
        }
    }
}

} // namespace
