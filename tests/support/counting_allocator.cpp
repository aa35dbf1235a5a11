/*
 * Counts allocation requests made between allocation_count_start and allocation_count_stop by
 * sending operator new through note_request. On glibc builds without a sanitizer, the C allocation
 * functions go through it as well. Start clears the count and then turns counting on; stop turns
 * it off and returns the total. The atomics let any thread add to the count.
 * allocation_count_covers_malloc tells callers whether direct malloc calls are included.
 */
#include "support/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void note_request()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

void allocation_count_start()
{
    // Clearing before switching on keeps requests from an earlier window out of this count.
    allocations = 0;
    counting = true;
}

long allocation_count_stop()
{
    counting = false;
    return allocations.load();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TARV_OWN_ALLOCATOR 1
#endif
#endif

// malloc is replaced only where glibc offers its own entry points to forward
// to, and no sanitizer owns the allocator.
#if defined(__GLIBC__) && !defined(TARV_OWN_ALLOCATOR) && !defined(_WIN32)
#define TARV_COUNTS_MALLOC 1
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);

void *malloc(size_t size)
{
    note_request();
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size)
{
    note_request();
    return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size)
{
    note_request();
    return __libc_realloc(p, size);
}
void *memalign(size_t alignment, size_t size)
{
    note_request();
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size)
{
    note_request();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    note_request();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;
}
}
#endif

bool allocation_count_covers_malloc()
{
#ifdef TARV_COUNTS_MALLOC
    return true;
#else
    return false;
#endif
}

void *operator new(std::size_t size)
{
#ifndef TARV_COUNTS_MALLOC
    note_request();  // otherwise malloc below counts it
#endif
    // A zero-byte request asks malloc for one byte, so a non-null pointer comes back; failure
    // aborts instead of throwing.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    std::abort();
}
void *operator new[](std::size_t size) { return operator new(size); }
// Every delete form goes to free, matching operator new's use of malloc.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
