// The formatted reader allocates nothing: the allocation counter of the
// test support counts every request made while a call runs. The stream below allocates nothing either, so every count is the
// library's (run-time functions it calls included).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "support/counting_allocator.h"
#include "support/memory_stream.h"
#include "tarvlib.h"

namespace {
long allocations = 0;  // requests seen during counted calls
} // namespace

namespace {

// Runs one call over text and returns its result; the count covers the
// call alone.
int counted_scan(const std::string &text, const char *format, ...)
{
    MemoryStream stream = memory_stream(text);
    va_list ap;
    va_start(ap, format);
    allocation_count_start();
    int result = tarv_ANSIfscanf(&stream, memory_get, memory_unget, format, &ap);
    allocations += allocation_count_stop();
    va_end(ap);
    return result;
}

struct Buffers {
    int i[4];
    short h;
    float f;
    double d;
    void *p;
    char text[4][300];
};

void scan_everything(Buffers *b)
{
    EXPECT_EQ(counted_scan("-12 0x1f 017 ffffffff 70000 1.5e3 -.25 0x7ffd1234",
                           "%d %i %i %x %hd %f %lf %p", &b->i[0], &b->i[1], &b->i[2], &b->i[3], &b->h, &b->f, &b->d,
                           &b->p),
              8);
    EXPECT_EQ(counted_scan("word abc]xyz%  q", "%s %[a-c]]%3c%% %c%n", b->text[0], b->text[1], b->text[2],
                           b->text[3], &b->i[0]),
              4);
    // Fields at the end of the work area, exponents far out of range, a set
    // of every byte, and each way out of a call.
    std::string digits(400, '7');
    std::string fraction = "0." + std::string(300, '0') + "1e99999999999999999999";
    EXPECT_EQ(counted_scan(digits, "%d%d", &b->i[0], &b->i[1]), 2);
    EXPECT_EQ(counted_scan(fraction, "%lf%lf", &b->d, &b->d), 2);
    EXPECT_EQ(counted_scan("\x01\x7f\x80\xfe!", "%[\x01-\x7f\x80-\xfe]", b->text[0]), 1);
    EXPECT_EQ(counted_scan("", " %d", &b->i[0]), -1);
    EXPECT_EQ(counted_scan("abc", "abd"), 0);
    EXPECT_EQ(counted_scan("x", "%[abc", b->text[0]), 0);
    EXPECT_EQ(counted_scan("x", "%c", static_cast<char *>(nullptr)), 0);
    EXPECT_EQ(counted_scan("1.5", "%lf", static_cast<double *>(nullptr)), 0);
}

TEST(ScanAllocation, NoCallAllocates)
{
    Buffers b;
    allocations = 0;
    scan_everything(&b);
    EXPECT_EQ(allocations, 0);
}

// The conversion under a locale whose decimal point is ',' takes its own
// path; it allocates nothing either.
TEST(ScanAllocation, CommaLocaleFloatsAllocateNothing)
{
    bool comma = false;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name) && std::strtod("1,5", nullptr) == 1.5) {
            comma = true;
            break;
        }
    if (!comma) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with ',' as its decimal point (de_DE.UTF-8) is installed";
    }
    // glibc loads a locale's multibyte conversion once, at its first use in
    // the process; that one-off load is the run-time's, not a call's.
    std::mbstate_t state{};
    std::mbrlen("\xc3\xa9", 2, &state);
    Buffers b;
    allocations = 0;
    scan_everything(&b);
    EXPECT_EQ(counted_scan("-3.125e2 \xc3\xa9", "%lf \xc3\xa9", &b.d), 1);
    EXPECT_EQ(b.d, -312.5);
    EXPECT_EQ(allocations, 0);
    std::setlocale(LC_ALL, "C");
}

// The replacement really counts: without it the tests above prove nothing.
TEST(ScanAllocation, ReplacementCounts)
{
    if (!allocation_count_covers_malloc())
        GTEST_SKIP() << "malloc cannot be replaced here; only operator new is counted";
    allocation_count_start();
    void *volatile p = std::malloc(16);   // volatile: the pair may not be elided
    long seen = allocation_count_stop();
    std::free(p);
    EXPECT_EQ(seen, 1);
}

} // namespace
