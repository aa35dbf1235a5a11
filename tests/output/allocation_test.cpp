// The writer allocates nothing. This program replaces the global allocation
// functions (and, on glibc without a sanitizer, malloc itself) with counting
// ones, so it is a program of its own rather than part of a shared test
// binary where another replacement could clash with it.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <new>

#include "tarvlib.h"

namespace {

std::atomic<long> allocations{0};

} // namespace

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    std::abort();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

#if defined(__SANITIZE_ADDRESS__)
#define TARV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARV_SANITIZED 1
#endif
#endif

// malloc is interposed only where glibc offers its own entry points to
// forward to, and no sanitizer owns the allocator.
#if defined(__GLIBC__) && !defined(TARV_SANITIZED) && !defined(_WIN32)
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);

void *malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}
void *calloc(size_t n, size_t size)
{
    ++allocations;
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size)
{
    ++allocations;
    return __libc_realloc(p, size);
}
void *memalign(size_t alignment, size_t size)
{
    ++allocations;
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size)
{
    ++allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **p, size_t alignment, size_t size)
{
    ++allocations;
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : 12;
}
}
#endif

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
    long before = allocations.load();
    *result = tarv_ANSIfprintf(fixed_put, sink, format, &ap);
    long during = allocations.load() - before;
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
    long probe = allocations.load();
    int *volatile kept = new int(1);
    delete kept;
    ASSERT_GT(allocations.load(), probe);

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
