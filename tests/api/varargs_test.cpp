// The formatted functions read the caller's va_list through its address into
// a cursor of their own: the caller's list must still designate its first
// variable argument afterwards, and hosts that forward a va_list must work.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "support/recording_stream.h"

namespace {

struct PrintTwice {
    std::string first, second;
    int first_result, second_result;
    int after;  // the argument va_arg yields after both calls
};

// A host with variable arguments passes the address of its own va_list.
PrintTwice print_twice(const char *format, ...)
{
    PrintTwice seen{};
    RecordingSink a, b;
    va_list ap;
    va_start(ap, format);
    seen.first_result = tarv_ANSIfprintf(recording_put, &a, format, &ap);
    seen.second_result = tarv_ANSIfprintf(recording_put, &b, format, &ap);
    seen.after = va_arg(ap, int);
    va_end(ap);
    seen.first = recording_text(a);
    seen.second = recording_text(b);
    return seen;
}

TEST(Arguments, PrintLeavesCallersListInPlace)
{
    PrintTwice seen = print_twice("%d-%d-%s", 11, 22, "x");
    EXPECT_EQ(seen.first, "11-22-x");
    EXPECT_EQ(seen.second, "11-22-x");
    EXPECT_EQ(seen.first_result, 7);
    EXPECT_EQ(seen.second_result, 7);
    EXPECT_EQ(seen.after, 11);
}

// A host that itself receives a va_list parameter. On x86-64 va_list is an
// array type, so inside such a function the parameter is really a pointer and
// &ap would have the wrong type: the host copies it into a local first.
int forward_print(RecordingSink *sink, const char *format, va_list ap)
{
    va_list local;
    va_copy(local, ap);
    int result = tarv_ANSIfprintf(recording_put, sink, format, &local);
    va_end(local);
    return result;
}

int host_print(RecordingSink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = forward_print(sink, format, ap);
    va_end(ap);
    return result;
}

TEST(Arguments, ForwardedVaListPrints)
{
    RecordingSink sink;
    EXPECT_EQ(host_print(&sink, "[%5d|%-3s|%x]", 42, "ab", 255), 14);
    EXPECT_EQ(recording_text(sink), "[   42|ab |ff]");
}

struct ScanTwice {
    int first_result, second_result;
    int *after;
};

ScanTwice scan_twice(RecordingStream *stream, const char *format, ...)
{
    ScanTwice seen{};
    va_list ap;
    va_start(ap, format);
    seen.first_result = tarv_ANSIfscanf(stream, recording_get, recording_unget, format, &ap);
    seen.second_result = tarv_ANSIfscanf(stream, recording_get, recording_unget, format, &ap);
    seen.after = va_arg(ap, int *);
    va_end(ap);
    return seen;
}

TEST(Arguments, ScanLeavesCallersListInPlace)
{
    RecordingStream stream = recording_stream("1 2 3 4");
    int a = 0, b = 0;
    ScanTwice seen = scan_twice(&stream, "%d %d", &a, &b);
    // Both calls store through the same two destinations: the second call
    // started again from the first argument.
    EXPECT_EQ(seen.first_result, 2);
    EXPECT_EQ(seen.second_result, 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(seen.after, &a);
}

int forward_scan(RecordingStream *stream, const char *format, va_list ap)
{
    va_list local;
    va_copy(local, ap);
    int result = tarv_ANSIfscanf(stream, recording_get, recording_unget, format, &local);
    va_end(local);
    return result;
}

int host_scan(RecordingStream *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = forward_scan(stream, format, ap);
    va_end(ap);
    return result;
}

TEST(Arguments, ForwardedVaListScans)
{
    RecordingStream stream = recording_stream("  42,x");
    int number = 0;
    char ch = 0;
    EXPECT_EQ(host_scan(&stream, "%d,%c", &number, &ch), 2);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(ch, 'x');
}

} // namespace
