// Integer, character, string, pointer and count conversions of the writer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "output/print_call.h"

namespace {

// Each row holds its source line, a format, the argument slots, the expected text and the expected
// return count. In "%5.3d" of -5, the precision makes "005", the sign makes it "-005", and the
// width adds one space. The '0' pad still fills the width when a precision is given: "%08.3d" of 5
// is eight digits. '+' and ' ' apply to unsigned conversions too ("%+x" of 255 is "+ff").
TEST(IntegerOutput, FlagsWidthPrecisionAndLength)
{
    const PrintCase rows[] = {
        {__LINE__, "%5d", {42}, "   42", 5},
        {__LINE__, "%-5d|", {42}, "42   |", 6},
        {__LINE__, "%05d", {-42}, "-0042", 5},
        {__LINE__, "%+05d", {42}, "+0042", 5},
        {__LINE__, "% 05d", {42}, " 0042", 5},
        {__LINE__, "%+ d", {42}, "+42", 3},
        {__LINE__, "%-+6d|", {42}, "+42   |", 7},
        {__LINE__, "%.3d", {5}, "005", 3},
        {__LINE__, "%5.3d", {5}, "  005", 5},
        {__LINE__, "%5.3d", {-5}, " -005", 5},
        {__LINE__, "%.0d", {0}, "", 0},
        {__LINE__, "%5.0d|", {0}, "     |", 6},
        {__LINE__, "%+.0d", {0}, "+", 1},
        {__LINE__, "%08.3d", {5}, "00000005", 8},
        {__LINE__, "%d", {0}, "0", 1},
        {__LINE__, "%d", {9}, "9", 1},
        {__LINE__, "%d", {100}, "100", 3},
        {__LINE__, "%d", {1234567890}, "1234567890", 10},
        // Digits are made four and two at a time: values at the edges of
        // those rounds, and zeros inside them.
        {__LINE__, "%d", {9999}, "9999", 4},
        {__LINE__, "%d", {10000}, "10000", 5},
        {__LINE__, "%d", {1020304}, "1020304", 7},
        {__LINE__, "%d", {-100000009}, "-100000009", 10},
        {__LINE__, "%u", {1000000000}, "1000000000", 10},
        // Every length has a multiplier of its own: the first and last value
        // of a few lengths, in line (bare) and called (width-only, general).
        {__LINE__, "%d|%5d|%+d", {100, 100, 100}, "100|  100|+100", 14},
        {__LINE__, "%d|%-7d|%.6d", {999999, 999999, 999999}, "999999|999999 |999999", 21},
        {__LINE__, "%u|%08u|% u", {1000000, 1000000, 1000000}, "1000000|01000000| 1000000", 25},
        {__LINE__, "%u|%11u|%+u", {999999999, 999999999, 999999999}, "999999999|  999999999|+999999999", 32},
        {__LINE__, "%u|%-11u|%.10u", {-1, -1, -1}, "4294967295|4294967295 |4294967295", 33},
        {__LINE__, "%i", {-7}, "-7", 2},
        {__LINE__, "%d", {INT_MIN}, "-2147483648", 11},
        {__LINE__, "%d", {INT_MAX}, "2147483647", 10},
        {__LINE__, "%u", {-1}, "4294967295", 10},
        {__LINE__, "%+u", {5}, "+5", 2},
        {__LINE__, "% u", {5}, " 5", 2},
        {__LINE__, "%x", {255}, "ff", 2},
        {__LINE__, "%X", {255}, "FF", 2},
        {__LINE__, "%#x", {255}, "0xff", 4},
        {__LINE__, "%#X", {255}, "0XFF", 4},
        {__LINE__, "%+x", {255}, "+ff", 3},
        {__LINE__, "%x", {-1}, "ffffffff", 8},
        {__LINE__, "%X", {0x7fabcdef}, "7FABCDEF", 8},
        {__LINE__, "%#010x", {0xab}, "0x000000ab", 10},
        {__LINE__, "%-#10x|", {0xab}, "0xab      |", 11},
        {__LINE__, "%10.4x", {0xab}, "      00ab", 10},
        {__LINE__, "%#10.4x", {0xab}, "    0x00ab", 10},
        {__LINE__, "%#x", {0}, "0x0", 3},
        {__LINE__, "%#.0x", {0}, "0x", 2},
        // '#' alone on hexadecimal: odd and even digit counts, both cases,
        // the full 32 bits, and length letters beside it.
        {__LINE__, "%#x", {5}, "0x5", 3},
        {__LINE__, "%#x", {0xabc}, "0xabc", 5},
        {__LINE__, "%#X", {0}, "0X0", 3},
        {__LINE__, "%#X", {0x1f2e3d}, "0X1F2E3D", 8},
        {__LINE__, "%#x", {-1}, "0xffffffff", 10},
        {__LINE__, "%#hx", {0x12345}, "0x2345", 6},
        {__LINE__, "%#lX", {0xab}, "0XAB", 4},
        {__LINE__, "%#x|%#X|%x", {0x10, 0xcd, 7}, "0x10|0XCD|7", 11},
        {__LINE__, "%+#8x", {0xab}, "   +0xab", 8},
        {__LINE__, "%o", {8}, "10", 2},
        {__LINE__, "%#o", {8}, "010", 3},
        {__LINE__, "%#o", {0}, "0", 1},
        {__LINE__, "%#.0o", {0}, "0", 1},
        {__LINE__, "%.0o", {0}, "", 0},
        {__LINE__, "%#.3o", {8}, "010", 3},
        {__LINE__, "%#5o", {8}, "  010", 5},
        {__LINE__, "%#-5o|", {8}, "010  |", 6},
        {__LINE__, "%o", {-1}, "37777777777", 11},
        // Length letters: 'h' narrows unless 'l' is there too; 'L' does nothing.
        {__LINE__, "%hd", {65536 + 5}, "5", 1},
        {__LINE__, "%hd", {65535}, "-1", 2},
        {__LINE__, "%hhd", {0x18000}, "-32768", 6},
        {__LINE__, "%hld", {65535}, "65535", 5},
        {__LINE__, "%Ld", {-5}, "-5", 2},
        {__LINE__, "%hu", {-1}, "65535", 5},
        {__LINE__, "%hlu", {-1}, "4294967295", 10},
        {__LINE__, "%lhu", {-1}, "4294967295", 10},
        {__LINE__, "%hx", {0x12345}, "2345", 4},
        {__LINE__, "%ho", {0x10008}, "10", 2},
        {__LINE__, "%Z", {-1}, "4294967295", 10},
        {__LINE__, "%lZ", {-1}, "4294967295", 10},
        {__LINE__, "%hZ", {-1}, "65535", 5},
        {__LINE__, "%hlZ", {-1}, "65535", 5},
        {__LINE__, "%+5Z", {7}, "   +7", 5},
        // Several conversions share one call and one argument cursor.
        {__LINE__, "%X%p", {0xab, 0xcd}, "AB0xcd", 6},
        {__LINE__, "%d %u %x %o %5d %-5d|", {-1, 2, 255, 8, 42, 42}, "-1 2 ff 10    42 42   |", 23},
    };
    check_rows(rows, std::size(rows));
}

// '#' changes nothing for 'p', since the "0x" prefix is always written. Zero padding goes after
// the prefix ("%010p" gives "0x00001234"). A null pointer prints "(nil)": it drops the sign, '0'
// and precision but keeps the width. A width below 5 leaves it at five characters.
TEST(PointerOutput, HexWithForcedPrefixOrNil)
{
    const PrintCase rows[] = {
        {__LINE__, "%p", {0x1234}, "0x1234", 6},
        {__LINE__, "%#p", {0x1234}, "0x1234", 6},
        {__LINE__, "%10p", {0x1234}, "    0x1234", 10},
        {__LINE__, "%-10p|", {0x1234}, "0x1234    |", 11},
        {__LINE__, "%010p", {0x1234}, "0x00001234", 10},
        {__LINE__, "%.6p", {0x1234}, "0x001234", 8},
        {__LINE__, "%+p", {0x1234}, "+0x1234", 7},
        {__LINE__, "% p", {0xab}, " 0xab", 5},
        {__LINE__, "%p", {0}, "(nil)", 5},
        {__LINE__, "%10p", {0}, "     (nil)", 10},
        {__LINE__, "%-10p|", {0}, "(nil)     |", 11},
        {__LINE__, "%+#010.8p", {0}, "     (nil)", 10},
        {__LINE__, "%3p", {0}, "(nil)", 5},
    };
    check_rows(rows, std::size(rows));
}

TEST(PointerOutput, WholePointerOnWideHosts)
{
    // The rows below are still compiled on 32-bit hosts, where the wide casts would narrow, so the
    // skip must return before they are checked.
    if constexpr (sizeof(void *) < 8)
        GTEST_SKIP() << "pointers are 32 bits here";
    const PrintCase rows[] = {
        {__LINE__, "%p", {static_cast<intptr_t>(0x123456789aLL)}, "0x123456789a", 12},
        {__LINE__, "%p", {static_cast<intptr_t>(0xfedcba9876543210ULL)}, "0xfedcba9876543210", 18},
        {__LINE__, "%20p", {static_cast<intptr_t>(0x100000000LL)}, "         0x100000000", 20},
        // Integers stay 32 bits: only the low half of the slot is read.
        {__LINE__, "%x", {static_cast<intptr_t>(0x123456789aLL)}, "3456789a", 8},
    };
    check_rows(rows, std::size(rows));
}

// Neither '0' nor '+' changes 'c' or 's': "%05c" pads with spaces and "%+5s" adds no sign. 'c'
// writes only the low byte, so 0x141 gives 'A'. A null string prints "(null)" only when there is
// no precision or it is at least 6. A shorter precision prints nothing, though the width still
// pads: "%4.2s" gives four spaces.
TEST(CharacterAndStringOutput, PaddingAndPrecision)
{
    // These lengths, 19, 20 and 30, sit on both sides of the 20-byte point where a string stops
    // going byte by byte and goes through the block writer. "%.20s" and the 32-wide rows take the
    // longer path with padding around it.
    const char *nineteen = "abcdefghijklmnopqrs";
    const char *twenty = "abcdefghijklmnopqrst";
    const char *thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const PrintCase rows[] = {
        {__LINE__, "%c", {'A'}, "A", 1},
        {__LINE__, "%3c", {'A'}, "  A", 3},
        {__LINE__, "%-3c|", {'A'}, "A  |", 4},
        {__LINE__, "%05c", {'A'}, "    A", 5},
        {__LINE__, "%+.0c", {'A'}, "A", 1},
        {__LINE__, "%c", {0x141}, "A", 1},
        {__LINE__, "%s", {ptr_arg("abc")}, "abc", 3},
        {__LINE__, "%s|", {ptr_arg("")}, "|", 1},
        {__LINE__, "%.2s", {ptr_arg("abc")}, "ab", 2},
        {__LINE__, "%.0s|", {ptr_arg("abc")}, "|", 1},
        {__LINE__, "%.9s", {ptr_arg("abc")}, "abc", 3},
        {__LINE__, "%5s", {ptr_arg("abc")}, "  abc", 5},
        {__LINE__, "%+5s", {ptr_arg("abc")}, "  abc", 5},
        {__LINE__, "%05s", {ptr_arg("abc")}, "  abc", 5},
        {__LINE__, "%-5s|", {ptr_arg("abc")}, "abc  |", 6},
        {__LINE__, "%5.1s", {ptr_arg("abc")}, "    a", 5},
        {__LINE__, "%s", {0}, "(null)", 6},
        {__LINE__, "%.3s|", {0}, "|", 1},
        {__LINE__, "%.5s|", {0}, "|", 1},
        {__LINE__, "%.6s", {0}, "(null)", 6},
        {__LINE__, "%.7s", {0}, "(null)", 6},
        {__LINE__, "%8s", {0}, "  (null)", 8},
        {__LINE__, "%-8s|", {0}, "(null)  |", 9},
        {__LINE__, "%4.2s|", {0}, "    |", 5},
        {__LINE__, "%s", {ptr_arg(nineteen)}, nineteen, 19},
        {__LINE__, "%s", {ptr_arg(twenty)}, twenty, 20},
        {__LINE__, "%s", {ptr_arg(thirty)}, thirty, 30},
        {__LINE__, "%.20s", {ptr_arg(thirty)}, twenty, 20},
        {__LINE__, "%32s|", {ptr_arg(thirty)}, std::string("  ") + thirty + "|", 33},
        {__LINE__, "%-32s|", {ptr_arg(thirty)}, std::string(thirty) + "  |", 33},
        {__LINE__, "%s=%c", {ptr_arg("k"), 'v'}, "k=v", 3},
    };
    check_rows(rows, std::size(rows));
}

// Bytes 0x80 and above show how each path hands bytes over: a string of
// fewer than 20 bytes goes byte by byte as signed char values, a longer one
// through the block writer as 0 to 255, and 'c' always as 0 to 255.
TEST(CharacterAndStringOutput, HighBytesKeepTheirPathsSignedness)
{
    // This string is 19 bytes, so it stays on the byte-by-byte path: 0xE9 arrives as the signed
    // value -23.
    std::string short_text = std::string(18, 'a') + "\xE9";
    // This string is 20 bytes, so it reaches the block writer, which hands 0xE9 over as 233. Cut
    // to "%.19s", only the 19 'a' bytes come out.
    std::string long_text = std::string(19, 'a') + "\xE9";
    // values lists the int the sink received on each call, in order, so that signedness can be
    // compared and not just the text.
    struct Row {
        int line;
        const char *format;
        Args args;
        std::vector<int> values;
        int result;
    };
    // A 'c' argument of -23 and one of 0xE9 both arrive as 233: the character is taken as an
    // unsigned byte whatever its sign.
    const Row rows[] = {
        {__LINE__, "%c", {0xE9}, {233}, 1},
        {__LINE__, "%c", {-23}, {233}, 1},
        {__LINE__, "%c", {0xFF}, {255}, 1},
        {__LINE__, "%s", {ptr_arg("\xE9\xFF")}, {-23, -1}, 2},
        {__LINE__, "%s", {ptr_arg(short_text.c_str())}, signed_values(short_text), 19},
        {__LINE__, "%s", {ptr_arg(long_text.c_str())}, [&] {
             // The expected calls for the long row are 19 'a' values followed by 0xE9 as 233.
             std::vector<int> v(19, 'a');
             v.push_back(233);
             return v;
         }(), 20},
        {__LINE__, "%.19s", {ptr_arg(long_text.c_str())}, std::vector<int>(19, 'a'), 19},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        RecordingSink sink;
        EXPECT_EQ(print_args(&sink, row.format, row.args), row.result);
        EXPECT_EQ(sink.chars, row.values);
    }
}

// Zeros asked for beyond the 512-character work area still all come out.
TEST(IntegerOutput, PrecisionBeyondTheWorkArea)
{
    // bytes is the whole expected output, and its size doubles as the expected return value.
    struct Row {
        int line;
        const char *format;
        Args args;
        std::string bytes;
    };
    // "%.513d" of 42 needs 511 zeros, more than the 512-character area holds. "%#.600x" puts "0x"
    // outside the 600 digits, giving 602 characters. "%#.600o" of 8 adds no extra zero, because
    // the 600-digit precision already leads with one. In "%700.600u", 100 spaces come before 600
    // digits. In "%-+700.600d", the 601-character sign and digits leave 99 spaces after. "%.*x"
    // takes its precision, 2000, from the first slot.
    const Row rows[] = {
        {__LINE__, "%.511d", {42}, std::string(509, '0') + "42"},
        {__LINE__, "%.512d", {42}, std::string(510, '0') + "42"},
        {__LINE__, "%.513d", {42}, std::string(511, '0') + "42"},
        {__LINE__, "%.600d", {-42}, "-" + std::string(598, '0') + "42"},
        {__LINE__, "%.1000d", {0}, std::string(1000, '0')},
        {__LINE__, "%#.600x", {0xab}, "0x" + std::string(598, '0') + "ab"},
        {__LINE__, "%#.600o", {8}, std::string(598, '0') + "10"},
        {__LINE__, "%700.600u", {7}, std::string(100, ' ') + std::string(599, '0') + "7"},
        {__LINE__, "%-+700.600d|", {7}, "+" + std::string(599, '0') + "7" + std::string(99, ' ') + "|"},
        {__LINE__, "%0700.600d", {7}, std::string(700 - 600, '0') + std::string(599, '0') + "7"},
        {__LINE__, "%.*x", {2000, 0x1234}, std::string(1996, '0') + "1234"},
        {__LINE__, "%.600p", {0xab}, "0x" + std::string(598, '0') + "ab"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        RecordingSink sink;
        EXPECT_EQ(print_args(&sink, row.format, row.args), static_cast<int>(row.bytes.size()));
        EXPECT_EQ(recording_text(sink), row.bytes);
    }
}

// A width or precision near INT_MAX must not wrap the remaining width into
// a huge padding. The sink refuses early so that only the head of the field
// is produced; it shows which part of the layout came first.
TEST(IntegerOutput, HugeWidthsAndPrecisionsDoNotWrap)
{
    // Each row expects the print to fail with -1 once the eleventh character is refused.
    struct Row {
        int line;
        const char *format;
        Args args;
        std::string head;  // the characters accepted before the refusal
    };
    // "%*.*d" with a width of INT_MAX and a precision of INT_MAX-5 shows the 5 padding spaces
    // before the zeros. A star width of INT_MIN turns on left justification with the largest
    // width, so the value comes first, and the '0' flag yields to it. "%99999999999d" saturates to
    // INT_MAX, so spaces come first.
    const Row rows[] = {
        {__LINE__, "%.2147483647d", {7}, "0000000000"},
        {__LINE__, "%+.*d", {INT_MAX, 7}, "+000000000"},
        {__LINE__, "%#.*x", {INT_MAX, 0xab}, "0x00000000"},
        {__LINE__, "%#.*o", {INT_MAX, 8}, "0000000000"},
        {__LINE__, "%*.*d", {INT_MAX, INT_MAX, 7}, "0000000000"},
        {__LINE__, "%*.*d", {INT_MAX, INT_MAX - 5, 7}, "     00000"},
        {__LINE__, "%*d", {INT_MIN, 7}, "7         "},
        {__LINE__, "%0*d", {INT_MIN, 7}, "7         "},
        {__LINE__, "%99999999999d", {7}, "          "},
        {__LINE__, "%-99999999999s", {ptr_arg("ab")}, "ab        "},
        {__LINE__, "%*c", {INT_MIN, 'q'}, "q         "},
        {__LINE__, "%*p", {INT_MIN, 0}, "(nil)     "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        RecordingSink sink;
        // The sink accepts ten calls and refuses the eleventh, which is still recorded: hence 11
        // recorded calls and a ten-character head. called_after_refusal checks that the writer
        // stops at that first refusal.
        sink.refuse_at = 10;
        EXPECT_EQ(print_args(&sink, row.format, row.args), -1);
        EXPECT_EQ(sink.chars.size(), 11u);
        EXPECT_EQ(recording_text(sink), row.head);
        EXPECT_FALSE(sink.called_after_refusal);
    }
}

// 'n' stores the count so far through its pointer and writes nothing.
TEST(CountStore, StoresTheCountInItsSize)
{
    // before feeds the %d of the one row that prints a number ahead of its %n. stored is the whole
    // destination, so a store narrower than 32 bits shows up in the untouched high half.
    struct Row {
        int line;
        const char *format;
        intptr_t before;  // an argument ahead of the destination, if the format takes one
        std::string bytes;
        int result;
        int32_t stored;   // the whole 32-bit destination afterwards
    };
    // The sentinel fills the destination before each call, so the bits a store leaves alone can be
    // seen.
    const int32_t SENTINEL = 0x5A5A5A5A;
    // The result of "%hn" after three characters: the high half keeps 0x5A5A and the low half
    // becomes 3.
    const int32_t SHORT_3 = static_cast<int32_t>(0x5A5A0003);  // only the low half replaced
    // Only an 'h' without an 'l' stores 16 bits. "%hln" and "%Ln" store all 32. "%-5n" ignores its
    // flag and width and writes nothing, so only the '|' counts.
    const Row rows[] = {
        {__LINE__, "abc%n", 0, "abc", 3, 3},
        {__LINE__, "%n", 0, "", 0, 0},
        {__LINE__, "abc%hn", 0, "abc", 3, SHORT_3},
        {__LINE__, "abc%ln", 0, "abc", 3, 3},
        {__LINE__, "abc%hln", 0, "abc", 3, 3},
        {__LINE__, "abc%Ln", 0, "abc", 3, 3},
        {__LINE__, "%5d%n", 7, "    7", 5, 5},
        {__LINE__, "%-5n|", 0, "|", 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        int32_t destination = SENTINEL;
        RecordingSink sink;
        Args args{};
        int next = 0;
        // Only "%5d%n" contains a 'd', so only that row takes the before argument and moves the
        // destination to the second slot.
        if (std::strchr(row.format, 'd') != nullptr)
            args.slot[next++] = row.before;
        args.slot[next] = ptr_arg(&destination);
        EXPECT_EQ(print_args(&sink, row.format, args), row.result);
        EXPECT_EQ(recording_text(sink), row.bytes);
        EXPECT_EQ(destination, row.stored);
    }
}

// "%70000d" of 1 writes 69999 spaces and the digit. "%n" then stores 70000. "%hn" stores 70000 &
// 0xFFFF, which is 4464, so only the low half of narrow is compared.
TEST(CountStore, ShortStoreKeepsTheLow16BitsOfALargeCount)
{
    int32_t whole = 0, narrow = 0;
    RecordingSink sink;
    int result = print_variadic(&sink, "%70000d%n%hn", 1, &whole, &narrow);
    EXPECT_EQ(result, 70000);
    EXPECT_EQ(sink.chars.size(), 70000u);
    EXPECT_EQ(whole, 70000);
    EXPECT_EQ(narrow & 0xFFFF, 70000 & 0xFFFF);
}

// "%n" consumes exactly one argument: the 9 after it still reaches %d, and the store happens
// before anything is printed, so the count is 0.
TEST(CountStore, TakesOneArgumentAndSurvivesALaterRefusal)
{
    int stored = -1;
    RecordingSink sink;
    EXPECT_EQ(print_variadic(&sink, "%n%d", &stored, 9), 1);
    EXPECT_EQ(recording_text(sink), "9");
    EXPECT_EQ(stored, 0);

    // The refusal after the store does not undo it.
    RecordingSink refusing;
    // 'a' and 'b' are accepted before "%n" runs, so 2 is stored. 'c', the third call, is refused,
    // leaving three recorded calls and the result -1.
    refusing.refuse_at = 2;
    EXPECT_EQ(print_variadic(&refusing, "ab%ncd", &stored), -1);
    EXPECT_EQ(refusing.chars.size(), 3u);
    EXPECT_EQ(stored, 2);
}

} // namespace
