// The C++ layer over the real library: typed arguments in, bytes and stored
// values out, through the ready-made streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tarvlib.hpp"

namespace {

// An unscoped enum counts from 0, so warning reaches %d as 2; the scoped Code below checks that an
// enum class over unsigned short reaches %u as its value, 503.
enum Level { debug, info, warning };
enum class Code : unsigned short { busy = 503 };

// One print row: the source line for the trace, the call to run, the bytes it must append and the
// count it must return.
struct PrintCase {
    int line;
    std::function<int(std::string &)> call;  // prints into the string
    std::string bytes;
    int result;
};

TEST(Print, TypedArgumentsThroughStringSink)
{
    const std::string key = "name";
    const char *missing = nullptr;
    // Each row records its own source line for the trace. Worked numbers: %hd of 65541 keeps 65541
    // - 65536 = 5; %hu of -1 gives 65535; %*d with -5 left-justifies 42 in width 5; %-*.*d takes
    // width 6 and precision 3, so 7 becomes "007" padded to six; %.3s cuts "abcdef" to "abc"; a
    // null char* or nullptr prints "(null)", and %7p of nullptr pads "(nil)" to seven.
    const PrintCase cases[] = {
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%d|%5s|%-3c|%x", -42, "ab", 'z', 255u); },
         "-42|   ab|z  |ff", 16},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%d %u %X", warning, Code::busy, 0xABCDu); },
         "2 503 ABCD", 10},
        // Narrow types are widened by their own signedness.
        {__LINE__, [](std::string &s) {
             return tarv::print(tarv::string_sink(s), "%d %u %d", static_cast<signed char>(-5),
                                static_cast<unsigned char>(250), short{-300});
         },
         "-5 250 -300", 11},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%hd %hu", 65541, -1); }, "5 65535", 7},
        {__LINE__, [&](std::string &s) { return tarv::print(tarv::string_sink(s), "%s=%.3s|%s", key, "abcdef", missing); },
         "name=abc|(null)", 15},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%s|%7p", nullptr, nullptr); },
         "(null)|  (nil)", 14},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "[%*d|%-*.*d]", -5, 42, 6, 3, 7); },
         "[42   |007   ]", 14},
        // The writer has no floating-point output: %f writes nothing, takes nothing.
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%f|%d", 7); }, "|7", 2},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "%c%c", static_cast<char>(0xE9), 'x'); },
         "\xE9x", 2},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), "100%% %5%"); }, "100% %5%", 8},
        {__LINE__, [](std::string &s) { return tarv::print(tarv::string_sink(s), tarv::runtime("%d-%s"), 4, "x"); },
         "4-x", 3},
    };
    for (const PrintCase &c : cases) {
        // The trace puts the row's source line into any failure message, which is the only way to
        // tell the rows apart.
        SCOPED_TRACE(c.line);
        // A string that already holds "<" lets the check see that the sink appends instead of
        // replacing.
        std::string text = "<";
        EXPECT_EQ(c.call(text), c.result);
        EXPECT_EQ(text, "<" + c.bytes);  // appended, earlier text kept
    }
}

TEST(Print, CountStoresThroughTypedPointers)
{
    std::string text;
    int count = -1;
    short small = -1;
    // %n stores the 3 bytes of "abc" into an int; after "de" the %hn stores 5 through a short
    // pointer, and the call returns those 5 bytes.
    EXPECT_EQ(tarv::print(tarv::string_sink(text), "abc%nde%hn", &count, &small), 5);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(small, 5);
}

TEST(Print, CallableSinkRefusalEndsTheCall)
{
    // "x=%5d;" with 42 pads to three spaces, giving these 8 bytes; the loop makes the sink refuse
    // at each position in turn.
    const std::string expected = "x=   42;";
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        std::string got;
        size_t calls = 0;
        // The count goes up before the test, so it includes the refused call; k == 0 refuses the
        // very first byte.
        auto sink = [&](int ch) {
            if (calls++ == k)
                return -1;
            got.push_back(static_cast<char>(ch));
            return 0;
        };
        // A refusal ends the call with -1, exactly k + 1 sink calls are made, none after the
        // refusal, and only the first k bytes are kept.
        EXPECT_EQ(tarv::print(sink, "x=%5d;", 42), -1);
        EXPECT_EQ(calls, k + 1);
        EXPECT_EQ(got, expected.substr(0, k));
    }
}

TEST(Print, SinkExceptionSurfacesAfterTheCall)
{
    std::string got;
    // This sink accepts two bytes and then throws; the test requires the exception to leave print
    // with its own type and the accepted bytes to stay.
    auto sink = [&](int ch) -> int {
        if (got.size() == 2)
            throw std::length_error("full");
        got.push_back(static_cast<char>(ch));
        return 0;
    };
    EXPECT_THROW(tarv::print(sink, "abcdef%d", 1), std::length_error);
    EXPECT_EQ(got, "ab");
}

TEST(Print, FileSink)
{
    // The temporary file is written, rewound so reading starts at its beginning, and read back as
    // one line; %03d turns 7 into "007", 7 bytes in all.
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(tarv::print(tarv::file_sink(file), "%s:%03d\n", "id", 7), 7);
    std::rewind(file);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "id:007\n");
    std::fclose(file);
}

TEST(Print, RuntimeFormatThatDoesNotFitWritesNothing)
{
    // A run-time format is checked against the arguments first: too few arguments, or a double for
    // %s, returns -1 before any byte reaches the sink.
    std::string text = "kept";
    EXPECT_EQ(tarv::print(tarv::string_sink(text), tarv::runtime("%d %d"), 1), -1);
    EXPECT_EQ(tarv::print(tarv::string_sink(text), tarv::runtime("%s"), 1.5), -1);
    EXPECT_EQ(text, "kept");
}

// Every field starts at a marker value (-1, 0, or seven '#' and a terminator), so a check can tell
// a stored value from an untouched one.
struct Fields {
    int i = -1, j = -1;
    short h = -1;
    unsigned u = 0;
    float f = -1;
    double d = -1;
    char a[8] = "#######";
    char b[8] = "#######";
    void *p = nullptr;
};

// One scan row: the input, the call, the expected result, the checks on stored values, and what
// the source must still hold afterwards.
struct ScanCase {
    int line;
    const char *input;
    std::function<int(tarv::string_source &, Fields &)> call;
    int result;
    std::function<void(const Fields &)> check;  // the stored values
    const char *remaining;
};

TEST(Scan, TypedDestinationsFromStringSource)
{
    // Worked numbers: 70000 into %hd keeps 70000 - 65536 = 4464; -12 into %u wraps to 0xFFFFFFF4;
    // %i reads 017 as octal 15 and 0x1f as 31; %2c stores "xy" with no terminator; %n after "12"
    // counts 3, the space that ended the digits included, though that space stays in the source.
    const ScanCase cases[] = {
        {__LINE__, "  42,abcd", [](auto &in, Fields &v) { return tarv::scan(in, "%d,%3s", &v.i, v.a); }, 2,
         [](const Fields &v) { EXPECT_EQ(v.i, 42); EXPECT_STREQ(v.a, "abc"); }, "d"},
        {__LINE__, "70000 -12", [](auto &in, Fields &v) { return tarv::scan(in, "%hd %u", &v.h, &v.u); }, 2,
         [](const Fields &v) { EXPECT_EQ(v.h, 4464); EXPECT_EQ(v.u, 0xFFFFFFF4u); }, ""},
        {__LINE__, "ff 017 0x1f", [](auto &in, Fields &v) { return tarv::scan(in, "%x %i %i", &v.u, &v.i, &v.j); }, 3,
         [](const Fields &v) { EXPECT_EQ(v.u, 255u); EXPECT_EQ(v.i, 15); EXPECT_EQ(v.j, 31); }, ""},
        {__LINE__, "1.5 -2.25e1", [](auto &in, Fields &v) { return tarv::scan(in, "%f %lf", &v.f, &v.d); }, 2,
         [](const Fields &v) { EXPECT_EQ(v.f, 1.5f); EXPECT_EQ(v.d, -22.5); }, ""},
        {__LINE__, "key=value;", [](auto &in, Fields &v) { return tarv::scan(in, "%7[^=]=%7[^;]", v.a, v.b); }, 2,
         [](const Fields &v) { EXPECT_STREQ(v.a, "key"); EXPECT_STREQ(v.b, "value"); }, ";"},
        {__LINE__, "xyz", [](auto &in, Fields &v) { return tarv::scan(in, "%2c", v.a); }, 1,
         [](const Fields &v) { EXPECT_EQ(std::string(v.a), "xy#####"); }, "z"},
        {__LINE__, "12 34", [](auto &in, Fields &v) { return tarv::scan(in, "%d%n", &v.i, &v.j); }, 1,
         [](const Fields &v) { EXPECT_EQ(v.i, 12); EXPECT_EQ(v.j, 3); }, " 34"},
        {__LINE__, "1f", [](auto &in, Fields &v) { return tarv::scan(in, "%p", &v.p); }, 1,
         [](const Fields &v) { EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.p), 0x1fu); }, ""},
        {__LINE__, "7 8", [](auto &in, Fields &v) { return tarv::scan(in, "%*d %d", &v.i); }, 1,
         [](const Fields &v) { EXPECT_EQ(v.i, 8); }, ""},
        // Results: a mismatch returns what was stored, the end of input -1.
        {__LINE__, "5 abc", [](auto &in, Fields &v) { return tarv::scan(in, "%d abd", &v.i); }, 1,
         [](const Fields &v) { EXPECT_EQ(v.i, 5); }, "c"},
        {__LINE__, "", [](auto &in, Fields &v) { return tarv::scan(in, " %d", &v.i); }, -1,
         [](const Fields &v) { EXPECT_EQ(v.i, -1); }, ""},
        {__LINE__, "x1", [](auto &in, Fields &v) { return tarv::scan(in, "%d", &v.i); }, 0,
         [](const Fields &v) { EXPECT_EQ(v.i, -1); }, "x1"},
        {__LINE__, "9 9", [](auto &in, Fields &v) { return tarv::scan(in, tarv::runtime("%d %d"), &v.i, &v.j); }, 2,
         [](const Fields &v) { EXPECT_EQ(v.i, 9); EXPECT_EQ(v.j, 9); }, ""},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.line);
        // Each row gets a new source and new fields, so no row sees another's leftovers.
        tarv::string_source in(c.input);
        Fields v;
        EXPECT_EQ(c.call(in, v), c.result);
        c.check(v);
        EXPECT_EQ(in.remaining(), c.remaining);
    }
}

TEST(Scan, RuntimeFormatThatDoesNotFitReadsNothing)
{
    // A float pointer for %d does not fit: the call returns -1 and takes nothing, leaving "12" in
    // the source.
    tarv::string_source in("12");
    float f = 0;
    EXPECT_EQ(tarv::scan(in, tarv::runtime("%d"), &f), -1);
    EXPECT_EQ(in.remaining(), "12");
}

// A source over a text that throws from its get() call number throw_at
// (counted from 0), without consuming anything on that call.
struct ThrowingSource {
    // A source that counts its get calls and throws on one chosen call, holding at most one
    // handed-back character.
    std::string_view text;
    int throw_at;
    std::size_t position = 0;
    int pending = -1;
    int gets = 0;
    int get()
    {
        // The counter goes up before the throw, so after throwing gets equals throw_at + 1, and
        // neither the pending character nor the position has moved.
        if (gets++ == throw_at)
            throw std::runtime_error("disk");
        if (pending != -1) {
            int ch = pending;
            pending = -1;
            return ch;
        }
        // The byte goes through unsigned char so that a byte above 0x7F never comes out as -1, the
        // end mark.
        return position < text.size() ? static_cast<unsigned char>(text[position++]) : -1;
    }
    // A second unget before a get replaces the first; this source holds one character back at
    // most.
    void unget(int ch) { pending = ch; }
    // The pending character comes first, then the text not yet read, which is what the next get
    // calls would yield.
    std::string rest() const
    {
        return (pending != -1 ? std::string(1, static_cast<char>(pending)) : std::string()) +
               std::string(text.substr(position));
    }
};

// An exception from the source ends the input where it was thrown: the field
// in progress is stored as far as it was read, as at the end of input, the
// rest of the format runs as at the end of input, and the source keeps every
// character that was not taken into a field.
TEST(Scan, SourceExceptionStoresTheFieldInProgressAndKeepsTheRest)
{
    struct ThrowCase {
        int line;
        const char *input;
        int throw_at;
        std::function<int(ThrowingSource &, Fields &)> call;
        std::function<void(const Fields &)> check;
        const char *rest;
    };
    // Trace of the throw_at 2 row: calls 0 and 1 give '1' and '2', call 2 throws, so i stores 12,
    // j keeps -1 and " 34" stays in the source.
    const ThrowCase cases[] = {
        {__LINE__, "12 34", 0, [](auto &in, Fields &v) { return tarv::scan(in, "%d %d", &v.i, &v.j); },
         [](const Fields &v) { EXPECT_EQ(v.i, -1); EXPECT_EQ(v.j, -1); }, "12 34"},
        {__LINE__, "12 34", 2, [](auto &in, Fields &v) { return tarv::scan(in, "%d %d", &v.i, &v.j); },
         [](const Fields &v) { EXPECT_EQ(v.i, 12); EXPECT_EQ(v.j, -1); }, " 34"},
        {__LINE__, "12 34", 4, [](auto &in, Fields &v) { return tarv::scan(in, "%d %d", &v.i, &v.j); },
         [](const Fields &v) { EXPECT_EQ(v.i, 12); EXPECT_EQ(v.j, 3); }, "4"},
        {__LINE__, "1.5e", 3, [](auto &in, Fields &v) { return tarv::scan(in, "%f", &v.f); },
         [](const Fields &v) { EXPECT_EQ(v.f, 1.5f); }, "e"},
        // A word or a scanset cut short is terminated.
        {__LINE__, "abc def", 5, [](auto &in, Fields &v) { return tarv::scan(in, "%7s %7s", v.a, v.b); },
         [](const Fields &v) {
             EXPECT_STREQ(v.a, "abc");
             EXPECT_EQ(std::string(v.b, 8), std::string("d\0#####\0", 8));
         }, "ef"},
        {__LINE__, "key=val", 2, [](auto &in, Fields &v) { return tarv::scan(in, "%7[^=]=%7s", v.a, v.b); },
         [](const Fields &v) { EXPECT_STREQ(v.a, "ke"); EXPECT_STREQ(v.b, "#######"); }, "y=val"},
        // %c keeps the characters it read, without a terminator; the one it
        // handed back before reading it again stays with the source.
        {__LINE__, "abcdef", 3, [](auto &in, Fields &v) { return tarv::scan(in, "%5c", v.a); },
         [](const Fields &v) { EXPECT_STREQ(v.a, "ab#####"); }, "cdef"},
        {__LINE__, "abcdef", 1, [](auto &in, Fields &v) { return tarv::scan(in, "%5c", v.a); },
         [](const Fields &v) { EXPECT_STREQ(v.a, "#######"); }, "abcdef"},
        // A %n after the throw still stores the count.
        {__LINE__, "12", 1, [](auto &in, Fields &v) { return tarv::scan(in, "%d%n", &v.i, &v.j); },
         [](const Fields &v) { EXPECT_EQ(v.i, 1); EXPECT_EQ(v.j, 1); }, "2"},
        // A numeric conversion that finds the input ended takes no
        // destination, so the count lands in the one meant for it.
        {__LINE__, "12 34", 3, [](auto &in, Fields &v) { return tarv::scan(in, "%d %u%n", &v.i, &v.u, &v.j); },
         [](const Fields &v) { EXPECT_EQ(v.i, 12); EXPECT_EQ(v.u, 3u); EXPECT_EQ(v.j, -1); }, "34"},
    };
    for (const ThrowCase &c : cases) {
        SCOPED_TRACE(c.line);
        // Aggregate initialisation sets text and throw_at and leaves position, pending and gets at
        // their defaults.
        ThrowingSource in{c.input, c.throw_at};
        Fields v;
        EXPECT_THROW(c.call(in, v), std::runtime_error);
        EXPECT_EQ(in.gets, c.throw_at + 1);  // nothing is asked of the source after it threw
        c.check(v);
        EXPECT_EQ(in.rest(), c.rest);
    }
}

// A handed-back character is read again by the next call on the same source.
TEST(Lines, ScanThenGetLineContinueWhereTheLastCallStopped)
{
    char line[16];
    int n = 0;

    // The scan stops at the space after 12 and hands it back, so the first line read starts with
    // that space.
    tarv::string_source text("12 rest\nnext");
    EXPECT_EQ(tarv::scan(text, "%d", &n), 1);
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(tarv::get_line(text, line), " rest\n");
    EXPECT_STREQ(tarv::get_line(text, line), "next");
    EXPECT_EQ(tarv::get_line(text, line), nullptr);

    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("34 rest\nnext", file);
    std::rewind(file);
    // A new file_source is made for every call, yet the next line read starts with the handed-back
    // space, so that character has to outlive the temporary wrapper.
    EXPECT_EQ(tarv::scan(tarv::file_source(file), "%d", &n), 1);
    EXPECT_EQ(n, 34);
    EXPECT_STREQ(tarv::get_line(tarv::file_source(file), line), " rest\n");
    EXPECT_STREQ(tarv::get_line(tarv::file_source(file), line), "next");
    EXPECT_EQ(tarv::get_line(tarv::file_source(file), line), nullptr);
    std::fclose(file);
}

TEST(Lines, GetLineFromStringSource)
{
    struct LineCase {
        int line;
        const char *input;
        int n;
        std::vector<std::string> lines;  // successive results until null
    };
    // With n = 3 each call keeps at most two characters and a terminator: "abcde\n" comes back as
    // "ab", "cd", "e\n"; an empty input gives null at once.
    const LineCase cases[] = {
        {__LINE__, "ab\ncd", 16, {"ab\n", "cd"}},
        {__LINE__, "abcde\n", 3, {"ab", "cd", "e\n"}},
        {__LINE__, "\n\n", 16, {"\n", "\n"}},
        {__LINE__, "", 16, {}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.line);
        tarv::string_source in(c.input);
        char buf[16];
        std::vector<std::string> got;
        // Reading stops at the first null result, which the end of input gives once nothing is
        // left.
        while (tarv::get_line(in, buf, c.n))
            got.push_back(buf);
        EXPECT_EQ(got, c.lines);
        // Whatever the limit, the rows read the source to its end.
        EXPECT_EQ(in.remaining(), "");
    }
}

}  // namespace
