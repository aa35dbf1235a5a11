// No call of the library allocates: the allocation counter of the test
// support counts every request made while a call runs.
// The calls cover every conversion, the multibyte steps under a UTF-8
// locale and the run-time number conversions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <new>
#include <string>

#include "input/scan_rows.h"
#include "output/print_call.h"
#include "support/counting_allocator.h"
#include "support/recording_stream.h"

namespace {
long allocations = 0;  // requests seen during counted calls
} // namespace

namespace {

// A call of the writer or the reader, with the allocations it made added
// to the count.
template <class... Arguments>
int print(RecordingSink *sink, const char *format, Arguments... arguments)
{
    allocation_count_start();
    int result = print_variadic(sink, format, arguments...);
    allocations += allocation_count_stop();
    return result;
}

template <class... Pointers>
int scan(RecordingStream *stream, const char *format, Pointers... destinations)
{
    allocation_count_start();
    int result = scan_test::scan_list(stream, format, destinations...);
    allocations += allocation_count_stop();
    return result;
}

class Allocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reserve the sinks' storage up front: only the library is measured.
        sink.chars.reserve(1 << 16);
        allocations = 0;
    }
    RecordingSink sink;
};

TEST_F(Allocation, ReplacementCountsRequests)
{
    // The counter sees requests at all: otherwise the zeros below prove nothing.
    if (!allocation_count_covers_malloc())
        GTEST_SKIP() << "malloc cannot be replaced here; only operator new is counted";
    allocation_count_start();
    void *volatile p = std::malloc(16);
    std::string *volatile s = new std::string(100, 'x');
    long seen = allocation_count_stop();
    delete s;
    std::free(p);
    EXPECT_EQ(seen, 3);   // malloc, the string object, its text
}

TEST_F(Allocation, FormattedOutputAllocatesNothing)
{
    std::string long_literal(300, 'L');
    std::string long_string(700, 's');
    EXPECT_GT(print(&sink, "%d %i %u %Z %o %x %X %5.3d %-#10x %+05d % d %hd %lu", -1, 2, 3u, 4u, 8u, 255u, 255u,
                    5, 0xab, 42, 7, 70000, 9u),
              0);
    EXPECT_GT(print(&sink, "%c|%10s|%.2s|%s|%p|%p|%-8p|", 'x', "abc", "abc", nullptr, &sink, nullptr, nullptr), 0);
    EXPECT_GT(print(&sink, long_literal.c_str()), 0);
    EXPECT_GT(print(&sink, "%s", long_string.c_str()), 0);
    EXPECT_GT(print(&sink, "%.600d|%*.*d|%q|%-08.3k|%f|%e|%g|%5%", 42, -9, 3, 7, 1.5, 2.5, 3.5), 0);
    int count = 0;
    sink.refuse_at = static_cast<int>(sink.chars.size()) + 1000;
    EXPECT_EQ(print(&sink, "abc%n%2147483647d", &count, 1), -1);
    sink.refuse_at = -1;
    // The run-time sets up a locale's multibyte tables once, on first use:
    // a first call outside the count leaves only the library's own work.
    std::setlocale(LC_ALL, "C.UTF-8");
    std::mblen("\xc3\xa9", 2);
    allocations = 0;
    EXPECT_GT(print(&sink, "\xc3\xa9t\xc3\xa9 %d \xe2\x82\xac", 5), 0);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(allocations, 0);
}

TEST_F(Allocation, FormattedInputAllocatesNothing)
{
    int i[6] = {};
    short h = 0;
    float f = 0;
    double d = 0;
    char word[256] = {}, set[256] = {}, ch[4] = {};
    void *p = nullptr;
    RecordingStream numbers = recording_stream("  -42 0x1f 017 ffff 123456 1.5e3 -.25 0x1234 9");
    EXPECT_EQ(scan(&numbers, "%d %i %i %x %hd %f %lf %p %u", &i[0], &i[1], &i[2], &i[3], &h, &f, &d, &p, &i[4]), 9);
    RecordingStream text = recording_stream("word abcabc]x%rest");
    EXPECT_EQ(scan(&text, "%s %[a-c]]%c%%%3c%n", word, set, ch, ch + 1, &i[5]), 4);
    std::string digits(5000, '9');
    RecordingStream big = recording_stream(digits + " " + std::string(3000, '1') + ".5");
    EXPECT_EQ(scan(&big, "%d%*[9] %lf", &i[0], &d), 2);
    std::setlocale(LC_ALL, "C.UTF-8");
    std::mblen("\xc3\xa9", 2);
    allocations = 0;
    RecordingStream utf8 = recording_stream("\xc3\xa9t\xc3\xa9=3.5", ReaderKind::Signed);
    EXPECT_EQ(scan(&utf8, "\xc3\xa9t\xc3\xa9=%f", &f), 1);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(allocations, 0);
}

TEST_F(Allocation, LineReaderAllocatesNothing)
{
    RecordingStream stream = recording_stream("a line\nanother");
    char buf[32];
    allocation_count_start();
    tarv_ANSIfgets(recording_get, buf, sizeof buf, &stream);
    tarv_ANSIfgets(recording_get, buf, sizeof buf, &stream);
    allocations = allocation_count_stop();
    EXPECT_EQ(allocations, 0);
}

} // namespace
