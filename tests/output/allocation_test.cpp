// The writer allocates nothing: counted with the allocation counter of the
// test support, which replaces operator new and, where it can, malloc.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <new>

#include "support/counting_allocator.h"
#include "tarvlib.h"

namespace {

struct FixedSink {
    char text[4096];
    int length;
};

int fixed_put(int ch, void *stream)
{
    auto *sink = static_cast<FixedSink *>(stream);
    if (sink->length < static_cast<int>(sizeof sink->text))
        sink->text[sink->length++] = static_cast<char>(ch);
    return 0;
}

// Counts the allocations made during the call only.
long allocations_during(FixedSink *sink, int *result, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    sink->length = 0;
    allocation_count_start();
    *result = tarv_ANSIfprintf(fixed_put, sink, format, &ap);
    long during = allocation_count_stop();
    va_end(ap);
    return during;
}

TEST(OutputAllocation, NoCallAllocates)
{
    static FixedSink sink;
    int stored = 0;
    int result = 0;
    const char *long_text = "a string that goes through the block writer";
    // The counters themselves must see allocations, or a zero proves nothing.
    allocation_count_start();
    int *volatile kept = new int(1);
    ASSERT_GT(allocation_count_stop(), 0);
    delete kept;

    EXPECT_EQ(allocations_during(&sink, &result, "literal text long enough for the block writer, %%, %5%"), 0);
    EXPECT_EQ(result, 53);
    EXPECT_EQ(allocations_during(&sink, &result, "id=%08d name=%-20s hex=%#x ptr=%p\n", 42, "tarv", 255,
                                 static_cast<void *>(&sink)),
              0);
    EXPECT_EQ(allocations_during(&sink, &result, "%d %u %o %X %hd %Z %c %s %s %n%.700d|%*.*q %f", -5, 5u, 8, 255,
                                 70000, 7u, 'c', long_text, static_cast<const char *>(nullptr), &stored, 3, -9, 4,
                                 7),
              0);
    EXPECT_GT(result, 700);

    const char *saved = std::setlocale(LC_ALL, nullptr);
    std::string saved_name = saved ? saved : "C";
    if (std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
        // The run-time sets up its multibyte conversion for a locale on
        // first use, and allocates for that: let it do so before counting.
        std::mblen("\xC3\xA9", 2);
        EXPECT_EQ(allocations_during(&sink, &result, "\xC3\xA9t\xC3\xA9 %d \xE2\x82\xAC\xC3", 3), 0);
        EXPECT_EQ(result, 12);
        std::setlocale(LC_ALL, saved_name.c_str());
    }
}

} // namespace
