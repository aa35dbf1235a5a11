// The writer measures multibyte characters without the run-time's shared
// mblen state: mblen keeps one conversion state for the whole process, and
// threads that measure through it at once can leave it corrupt. This
// program puts its own mblen in front of the run-time's (ELF symbol
// interposition) and counts the calls that measure.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <clocale>
#include <cstdlib>
#include <string>

#include "input/scan_rows.h"
#include "output/print_call.h"

namespace {

std::atomic<int> measuring_calls{0};

} // namespace

extern "C" int mblen(const char *s, size_t n) noexcept
{
    using Mblen = int (*)(const char *, size_t);
    static const Mblen next = reinterpret_cast<Mblen>(dlsym(RTLD_NEXT, "mblen"));
    if (s != nullptr)
        ++measuring_calls;
    return next(s, n);
}

namespace {

TEST(SharedMultibyteState, MultibyteCharactersAreMeasuredWithoutMblen)
{
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr && std::setlocale(LC_ALL, "C.utf8") == nullptr)
        GTEST_SKIP() << "no UTF-8 locale";
    // The stand-in is the one the program reaches.
    measuring_calls = 0;
    EXPECT_EQ(std::mblen("\xC3\xA9", 2), 2);
    EXPECT_EQ(measuring_calls, 1);

    measuring_calls = 0;
    RecordingSink sink;
    // Whole characters, a stray continuation byte and an incomplete
    // character, each at the start of a step.
    int result = print_args(&sink, "\xC3\xA9%d\xE2\x82\xAC%%\xA9%%\xFA", Args{{7}});
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(result, 10);
    EXPECT_EQ(sink.chars, signed_values("\xC3\xA9" "7\xE2\x82\xAC%\xA9%\xFA"));
    EXPECT_EQ(measuring_calls, 0);
}

// The reader splits a format with the same function as the writer, so it
// stays off the shared state too.
TEST(SharedMultibyteState, ReaderMeasuresWithoutMblen)
{
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr && std::setlocale(LC_ALL, "C.utf8") == nullptr)
        GTEST_SKIP() << "no UTF-8 locale";
    measuring_calls = 0;
    RecordingStream stream = recording_stream("\xC3\xA9" "5\xE2\x82\xAC", ReaderKind::Signed);
    int value = -1;
    int result = scan_test::scan_list(&stream, "\xC3\xA9%d\xE2\x82\xAC", &value);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(recording_rest(stream), "");
    EXPECT_EQ(measuring_calls, 0);
}

} // namespace
