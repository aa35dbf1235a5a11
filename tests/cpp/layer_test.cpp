// The C++ layer against stand-ins for the library's three functions, which
// this program defines itself: each stand-in hands its call to a hook that a
// test sets, so the tests see exactly what the layer passes (every argument
// as the int-sized or pointer value the library reads) and can drive the
// layer's streams through the library's callbacks.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvlib.hpp"

namespace {

// The arguments of each stand-in, as one record (callback types with a
// calling-convention attribute do not sit well as template arguments).
struct PrintCall {
    PutCharFn sink;
    void *stream;
    const char *format;
    va_list *args;
};
struct ScanCall {
    void *stream;
    GetCharFn reader;
    UngetCharFn unreader;
    const char *format;
    va_list *args;
};
struct GetsCall {
    GetCharFn reader;
    char *buf;
    int n;
    void *stream;
};

int print_calls, scan_calls, gets_calls;
std::function<int(const PrintCall &)> print_hook;
std::function<int(const ScanCall &)> scan_hook;
std::function<char *(const GetsCall &)> gets_hook;

void reset_stand_ins()
{
    print_calls = scan_calls = gets_calls = 0;
    print_hook = nullptr;
    scan_hook = nullptr;
    gets_hook = nullptr;
}

}  // namespace

extern "C" {
char *TARV_CDECL tarv_ANSIfgets(GetCharFn reader, char *buf, int n, void *stream)
{
    ++gets_calls;
    return gets_hook ? gets_hook({reader, buf, n, stream}) : nullptr;
}
int TARV_CDECL tarv_ANSIfprintf(PutCharFn sink, void *stream, const char *format, va_list *args)
{
    ++print_calls;
    return print_hook ? print_hook({sink, stream, format, args}) : 0;
}
int TARV_CDECL tarv_ANSIfscanf(void *stream, GetCharFn reader, UngetCharFn unreader, const char *format,
                               va_list *args)
{
    ++scan_calls;
    return scan_hook ? scan_hook({stream, reader, unreader, format, args}) : 0;
}
}

namespace {

enum Plain { plain_zero, plain_one, plain_two };
enum class Narrow : unsigned char { big = 200 };
enum class Negative : signed char { minus = -3 };

// Objects whose addresses the tables look for among the arguments.
int count;
short small;
unsigned ucount;
float single;
double real;
char word[8];
char letters[3];
void *address;
const std::string name = "name text";

std::string name_of(const void *p)
{
    static const std::map<const void *, std::string> names = {
        {nullptr, "null"}, {&count, "count"}, {&small, "small"}, {&ucount, "ucount"},
        {&single, "single"}, {&real, "real"}, {word, "word"}, {letters, "letters"},
        {&address, "address"}, {name.c_str(), "name"}, {&name, "name object"},
    };
    auto found = names.find(p);
    return found == names.end() ? "?" : found->second;
}

// Reads the list as the library would for `signature`: 'i' an int, 'p' a
// pointer (shown by name), 's' a string (shown by its text).
std::vector<std::string> read_arguments(const char *signature, va_list *args)
{
    std::vector<std::string> seen;
    for (const char *k = signature; *k; ++k) {
        if (*k == 'i')
            seen.push_back(std::to_string(va_arg(*args, int)));
        else if (*k == 'p')
            seen.push_back(name_of(va_arg(*args, void *)));
        else
            seen.push_back(va_arg(*args, const char *));
    }
    return seen;
}

struct PassCase {
    int line;
    std::function<int()> call;  // a print or scan whose stand-in reads the arguments
    const char *format;
    const char *signature;
    std::vector<std::string> values;
};

TEST(Arguments, ReachTheLibraryAsIntsAndPointers)
{
    using V = std::vector<std::string>;
    std::string out;
    tarv::string_source in("");
    const std::string runtime_text = "%s=%d";  // a run-time format's text outlives it
    const PassCase cases[] = {
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "plain"); }, "plain", "", V{}},
        // Signed types arrive sign-extended, unsigned ones zero-extended.
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%d %c %hd %x", -7, 'A', short{-2}, 0xffffffffu); },
         "%d %c %hd %x", "iiii", V{"-7", "65", "-2", "-1"}},
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%d%d%u%u", static_cast<signed char>(-1),
                                            static_cast<unsigned char>(255), static_cast<unsigned short>(65535), true); },
         "%d%d%u%u", "iiii", V{"-1", "255", "65535", "1"}},
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%d %u %d", plain_two, Narrow::big, Negative::minus); },
         "%d %u %d", "iii", V{"2", "200", "-3"}},
        // Widths and precisions from the list come before the value.
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%-*.*d|%*s", 5u, short{3}, 9, -4, "ab"); },
         "%-*.*d|%*s", "iiiis", V{"5", "3", "9", "-4", "ab"}},
        // Strings: the text itself, a string object's own buffer, an array, null.
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%s|%s|%s|%s", "lit", name, word, nullptr); },
         "%s|%s|%s|%s", "sppp", V{"lit", "name", "word", "null"}},
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%p %p %n %hn %hln", &real, nullptr, &count, &small, &count); },
         "%p %p %n %hn %hln", "ppppp", V{"real", "null", "count", "small", "count"}},
        // Floating-point conversions, escapes and echoes take nothing.
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%f|%5.1e|%% %5%|%q|%d", 7); },
         "%f|%5.1e|%% %5%|%q|%d", "i", V{"7"}},
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), "%*k", 3); }, "%*k", "i", V{"3"}},
        {__LINE__, [&] { return tarv::print(tarv::string_sink(out), tarv::runtime(runtime_text), "k", 1); },
         "%s=%d", "si", V{"k", "1"}},
        {__LINE__, [&] { return tarv::scan(in, "%d %hd %u %f %lf", &count, &small, &ucount, &single, &real); },
         "%d %hd %u %f %lf", "ppppp", V{"count", "small", "ucount", "single", "real"}},
        {__LINE__, [&] { return tarv::scan(in, "%7s%c%3c%*d%7[^,]%%%n%p%q", word, letters, letters, word, &count, &address); },
         "%7s%c%3c%*d%7[^,]%%%n%p%q", "pppppp", V{"word", "letters", "letters", "word", "count", "address"}},
        {__LINE__, [&] { return tarv::scan(in, tarv::runtime("%x"), &ucount); }, "%x", "p", V{"ucount"}},
    };
    for (const PassCase &c : cases) {
        SCOPED_TRACE(c.line);
        reset_stand_ins();
        std::string format_seen;
        std::vector<std::string> values;
        print_hook = [&](const PrintCall &call) {
            format_seen = call.format;
            values = read_arguments(c.signature, call.args);
            return 11;
        };
        scan_hook = [&](const ScanCall &call) {
            format_seen = call.format;
            values = read_arguments(c.signature, call.args);
            return 12;
        };
        int result = c.call();
        EXPECT_EQ(print_calls + scan_calls, 1);
        EXPECT_EQ(result, print_calls ? 11 : 12);
        EXPECT_EQ(format_seen, c.format);
        EXPECT_EQ(values, c.values);
    }
}

// A run-time format whose arguments do not fit is refused before the library.
TEST(Arguments, RuntimeFormatThatDoesNotFitNeverReachesTheLibrary)
{
    std::string out = "kept";
    tarv::string_source in("1");
    long long wide = 1;
    const char *no_format = nullptr;
    const std::function<int()> calls[] = {
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%d"), 1.5); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%d"), wide); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%d"), 1, 2); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%d %s"), 1); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%s"), 5); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("%f"), 1.5); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime("50%")); },
        [&] { return tarv::print(tarv::string_sink(out), tarv::runtime(no_format)); },
        [&] { return tarv::scan(in, tarv::runtime("%d"), &single); },
        [&] { return tarv::scan(in, tarv::runtime("%d"), count); },
        [&] { return tarv::scan(in, tarv::runtime("%s"), word); },
        [&] { return tarv::scan(in, tarv::runtime("%7[abc"), word); },
        [&] { return tarv::scan(in, tarv::runtime("%*d"), &count); },
        [&] { return tarv::scan(in, tarv::runtime(no_format)); },
    };
    int row = 0;
    for (const auto &call : calls) {
        SCOPED_TRACE(row++);
        reset_stand_ins();
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(print_calls + scan_calls, 0);
    }
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(in.get(), '1');
}

// The library's side of a sink: the characters it hands over and what it is told.
struct SinkRun {
    std::vector<int> returned;  // what the library's put-character callback returned
};

SinkRun drive_sink(const std::vector<int> &chars, const std::function<int(tarv::print_format<>)> &print)
{
    SinkRun run;
    reset_stand_ins();
    print_hook = [&](const PrintCall &call) {
        for (int ch : chars) {
            run.returned.push_back(call.sink(ch, call.stream));
            if (run.returned.back() == -1)
                return -1;
        }
        return static_cast<int>(chars.size());
    };
    print("");
    return run;
}

TEST(Sinks, CallableGetsBytesAsUnsignedAndCanRefuse)
{
    std::vector<int> received;
    auto sink = [&](int ch) {
        received.push_back(ch);
        return ch == 'r' ? -1 : ch == 'z' ? -2 : 7;
    };
    int result = 0;
    SinkRun run = drive_sink({'a', -23, 233, -1, 'z', 'r', 'b'}, [&](tarv::print_format<> f) {
        return result = tarv::print(sink, f);
    });
    EXPECT_EQ(received, (std::vector<int>{'a', 233, 233, 255, 'z', 'r'}));
    EXPECT_EQ(run.returned, (std::vector<int>{7, 7, 7, 7, -2, -1}));
    EXPECT_EQ(result, -1);
}

TEST(Sinks, ExceptionRefusesTheCharacterAndIsThrownAfterTheCall)
{
    int calls = 0;
    auto sink = [&](int) -> int {
        if (++calls == 2)
            throw std::runtime_error("full");
        return 0;
    };
    SinkRun run;
    EXPECT_THROW(run = drive_sink({'a', 'b', 'c'}, [&](tarv::print_format<> f) { return tarv::print(sink, f); }),
                 std::runtime_error);
    EXPECT_EQ(print_calls, 1);
    EXPECT_EQ(calls, 2);
}

TEST(Sinks, StringSinkAppends)
{
    std::string text = "log:";
    SinkRun run = drive_sink({'a', -23, 255, 0, 'b'}, [&](tarv::print_format<> f) {
        return tarv::print(tarv::string_sink(text), f);
    });
    EXPECT_EQ(text, std::string("log:a\xE9\xFF\0b", 9));
    for (int r : run.returned)
        EXPECT_NE(r, -1);
}

TEST(Sinks, FileSinkWritesAndRefusesOnFailure)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SinkRun run = drive_sink({'x', -23, '\n'}, [&](tarv::print_format<> f) {
        return tarv::print(tarv::file_sink(file), f);
    });
    EXPECT_EQ(run.returned.size(), 3u);
    for (int r : run.returned)
        EXPECT_NE(r, -1);
    std::rewind(file);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, file), 3u);
    EXPECT_EQ(std::string(back), "x\xE9\n");
    std::fclose(file);

    // A stream opened for reading refuses every write.
    const char *path = "tarv_cpp_layer_file_sink.txt";
    std::FILE *make = std::fopen(path, "w");
    ASSERT_NE(make, nullptr);
    std::fclose(make);
    std::FILE *read_only = std::fopen(path, "r");
    ASSERT_NE(read_only, nullptr);
    run = drive_sink({'x', 'y'}, [&](tarv::print_format<> f) { return tarv::print(tarv::file_sink(read_only), f); });
    EXPECT_EQ(run.returned, std::vector<int>{-1});
    std::fclose(read_only);
    std::remove(path);
}

// The library's side of a source: a script of reader calls and hand-backs,
// and what the reader returned.
struct ReaderStep {
    char action;  // 'g' read, 'u' hand back `value`
    int value;
};

template <class Source>
std::vector<int> drive_source(Source &&source, const std::vector<ReaderStep> &steps)
{
    std::vector<int> got;
    reset_stand_ins();
    scan_hook = [&](const ScanCall &call) {
        for (ReaderStep step : steps) {
            if (step.action == 'g')
                got.push_back(call.reader(call.stream, 0));
            else
                call.unreader(step.value, call.stream, 0);
        }
        return 0;
    };
    tarv::scan(source, "");
    return got;
}

TEST(Sources, StringSourceYieldsBytesAndTakesOneBack)
{
    tarv::string_source in(std::string_view("a\xE9" "b", 3));
    std::vector<int> got = drive_source(in, {{'g'}, {'g'}, {'u', 233}, {'g'}, {'u', -1}, {'g'}, {'g'}, {'u', -1}, {'g'}});
    EXPECT_EQ(got, (std::vector<int>{'a', 233, 233, 'b', -1, -1}));

    // What the reader hands back is the rest again, on the next call too.
    tarv::string_source words("12 ab");
    got = drive_source(words, {{'g'}, {'g'}, {'g'}, {'u', ' '}});
    EXPECT_EQ(got, (std::vector<int>{'1', '2', ' '}));
    EXPECT_EQ(words.remaining(), " ab");
    got = drive_source(words, {{'g'}, {'g'}});
    EXPECT_EQ(got, (std::vector<int>{' ', 'a'}));
    EXPECT_EQ(words.remaining(), "b");
}

// A source that logs what the layer calls on it.
struct LoggingSource {
    std::string values;
    size_t next = 0;
    std::vector<int> handed_back;
    int throw_at = -1;  // the get() call that throws
    int gets = 0;
    int get()
    {
        if (gets++ == throw_at)
            throw std::runtime_error("disk");
        return next < values.size() ? values[next++] : -1;
    }
    void unget(int ch) { handed_back.push_back(ch); }
};

TEST(Sources, EndOfInputIsNeverHandedBackToTheSource)
{
    LoggingSource source{"ab"};
    std::vector<int> got = drive_source(source, {{'g'}, {'u', 'a'}, {'u', -1}, {'g'}});
    EXPECT_EQ(got, (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(source.handed_back, std::vector<int>{'a'});
}

TEST(Sources, ExceptionEndsTheInputAndIsThrownAfterTheCall)
{
    LoggingSource source{"abc"};
    source.throw_at = 1;
    std::vector<int> got;
    EXPECT_THROW(got = drive_source(source, {{'g'}, {'g'}, {'g'}, {'u', 'x'}}), std::runtime_error);
    EXPECT_EQ(source.gets, 2);  // nothing is asked of the source after it threw
    EXPECT_TRUE(source.handed_back.empty());
}

TEST(Sources, FileSourceHandsBackThroughUngetc)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("x\xE9", file);
    std::rewind(file);
    std::vector<int> got = drive_source(tarv::file_source(file), {{'g'}, {'u', 'x'}, {'g'}, {'g'}, {'g'}, {'u', -1}, {'g'}});
    EXPECT_EQ(got, (std::vector<int>{'x', 'x', 233, -1, -1}));
    std::fclose(file);
}

TEST(Lines, GetLinePassesTheBufferAndReadsTheSource)
{
    reset_stand_ins();
    char buf[6];
    std::vector<int> got;
    gets_hook = [&](const GetsCall &call) {
        EXPECT_EQ(call.buf, buf);
        got.push_back(call.n);
        got.push_back(call.reader(call.stream, 0));
        return call.buf;
    };
    tarv::string_source in("qr");
    EXPECT_EQ(tarv::get_line(in, buf, 4), buf);
    EXPECT_EQ(tarv::get_line(in, buf), buf);  // the array's own size
    EXPECT_EQ(gets_calls, 2);
    EXPECT_EQ(got, (std::vector<int>{4, 'q', 6, 'r'}));
}

}  // namespace
